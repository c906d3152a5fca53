/*
 * Keeps packet index files in memory under their names in files_, with bytes_ tracking their total
 * size for Fits and Takes against kMostBytes. Each method that adds or drops a file adjusts
 * bytes_, so it stays the sum of held sizes. ReadStart falls back to the file on disk, and
 * WriteOut and WriteOutAll move held files there and free them.
 */
#include "packet/held_indexes.h"

#include <algorithm>
#include <fstream>

#include "platform/dos_files.h"

bool HeldIndexes::IsHeldKind(const std::string& name) {
  const std::string upper = AsciiUpperCase(name);
  const std::size_t dot = upper.find('.');
  // Upper-casing admits "personal.ndx" and "4017.ndx". The extension must be exactly .NDX after
  // the first dot, so "001.NDX.BAK" is refused.
  if (dot == std::string::npos || upper.substr(dot) != ".NDX") return false;
  const std::string base = upper.substr(0, dot);
  if (base == "PERSONAL") return true;
  return !base.empty() && std::all_of(base.begin(), base.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void HeldIndexes::Hold(const std::string& name, std::string bytes) {
  auto [at, added] = files_.try_emplace(name);
  // A replaced file's old size is taken off first, so bytes_ counts the name once.
  if (!added) bytes_ -= at->second.size();
  bytes_ += bytes.size();
  at->second = std::move(bytes);
}

const std::string* HeldIndexes::Find(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? nullptr : &found->second;
}

bool HeldIndexes::ReadStart(const std::string& name, std::size_t size, std::string& bytes) const {
  if (const std::string* held = Find(name)) {
    bytes.assign(*held, 0, std::min(size, held->size()));
    return true;
  }
  std::ifstream in(ResolveFileName(name), std::ios::binary);
  if (!in) return false;
  bytes.resize(size);
  // A file shorter than size sets eof and fail but not bad, so it still succeeds; gcount then
  // trims bytes to what was read.
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (in.bad()) return false;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

bool HeldIndexes::Rename(const std::string& from, const std::string& to) {
  auto found = files_.find(from);
  if (found == files_.end()) return false;
  if (from == to) return true;
  std::string bytes = std::move(found->second);
  bytes_ -= bytes.size();
  files_.erase(found);
  // Hold replaces anything held under `to` and adjusts bytes_ for it.
  Hold(to, std::move(bytes));
  return true;
}

std::vector<std::string> HeldIndexes::Names() const {
  std::vector<std::string> names;
  names.reserve(files_.size());
  for (const auto& [name, bytes] : files_) names.push_back(name);
  return names;
}

void HeldIndexes::Clear() {
  files_.clear();
  bytes_ = 0;
}

bool HeldIndexes::WriteOut(const std::string& name) {
  const auto found = files_.find(name);
  if (found == files_.end()) return true;
  if (!WriteFileAtomically(name, found->second).ok()) return false;
  bytes_ -= found->second.size();
  files_.erase(found);
  return true;
}

bool HeldIndexes::WriteOutAll() {
  bool all = true;
  // Names is copied first because WriteOut erases from files_. WriteOut is called before the && so
  // that every file is tried after a failure.
  for (const std::string& name : Names()) all = WriteOut(name) && all;
  return all;
}
