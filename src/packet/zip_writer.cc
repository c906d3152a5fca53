// Writing a ZIP archive: the members of an old archive are copied with
// their compressed data as it is (sizes and CRC in the local header, no
// data descriptor), added files are deflated in memory. Only the classic
// 32-bit records are written; a reply or mail packet never comes near
// their limits, and one that would is refused.
#include "packet/zip_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "packet/zip_reader.h"
#include "platform/dos_files.h"

namespace fs = std::filesystem;

namespace {

// The zip packer's result codes for the same failures.
enum PackerCode : int {
  kCodeBadArchive = 3,
  kCodeTooLarge = 6,
  kCodeWriteFailed = 14,
  kCodeCannotCreate = 15,
  kCodeCannotRead = 18,
};

enum Method : std::uint16_t { kMethodStored = 0, kMethodDeflated = 8 };
constexpr std::uint16_t kVersionNeeded = 20;
// Made on Unix by a version 3.0 packer, as a regular file of mode 644.
constexpr std::uint16_t kMadeOnUnix = (3 << 8) | 30;
constexpr std::uint32_t kRegularFileMode = 0100644u << 16;
// The classic records' fields are 32 bits wide (all ones means zip64).
constexpr std::uint64_t kLargest32 = 0xFFFFFFFEu;
constexpr std::size_t kMostMembers = 0xFFFF;

void Put(std::string& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A member ready to be written: its directory fields and compressed data.
struct OutMember {
  ZipMember fields;
  std::string_view copied;  // an old member's data, in the old archive
  std::string owned;        // an added file's data
  bool added = false;
  std::string_view Data() const { return added ? std::string_view(owned) : copied; }
};

bool Deflate(const std::string& input, std::string& output) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  output.resize(deflateBound(&stream, input.size()));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  output.resize(stream.total_out);
  deflateEnd(&stream);
  return done;
}

// A file of the work directory as a new member: deflated, or stored when
// that is no smaller.
int MemberFromFile(const std::string& path, OutMember& member) {
  std::string bytes;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !ReadWholeFile(path, bytes)) {
    return kCodeCannotRead;
  }
  if (bytes.size() > kLargest32) return kCodeTooLarge;
  ZipMember& fields = member.fields;
  fields.stored_name = fs::path(path).filename().string();
  fields.size = bytes.size();
  fields.crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  fields.dos_date = DosDateWord(info.st_mtime);
  fields.dos_time = DosTimeWord(info.st_mtime);
  if (!Deflate(bytes, member.owned)) return kCodeTooLarge;
  fields.method = kMethodDeflated;
  if (member.owned.size() >= bytes.size()) {
    member.owned = std::move(bytes);
    fields.method = kMethodStored;
  }
  fields.packed_size = member.owned.size();
  member.added = true;
  return 0;
}

// The members of an old archive with their compressed data.
int MembersOf(std::string_view archive, std::vector<OutMember>& out) {
  std::vector<ZipMember> members;
  if (ListZip(archive, ZipLimits{}, members).problem != ZipProblem::kNone) return kCodeBadArchive;
  for (ZipMember& member : members) {
    std::string_view data;
    if (!MemberData(archive, member, data)) return kCodeBadArchive;
    if (member.size > kLargest32 || member.packed_size > kLargest32) return kCodeTooLarge;
    out.push_back({std::move(member), data, {}, false});
  }
  return 0;
}

// The fields the local header and the directory entry share, from the
// method to the name's length.
void PutMemberFields(std::string& out, const ZipMember& m) {
  Put(out, m.method, 2);
  Put(out, m.dos_time, 2);
  Put(out, m.dos_date, 2);
  Put(out, m.crc, 4);
  Put(out, m.packed_size, 4);
  Put(out, m.size, 4);
  Put(out, m.stored_name.size(), 2);
}

void PutLocalHeader(std::string& out, const ZipMember& m) {
  Put(out, 0x04034b50, 4);
  Put(out, kVersionNeeded, 2);
  Put(out, 0, 2);  // flags: no descriptor, no encryption
  PutMemberFields(out, m);
  Put(out, 0, 2);  // extra
  out += m.stored_name;
}

void PutDirectoryEntry(std::string& out, const ZipMember& m, std::uint64_t offset) {
  Put(out, 0x02014b50, 4);
  Put(out, kMadeOnUnix, 2);
  Put(out, kVersionNeeded, 2);
  Put(out, 0, 2);  // flags
  PutMemberFields(out, m);
  Put(out, 0, 6);  // extra, comment, disk
  Put(out, 0, 2);  // internal attributes
  Put(out, kRegularFileMode, 4);
  Put(out, offset, 4);
  out += m.stored_name;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes the members to `fd` as a whole archive.
int WriteArchive(int fd, const std::vector<OutMember>& members) {
  if (members.size() > kMostMembers) return kCodeTooLarge;
  std::string directory;
  std::uint64_t offset = 0;
  for (const OutMember& member : members) {
    if (offset > kLargest32) return kCodeTooLarge;
    std::string header;
    PutLocalHeader(header, member.fields);
    if (!WriteAll(fd, header) || !WriteAll(fd, member.Data())) return kCodeWriteFailed;
    PutDirectoryEntry(directory, member.fields, offset);
    offset += header.size() + member.Data().size();
  }
  if (offset > kLargest32 || directory.size() > kLargest32) return kCodeTooLarge;
  std::string end;
  Put(end, 0x06054b50, 4);
  Put(end, 0, 4);  // disks
  Put(end, members.size(), 2);
  Put(end, members.size(), 2);
  Put(end, directory.size(), 4);
  Put(end, offset, 4);
  Put(end, 0, 2);  // comment
  if (!WriteAll(fd, directory) || !WriteAll(fd, end)) return kCodeWriteFailed;
  return 0;
}

// The members of the new archive: the old ones, each replaced by an added
// file of the same name where it stands, then the other added files.
int CollectMembers(std::string_view old_archive, const std::vector<std::string>& files, std::vector<OutMember>& members) {
  if (!old_archive.empty()) {
    if (const int code = MembersOf(old_archive, members); code != 0) return code;
  }
  for (const std::string& file : files) {
    OutMember added;
    if (const int code = MemberFromFile(file, added); code != 0) return code;
    const auto same = std::find_if(members.begin(), members.end(), [&](const OutMember& m) {
      return m.fields.stored_name == added.fields.stored_name;
    });
    if (same == members.end()) {
      members.push_back(std::move(added));
    } else {
      *same = std::move(added);
    }
  }
  return 0;
}

ZipAddResult Failed(int code) { return {code, errno}; }

}  // namespace

ZipAddResult AddFilesToZip(const std::string& archive, const std::vector<std::string>& files) {
  std::string old_archive;
  std::error_code error;
  if (fs::exists(fs::symlink_status(archive, error)) && !ReadWholeFile(archive, old_archive)) {
    return Failed(kCodeBadArchive);
  }
  std::vector<OutMember> members;
  if (const int code = CollectMembers(old_archive, files, members); code != 0) return Failed(code);

  const fs::path dir = fs::path(archive).parent_path();
  std::string temp = (dir.empty() ? std::string("ziXXXXXX") : (dir / "ziXXXXXX").string());
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Failed(kCodeCannotCreate);
  int code = WriteArchive(fd, members);
  const int write_error = errno;
  if (code == 0 && fchmod(fd, 0644) != 0) code = kCodeWriteFailed;
  if (close(fd) != 0 && code == 0) code = kCodeWriteFailed;
  if (code == 0 && rename(temp.c_str(), archive.c_str()) != 0) code = kCodeWriteFailed;
  if (code != 0) {
    unlink(temp.c_str());
    return {code, write_error};
  }
  return {};
}
