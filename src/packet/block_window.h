// Reading many small pieces (128-byte headers) at offsets of a message file
// that mostly ascend: one window of the file is read at a time and the
// pieces are copied out of it, so a walk through thousands of headers costs
// a read per window instead of a seek and a read per header. Used by the
// message file walk and the thread builder; a plain reader of a stream, so
// fuzz targets reach it through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

class BlockWindow {
 public:
  // Bytes read at a time; a piece that does not fit the window is read
  // on its own.
  static constexpr std::size_t kWindowSize = 64 * 1024;

  explicit BlockWindow(std::istream& file) : file_(file) {}

  // Copies the `size` bytes at `offset` to `out`; false when the file ends
  // before them (what there was is copied).
  bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t size);
  // Copies what there is of them, at most `size`; the number copied.
  std::size_t ReadUpTo(std::uint64_t offset, std::uint8_t* out, std::size_t size);

 private:
  // Makes the window start at `offset`.
  void Fill(std::uint64_t offset);

  std::istream& file_;
  std::vector<char> window_;
  std::uint64_t start_ = 0;
  bool filled_ = false;
};
