#include "packet/block_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file of distinct bytes somewhat over three windows long.
std::string FileBytes() {
  std::string bytes(3 * BlockWindow::kWindowSize + 1000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

struct Piece {
  std::uint64_t offset;
  std::size_t size;
};

// Pieces in the orders a walk meets them: ascending inside a window,
// across a window's end, backwards, larger than a window, and at and past
// the end of the file.
const std::vector<Piece> kPieces = {
    {0, 128},
    {128, 128},
    {BlockWindow::kWindowSize - 64, 128},
    {5 * 128, 128},
    {2 * BlockWindow::kWindowSize + 3, 300},
    {100, BlockWindow::kWindowSize + 500},
    {3 * BlockWindow::kWindowSize + 1000 - 128, 128},
    {3 * BlockWindow::kWindowSize + 1000 - 50, 128},
    {3 * BlockWindow::kWindowSize + 1000, 128},
    {3 * BlockWindow::kWindowSize + 5000, 128},
    {64, 128},
};

TEST(BlockWindowTest, EveryPieceReadsAsTheFileHoldsIt) {
  const std::string bytes = FileBytes();
  std::istringstream file(bytes);
  BlockWindow window(file);
  for (const Piece& piece : kPieces) {
    std::vector<std::uint8_t> out(piece.size, 0xEE);
    const std::size_t copied = window.ReadUpTo(piece.offset, out.data(), piece.size);
    const std::string expected = piece.offset < bytes.size() ? bytes.substr(piece.offset, piece.size) : std::string();
    ASSERT_EQ(copied, expected.size()) << piece.offset;
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(copied)), expected) << piece.offset;
    for (std::size_t i = copied; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "written past the file's end";
    std::vector<std::uint8_t> whole(piece.size);
    EXPECT_EQ(window.Read(piece.offset, whole.data(), piece.size), expected.size() == piece.size) << piece.offset;
  }
}

TEST(BlockWindowTest, AnEmptyFileHasNothingToRead) {
  std::istringstream file("");
  BlockWindow window(file);
  std::uint8_t out[128];
  EXPECT_FALSE(window.Read(0, out, sizeof out));
  EXPECT_EQ(window.ReadUpTo(128, out, sizeof out), 0u);
}

}  // namespace
