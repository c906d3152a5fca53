// Fuzz target: the bytes of a ZIP packet, extracted in-process into a
// scratch directory. Whatever the archive holds, the reader stays within
// its bytes, and afterwards the directory holds only regular files with
// names a DOS file could bear, none larger than a member may be and all
// together no larger than the packet may unpack to; and every listed
// member's data lies within the archive. The whole input is the archive;
// the limits are small so that a run stays quick.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "packet/zip_reader.h"
#include "platform/safe_names.h"
#include "testing/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchDirectory scratch("zip-reader-fuzz");
  scratch.Empty();
  ZipLimits limits;
  limits.most_member_bytes = 1 << 20;
  limits.most_total_bytes = 4 << 20;
  limits.most_members = 1000;

  const std::string_view archive(reinterpret_cast<const char*>(data), size);
  // The writer copies an old archive's members through the listing: every
  // member's data lies within the archive.
  std::vector<ZipMember> members;
  ListZip(archive, limits, members);
  for (const ZipMember& member : members) {
    std::string_view member_data;
    if (!MemberData(archive, member, member_data)) continue;
    if (member_data.data() < archive.data() || member_data.data() + member_data.size() > archive.data() + size) {
      __builtin_trap();
    }
  }

  const int dir_fd = open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) __builtin_trap();
  // Indexes are kept in memory, as the work directory asks, within their
  // own bound.
  std::uint64_t kept_bytes = 0;
  MembersInMemory indexes;
  indexes.wanted = [&kept_bytes, &limits](const std::string& name, std::uint64_t member_size) {
    if (!name.ends_with(".NDX") || member_size > limits.most_member_bytes - kept_bytes) return false;
    kept_bytes += member_size;
    return true;
  };
  const ZipResult result = ExtractZip(archive, dir_fd, limits, &indexes);
  close(dir_fd);
  std::uint64_t held_bytes = 0;
  for (const auto& [name, bytes] : indexes.kept) {
    if (!name.ends_with(".NDX") || !IsSafeDosName(name)) __builtin_trap();
    held_bytes += bytes.size();
  }
  if (held_bytes > kept_bytes) __builtin_trap();
  if (result.problem == ZipProblem::kNone && !ZipProblemText(result).empty()) __builtin_trap();
  if (result.problem != ZipProblem::kNone && ZipProblemText(result, limits).empty()) __builtin_trap();

  std::uintmax_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    if (!entry.is_regular_file() || entry.is_symlink()) __builtin_trap();
    if (!IsSafeDosName(entry.path().filename().string())) __builtin_trap();
    if (entry.file_size() > limits.most_member_bytes) __builtin_trap();
    total += entry.file_size();
  }
  if (total > limits.most_total_bytes) __builtin_trap();
  return 0;
}
