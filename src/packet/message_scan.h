// The walk through MESSAGES.DAT without an index: from the second block on,
// each header's block count gives the distance to the next header. The
// index scan uses it to build the indexes a board did not send (a missing
// NNN.NDX, no NDX files at all, no PERSONAL.NDX). A plain reader of
// outside input: it takes a stream and reports headers, nothing else, so
// fuzz targets can call it directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>

struct ScannedHeader {
  std::uint32_t offset = 0;               // of the header, in bytes
  std::array<std::uint8_t, 128> bytes{};  // the header as stored
};

// Calls `found` for every header reached, in file order. The walk ends at
// the end of the file, at a header cut short, at a block count below 1
// (not a number, 0 or negative: nothing after it can be found), or where
// an offset would no longer fit 32 bits. Returns the number of headers.
long ScanMessageFile(std::istream& file, const std::function<void(const ScannedHeader&)>& found);
