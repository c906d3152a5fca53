/*
 * Windowed reading of a stream: Fill loads up to kWindowSize bytes from one offset into window_,
 * ReadUpTo copies pieces out of it and refills only when a piece falls outside, and Read tells
 * whether the whole piece came back. start_ and window_.size() say which bytes the window holds; a
 * window shorter than kWindowSize means the file ended inside it.
 */
#include "packet/block_window.h"

#include <algorithm>
#include <cstring>

void BlockWindow::Fill(std::uint64_t offset) {
  window_.resize(kWindowSize);
  // A read that reached the end leaves failbit set, and seekg does nothing while it is set.
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  std::streamsize got = 0;
  if (file_) {
    file_.read(window_.data(), static_cast<std::streamsize>(window_.size()));
    got = file_.gcount();
  }
  file_.clear();
  // Shrunk to what was actually read, so window_.size() marks where the file ends.
  window_.resize(static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
  start_ = offset;
  filled_ = true;
}

std::size_t BlockWindow::ReadUpTo(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  if (size > kWindowSize) {
    // Larger than a window: straight from the file.
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    std::streamsize got = 0;
    if (file_) {
      file_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size));
      got = file_.gcount();
    }
    file_.clear();
    return static_cast<std::size_t>(std::max<std::streamsize>(got, 0));
  }
  const bool inside = filled_ && offset >= start_ && offset - start_ + size <= window_.size();
  // A window cut short by the end of the file is not read again for a
  // piece that lies beyond it.
  const bool past_end = filled_ && offset >= start_ && window_.size() < kWindowSize;
  if (!inside && !past_end) Fill(offset);
  // True after a refill too when the offset lies at or past the file's end, e.g. offset 3 *
  // kWindowSize + 5000 in a shorter file gives 0.
  if (offset < start_ || offset - start_ >= window_.size()) return 0;
  const std::size_t at = static_cast<std::size_t>(offset - start_);
  // Fewer than `size` bytes only when the window ends early.
  const std::size_t copied = std::min(size, window_.size() - at);
  std::memcpy(out, window_.data() + at, copied);
  return copied;
}

bool BlockWindow::Read(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
  return ReadUpTo(offset, out, size) == size;
}
