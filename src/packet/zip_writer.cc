// Writing a ZIP archive: the members of an old archive are copied with
// their compressed data as it is (sizes and CRC in the local header, no
// data descriptor), added files are deflated a piece at a time and their
// local header written once their sizes are known. Only the classic
// 32-bit records are written; a reply or mail packet never comes near
// their limits, and one that would is refused.
#include "packet/zip_writer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <unordered_map>

#include "packet/zip_reader.h"
#include "platform/byte_order.h"
#include "platform/dos_files.h"
#include "platform/file_writes.h"
#include "platform/mapped_file.h"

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

// The fields the local header and the directory entry share, from the
// method to the name's length.
void PutMemberFields(std::string& out, const ZipMember& m) {
  AppendLittleEndian16(out, m.method);
  AppendLittleEndian16(out, m.dos_time);
  AppendLittleEndian16(out, m.dos_date);
  AppendLittleEndian32(out, m.crc);
  AppendLittleEndian32(out, m.packed_size);
  AppendLittleEndian32(out, m.size);
  AppendLittleEndian16(out, m.stored_name.size());
}

void PutLocalHeader(std::string& out, const ZipMember& m) {
  AppendLittleEndian32(out, 0x04034b50);
  AppendLittleEndian16(out, kVersionNeeded);
  AppendLittleEndian16(out, 0);  // flags: no descriptor, no encryption
  PutMemberFields(out, m);
  AppendLittleEndian16(out, 0);  // extra
  out += m.stored_name;
}

void PutDirectoryEntry(std::string& out, const ZipMember& m, std::uint64_t offset) {
  AppendLittleEndian32(out, 0x02014b50);
  AppendLittleEndian16(out, kMadeOnUnix);
  AppendLittleEndian16(out, kVersionNeeded);
  AppendLittleEndian16(out, 0);  // flags
  PutMemberFields(out, m);
  out.append(6, '\0');  // extra, comment, disk
  AppendLittleEndian16(out, 0);  // internal attributes
  AppendLittleEndian32(out, kRegularFileMode);
  AppendLittleEndian32(out, offset);
  out += m.stored_name;
}

constexpr std::size_t kChunk = 64 * 1024;

// Where an added member's bytes come from: a file of the work directory or
// bytes the program holds. Read a piece at a time, and again from the start
// when the member is stored instead.
class AddedSource {
 public:
  virtual ~AddedSource() = default;
  // Up to `room` bytes; 0 at the end, negative when reading failed.
  virtual ssize_t Read(unsigned char* into, std::size_t room) = 0;
  virtual bool Rewind() = 0;
};

class FileSource : public AddedSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ssize_t Read(unsigned char* into, std::size_t room) override { return read(fd_, into, room); }
  bool Rewind() override { return lseek(fd_, 0, SEEK_SET) == 0; }

 private:
  int fd_;
};

class BytesSource : public AddedSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  ssize_t Read(unsigned char* into, std::size_t room) override {
    const std::size_t count = std::min(room, bytes_.size() - at_);
    std::copy_n(bytes_.data() + at_, count, into);
    at_ += count;
    return static_cast<ssize_t>(count);
  }
  bool Rewind() override {
    at_ = 0;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The new archive as it is written to its temporary file: members one
// after the other, the directory kept in memory until the end.
class ArchiveOut {
 public:
  explicit ArchiveOut(int fd) : fd_(fd) {}
  ~ArchiveOut() {
    if (stream_ready_) deflateEnd(&stream_);
  }
  ArchiveOut(const ArchiveOut&) = delete;
  ArchiveOut& operator=(const ArchiveOut&) = delete;

  // An old member: its compressed data as it is.
  int CopyMember(const ZipMember& member, std::string_view data) {
    if (member.size > kLargest32 || member.packed_size > kLargest32) return kCodeTooLarge;
    std::string header;
    PutLocalHeader(header, member);
    return StartMember() ? WriteMember(member, header, data) : kCodeTooLarge;
  }

  // A file of the work directory, read and deflated a piece at a time;
  // stored instead when deflating does not make it smaller.
  int AddFile(const std::string& path) {
    const int in = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return kCodeCannotRead;
    struct stat info;
    int code = kCodeCannotRead;
    if (fstat(in, &info) == 0 && S_ISREG(info.st_mode)) {
      FileSource source(in);
      code = AddSource(source, fs::path(path).filename().string(), static_cast<std::uint64_t>(info.st_size),
                       info.st_mtime);
    }
    close(in);
    return code;
  }

  // Bytes the program holds, dated now.
  int AddBytes(const ZipAddedBytes& added) {
    BytesSource source(added.bytes);
    return AddSource(source, added.name, added.bytes.size(), std::time(nullptr));
  }

  int Finish() {
    if (count_ > kMostMembers || offset_ > kLargest32 || directory_.size() > kLargest32) return kCodeTooLarge;
    std::string end;
    AppendLittleEndian32(end, 0x06054b50);
    AppendLittleEndian32(end, 0);  // disks
    AppendLittleEndian16(end, count_);
    AppendLittleEndian16(end, count_);
    AppendLittleEndian32(end, directory_.size());
    AppendLittleEndian32(end, offset_);
    AppendLittleEndian16(end, 0);  // comment
    return WriteAllToDescriptor(fd_, directory_).ok() && WriteAllToDescriptor(fd_, end).ok() ? 0 : kCodeWriteFailed;
  }

 private:
  bool StartMember() const { return offset_ <= kLargest32 && count_ < kMostMembers; }

  int WriteMember(const ZipMember& member, const std::string& header, std::string_view data) {
    if (!WriteAllToDescriptor(fd_, header).ok() || !WriteAllToDescriptor(fd_, data).ok()) return kCodeWriteFailed;
    PutDirectoryEntry(directory_, member, offset_);
    offset_ += header.size() + data.size();
    ++count_;
    return 0;
  }

  int AddSource(AddedSource& in, const std::string& name, std::uint64_t size, std::time_t modified) {
    if (size > kLargest32 || !StartMember()) return kCodeTooLarge;
    ZipMember member;
    member.stored_name = name;
    member.dos_date = DosDateWord(modified);
    member.dos_time = DosTimeWord(modified);
    member.method = kMethodDeflated;
    std::string header;
    PutLocalHeader(header, member);  // sizes and CRC follow once known
    if (!WriteAllToDescriptor(fd_, header).ok()) return kCodeWriteFailed;
    const std::uint64_t data_at = offset_ + header.size();
    int code = DeflateFrom(in, member);
    if (code == 0 && member.packed_size >= member.size) code = StoreFrom(in, data_at, member);
    if (code != 0) return code;
    if (member.size > kLargest32 || member.packed_size > kLargest32) return kCodeTooLarge;
    header.clear();
    PutLocalHeader(header, member);
    if (pwrite(fd_, header.data(), header.size(), static_cast<off_t>(offset_)) != static_cast<ssize_t>(header.size())) {
      return kCodeWriteFailed;
    }
    if (lseek(fd_, static_cast<off_t>(data_at + member.packed_size), SEEK_SET) < 0) return kCodeWriteFailed;
    PutDirectoryEntry(directory_, member, offset_);
    offset_ = data_at + member.packed_size;
    ++count_;
    return 0;
  }

  // Reads the file to its end, deflating it into the archive. One stream
  // serves every file: setting one up costs more than a small file's
  // deflating. The fastest level: indexes (rising offsets) and flag files
  // take zlib's default level ten times as long for a few bytes less.
  int DeflateFrom(AddedSource& in, ZipMember& member) {
    if (!stream_ready_) {
      if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return kCodeTooLarge;
      }
      stream_ready_ = true;
    } else if (deflateReset(&stream_) != Z_OK) {
      return kCodeTooLarge;
    }
    return DeflateStream(in, stream_, member);
  }

  int DeflateStream(AddedSource& in, z_stream& stream, ZipMember& member) {
    unsigned char input[kChunk];
    unsigned char output[kChunk];
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
      const ssize_t got = in.Read(input, sizeof input);
      if (got < 0) return kCodeCannotRead;
      flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
      member.crc = static_cast<std::uint32_t>(crc32_z(member.crc, input, static_cast<std::size_t>(got)));
      member.size += static_cast<std::uint64_t>(got);
      stream.next_in = input;
      stream.avail_in = static_cast<uInt>(got);
      do {
        stream.next_out = output;
        stream.avail_out = sizeof output;
        if (deflate(&stream, flush) == Z_STREAM_ERROR) return kCodeTooLarge;
        const std::size_t produced = sizeof output - stream.avail_out;
        if (!WriteAllToDescriptor(fd_, std::string_view(reinterpret_cast<const char*>(output), produced)).ok()) {
          return kCodeWriteFailed;
        }
        member.packed_size += produced;
      } while (stream.avail_out == 0);
    }
    return 0;
  }

  // Writes the file again over its deflated data, as it is.
  int StoreFrom(AddedSource& in, std::uint64_t data_at, ZipMember& member) {
    if (lseek(fd_, static_cast<off_t>(data_at), SEEK_SET) < 0 || ftruncate(fd_, static_cast<off_t>(data_at)) != 0 ||
        !in.Rewind()) {
      return kCodeWriteFailed;
    }
    member.method = kMethodStored;
    member.packed_size = 0;
    unsigned char buffer[kChunk];
    for (;;) {
      const ssize_t got = in.Read(buffer, sizeof buffer);
      if (got < 0) return kCodeCannotRead;
      if (got == 0) break;
      if (!WriteAllToDescriptor(fd_, std::string_view(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got))).ok()) {
        return kCodeWriteFailed;
      }
      member.packed_size += static_cast<std::uint64_t>(got);
    }
    // A file that changed between the two readings is not this member.
    return member.packed_size == member.size ? 0 : kCodeCannotRead;
  }

  int fd_;
  std::uint64_t offset_ = 0;
  std::size_t count_ = 0;
  std::string directory_;
  z_stream stream_{};
  bool stream_ready_ = false;
};

// The whole new archive: the old members, each replaced by an added file
// (or added bytes) of the same name where it stands, then the other added
// files and bytes.
int WriteArchive(int fd, std::string_view old_archive, const std::vector<std::string>& files,
                 const std::vector<ZipAddedBytes>& in_memory) {
  std::vector<ZipMember> members;
  if (!old_archive.empty() && ListZip(old_archive, ZipLimits{}, members).problem != ZipProblem::kNone) {
    return kCodeBadArchive;
  }
  // Added members by name: files first, then bytes; bytes under a file's
  // name count as added already.
  std::vector<bool> added(files.size() + in_memory.size(), false);
  std::unordered_map<std::string, std::size_t> added_by_name;
  for (std::size_t i = 0; i < files.size(); ++i) added_by_name.emplace(fs::path(files[i]).filename().string(), i);
  for (std::size_t i = 0; i < in_memory.size(); ++i) {
    if (!added_by_name.emplace(in_memory[i].name, files.size() + i).second) added[files.size() + i] = true;
  }
  ArchiveOut out(fd);
  auto add = [&](std::size_t i) {
    return i < files.size() ? out.AddFile(files[i]) : out.AddBytes(in_memory[i - files.size()]);
  };
  for (const ZipMember& member : members) {
    const auto same = added_by_name.find(member.stored_name);
    int code = 0;
    if (same != added_by_name.end()) {
      added[same->second] = true;
      code = add(same->second);
    } else {
      std::string_view data;
      code = MemberData(old_archive, member, data) ? out.CopyMember(member, data) : kCodeBadArchive;
    }
    if (code != 0) return code;
  }
  for (std::size_t i = 0; i < added.size(); ++i) {
    if (added[i]) continue;
    if (const int code = add(i); code != 0) return code;
  }
  return out.Finish();
}

}  // namespace

ZipAddResult AddFilesToZip(const std::string& archive, const std::vector<std::string>& files,
                           const std::vector<ZipAddedBytes>& in_memory) {
  MappedFile old_archive;
  std::error_code error;
  if (fs::exists(fs::symlink_status(archive, error)) && !old_archive.Open(archive)) return {kCodeBadArchive};

  const fs::path dir = fs::path(archive).parent_path();
  std::string temp = (dir.empty() ? std::string("ziXXXXXX") : (dir / "ziXXXXXX").string());
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return {kCodeCannotCreate};
  int code = WriteArchive(fd, old_archive.bytes(), files, in_memory);
  if (code == 0 && fchmod(fd, 0644) != 0) code = kCodeWriteFailed;
  if (close(fd) != 0 && code == 0) code = kCodeWriteFailed;
  if (code == 0 && rename(temp.c_str(), archive.c_str()) != 0) code = kCodeWriteFailed;
  if (code != 0) {
    unlink(temp.c_str());
    return {code};
  }
  return {};
}
