#include "platform/mapped_file.h"

#include <gtest/gtest.h>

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

// Letting pages go keeps every byte readable as it was, whatever the
// offset: inside a page, past the end, at 0, and again after touching.
TEST(MappedFileTest, PagesLetGoReadTheSameAgain) {
  TempDir dir;
  const std::string path = dir / "MESSAGES.DAT";
  const std::string bytes = Pattern(3 * 1024 * 1024 + 77);
  WriteFile(path, bytes);
  MappedFile file;
  ASSERT_TRUE(file.Open(path));
  ASSERT_EQ(file.bytes(), bytes);
  for (std::size_t offset : {std::size_t{0}, std::size_t{4095}, std::size_t{2 * 1024 * 1024 + 7},
                             bytes.size(), bytes.size() * 2}) {
    file.LetGoBefore(offset);
    EXPECT_EQ(file.bytes(), bytes) << offset;
  }
}

}  // namespace
