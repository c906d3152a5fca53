#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "testing/test_support.h"

namespace {

// Bytes that differ from page to page and within one, so a page read back
// from the wrong place or as zeros shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4096) % 251);
  return bytes;
}

// A file of several pages and a part page reads back byte for byte; an
// empty one maps to no bytes.
TEST(MappedFileTest, ARegularFileReadsAsItIs) {
  TempDir dir;
  for (const std::string& bytes : {Pattern(3 * 4096 + 77), std::string()}) {
    const std::string path = dir / "MESSAGES.DAT";
    WriteFile(path, bytes);
    MappedFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.bytes(), bytes);
  }
}

// A folder or a missing file is not mapped, and errno says why.
TEST(MappedFileTest, WhatIsNoRegularFileIsRefused) {
  TempDir dir;
  MappedFile folder;
  EXPECT_FALSE(folder.Open(dir.path().string()));
  EXPECT_EQ(errno, EINVAL);
  MappedFile missing;
  EXPECT_FALSE(missing.Open(dir / "NONE.DAT"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(missing.bytes().empty());
}

}  // namespace
