// ZIP archives read in-process: the central directory, then each member
// inflated (or copied) straight from the archive's bytes into a new file.
// Sizes and offsets come from the central directory alone; a local header
// is only used to find where its data begins, so a data descriptor after
// the data needs no reading. Every read of the archive is bounds-checked.
#include "packet/zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <limits>

#include "platform/byte_order.h"
#include "platform/file_writes.h"
#include "platform/mapped_file.h"
#include "platform/safe_names.h"

namespace {

constexpr std::uint32_t kEndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint32_t kSizeInZip64 = 0xFFFFFFFF;
constexpr std::uint16_t kCountInZip64 = 0xFFFF;

// A member's flags and methods: what a password guards is never read.
enum Flag : std::uint16_t { kFlagEncrypted = 0x0001, kFlagStrongEncryption = 0x0040 };
enum Method : std::uint16_t { kMethodStored = 0, kMethodDeflated = 8, kMethodAesEncrypted = 99 };
constexpr int kMadeOnUnix = 3;
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixRegular = 0100000;
constexpr std::uint32_t kUnixDirectory = 0040000;
constexpr std::uint32_t kDosDirectoryAttribute = 0x10;

constexpr std::size_t kOutputChunk = 64 * 1024;
// zlib counts its input in 32-bit words: a larger member is fed in pieces.
constexpr std::uint64_t kInputPiece = std::uint64_t{1} << 30;

// Little-endian fields of the archive; a read past its end yields false.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  bool Has(std::uint64_t at, std::uint64_t count) const { return at <= size() && count <= size() - at; }
  std::uint16_t U16(std::uint64_t at) const { return LittleEndian16(bytes_.data() + at); }
  std::uint32_t U32(std::uint64_t at) const { return LittleEndian32(bytes_.data() + at); }
  std::uint64_t U64(std::uint64_t at) const { return LittleEndian64(bytes_.data() + at); }
  std::string_view Slice(std::uint64_t at, std::uint64_t count) const { return bytes_.substr(at, count); }

 private:
  std::string_view bytes_;
};

ZipResult Problem(ZipProblem problem, std::string member = {}) {
  ZipResult result;
  result.problem = problem;
  result.member = std::move(member);
  return result;
}

// Where the central directory is and how many entries it claims.
struct Directory {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entries = 0;
};

// The last end-of-central-directory record whose comment fits the archive.
bool FindEndRecord(const Bytes& bytes, std::uint64_t& at) {
  if (bytes.size() < kEndOfDirectorySize) return false;
  const std::uint64_t last = bytes.size() - kEndOfDirectorySize;
  const std::uint64_t first = last > kLongestComment ? last - kLongestComment : 0;
  for (std::uint64_t candidate = last + 1; candidate-- > first;) {
    if (bytes.U32(candidate) != kEndOfDirectorySignature) continue;
    if (candidate + kEndOfDirectorySize + bytes.U16(candidate + 20) <= bytes.size()) {
      at = candidate;
      return true;
    }
  }
  return false;
}

// The zip64 record, when the end record points to one through its locator.
ZipProblem ReadZip64End(const Bytes& bytes, std::uint64_t end_at, Directory& directory) {
  if (end_at < kZip64LocatorSize) return ZipProblem::kNone;
  const std::uint64_t locator = end_at - kZip64LocatorSize;
  if (bytes.U32(locator) != kZip64LocatorSignature) return ZipProblem::kNone;
  const std::uint64_t record = bytes.U64(locator + 8);
  if (!bytes.Has(record, kZip64EndSize)) return ZipProblem::kTruncated;
  if (bytes.U32(record) != kZip64EndSignature) return ZipProblem::kDamaged;
  if (bytes.U32(record + 16) != 0 || bytes.U32(record + 20) != 0) return ZipProblem::kDamaged;  // other disks
  directory.entries = bytes.U64(record + 32);
  directory.size = bytes.U64(record + 40);
  directory.offset = bytes.U64(record + 48);
  return ZipProblem::kNone;
}

ZipProblem ReadDirectoryPlace(const Bytes& bytes, Directory& directory) {
  std::uint64_t end_at = 0;
  if (!FindEndRecord(bytes, end_at)) return ZipProblem::kNotZip;
  // An archive split over several disks is not a packet.
  if (bytes.U16(end_at + 4) != 0 && bytes.U16(end_at + 4) != kCountInZip64) return ZipProblem::kDamaged;
  directory.entries = bytes.U16(end_at + 10);
  directory.size = bytes.U32(end_at + 12);
  directory.offset = bytes.U32(end_at + 16);
  if (directory.entries == kCountInZip64 || directory.size == kSizeInZip64 || directory.offset == kSizeInZip64) {
    if (const ZipProblem problem = ReadZip64End(bytes, end_at, directory); problem != ZipProblem::kNone) {
      return problem;
    }
  }
  if (!bytes.Has(directory.offset, directory.size)) return ZipProblem::kTruncated;
  return ZipProblem::kNone;
}

// The zip64 extra field holds, in this order, each of the sizes and the
// offset whose 32-bit field is all ones.
bool ApplyZip64Extra(std::string_view extra, ZipMember& member) {
  const Bytes fields(extra);
  for (std::uint64_t at = 0; fields.Has(at, 4);) {
    const std::uint16_t id = fields.U16(at);
    const std::uint16_t length = fields.U16(at + 2);
    if (!fields.Has(at + 4, length)) return false;
    if (id == kZip64ExtraId) {
      std::uint64_t field = at + 4;
      for (std::uint64_t* value : {&member.size, &member.packed_size, &member.local_header_offset}) {
        if (*value != kSizeInZip64) continue;
        if (field + 8 > at + 4 + length) return false;
        *value = fields.U64(field);
        field += 8;
      }
      return true;
    }
    at += 4 + length;
  }
  return true;
}

std::string PlainNameOf(std::string_view stored) {
  const std::size_t slash = stored.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? stored : stored.substr(slash + 1));
}

// A member made on Unix tells its file type; only regular files (and
// directories, which are skipped) are made from it.
bool IsSpecialFile(std::uint16_t made_by, std::uint32_t external) {
  if ((made_by >> 8) != kMadeOnUnix) return false;
  const std::uint32_t type = (external >> 16) & kUnixTypeMask;
  return type != 0 && type != kUnixRegular && type != kUnixDirectory;
}

bool IsDirectory(std::uint16_t made_by, std::uint32_t external, std::string_view plain_name) {
  if (plain_name.empty() || (external & kDosDirectoryAttribute) != 0) return true;
  return (made_by >> 8) == kMadeOnUnix && ((external >> 16) & kUnixTypeMask) == kUnixDirectory;
}

// One central directory entry at `at`; `at` moves past it.
ZipProblem ReadDirectoryEntry(const Bytes& bytes, std::uint64_t& at, std::uint64_t end, ZipMember& member) {
  if (at + kDirectoryEntrySize > end) return ZipProblem::kTruncated;
  if (bytes.U32(at) != kDirectoryEntrySignature) return ZipProblem::kDamaged;
  const std::uint16_t made_by = bytes.U16(at + 4);
  member.flags = bytes.U16(at + 8);
  member.method = bytes.U16(at + 10);
  member.dos_time = bytes.U16(at + 12);
  member.dos_date = bytes.U16(at + 14);
  member.crc = bytes.U32(at + 16);
  member.packed_size = bytes.U32(at + 20);
  member.size = bytes.U32(at + 24);
  const std::uint64_t name_length = bytes.U16(at + 28);
  const std::uint64_t extra_length = bytes.U16(at + 30);
  const std::uint64_t comment_length = bytes.U16(at + 32);
  const std::uint32_t external = bytes.U32(at + 38);
  member.local_header_offset = bytes.U32(at + 42);
  const std::uint64_t next = at + kDirectoryEntrySize + name_length + extra_length + comment_length;
  if (next > end) return ZipProblem::kTruncated;
  member.stored_name = std::string(bytes.Slice(at + kDirectoryEntrySize, name_length));
  if (!ApplyZip64Extra(bytes.Slice(at + kDirectoryEntrySize + name_length, extra_length), member)) {
    return ZipProblem::kDamaged;
  }
  member.plain_name = PlainNameOf(member.stored_name);
  member.special = IsSpecialFile(made_by, external);
  if (IsDirectory(made_by, external, member.plain_name)) member.plain_name.clear();
  at = next;
  return ZipProblem::kNone;
}

bool IsEncrypted(const ZipMember& member) {
  return (member.flags & (kFlagEncrypted | kFlagStrongEncryption)) != 0 || member.method == kMethodAesEncrypted;
}

bool IsWritten(const ZipMember& member) { return !member.special && !member.plain_name.empty(); }

// The checks made before anything is written.
ZipResult CheckMembers(const std::vector<ZipMember>& members, const ZipLimits& limits) {
  std::uint64_t total = 0;
  for (const ZipMember& member : members) {
    if (!IsWritten(member)) continue;
    if (IsEncrypted(member)) return Problem(ZipProblem::kEncrypted, member.stored_name);
    if (member.method != kMethodStored && member.method != kMethodDeflated) {
      return Problem(ZipProblem::kUnsupportedMethod, member.stored_name);
    }
    if (member.method == kMethodStored && member.packed_size != member.size) {
      return Problem(ZipProblem::kDamaged, member.stored_name);
    }
    if (member.size > limits.most_member_bytes) return Problem(ZipProblem::kMemberTooLarge, member.stored_name);
    total += member.size;
    if (total > limits.most_total_bytes) return Problem(ZipProblem::kTotalTooLarge, member.stored_name);
  }
  return {};
}

// Where a member's data lies in the archive, from its local header.
ZipProblem LocateData(const Bytes& bytes, const ZipMember& member, std::uint64_t& data_at) {
  const std::uint64_t at = member.local_header_offset;
  if (!bytes.Has(at, kLocalHeaderSize)) return ZipProblem::kTruncated;
  if (bytes.U32(at) != kLocalHeaderSignature) return ZipProblem::kDamaged;
  data_at = at + kLocalHeaderSize + bytes.U16(at + 26) + bytes.U16(at + 28);
  if (!bytes.Has(data_at, member.packed_size)) return ZipProblem::kTruncated;
  return ZipProblem::kNone;
}

// The members' stamps as unzip gives them: their DOS date and time, local
// time. The conversion reads the time zone each time, and a packet's
// members mostly share a stamp, so the last one is kept.
class ModifiedTimes {
 public:
  void Set(int fd, const ZipMember& member) {
    const std::uint32_t stamp = (std::uint32_t{member.dos_date} << 16) | member.dos_time;
    if (!known_ || stamp != stamp_) {
      stamp_ = stamp;
      seconds_ = LocalSeconds(member.dos_date, member.dos_time);
      known_ = true;
    }
    if (seconds_ == static_cast<std::time_t>(-1)) return;
    const struct timespec times[2] = {{seconds_, 0}, {seconds_, 0}};
    futimens(fd, times);
  }

 private:
  static std::time_t LocalSeconds(std::uint16_t date, std::uint16_t time) {
    std::tm when{};
    when.tm_year = 80 + (date >> 9);
    when.tm_mon = ((date >> 5) & 0x0F) - 1;
    when.tm_mday = date & 0x1F;
    when.tm_hour = time >> 11;
    when.tm_min = (time >> 5) & 0x3F;
    when.tm_sec = (time & 0x1F) * 2;
    when.tm_isdst = -1;
    return std::mktime(&when);
  }

  bool known_ = false;
  std::uint32_t stamp_ = 0;
  std::time_t seconds_ = 0;
};

// Writes a member's bytes to `fd` (or appends them to a string): copied
// when stored, inflated when deflated, never more than its declared size;
// the CRC is checked.
class MemberWriter {
 public:
  MemberWriter(int fd, const ZipMember& member) : fd_(fd), member_(member) {}
  MemberWriter(std::string& into, const ZipMember& member) : into_(&into), member_(member) {}

  ZipProblem Write(std::string_view data) {
    if (member_.method == kMethodStored) return Output(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return Inflate(data);
  }
  ZipProblem Finish() const {
    if (written_ != member_.size || crc_ != member_.crc) return ZipProblem::kBadMember;
    return ZipProblem::kNone;
  }
  // Why the last write to the file failed.
  const IoResult& write_result() const { return write_result_; }

 private:
  ZipProblem Output(const unsigned char* data, std::size_t count) {
    if (count > member_.size - written_) return ZipProblem::kBadMember;  // more than it declared
    crc_ = static_cast<std::uint32_t>(crc32_z(crc_, data, count));
    written_ += count;
    const std::string_view bytes(reinterpret_cast<const char*>(data), count);
    if (into_ != nullptr) {
      into_->append(bytes);
      return ZipProblem::kNone;
    }
    write_result_ = WriteAllToDescriptor(fd_, bytes);
    return write_result_.ok() ? ZipProblem::kNone : ZipProblem::kCannotWrite;
  }

  ZipProblem Inflate(std::string_view data) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return ZipProblem::kCannotWrite;
    ZipProblem problem = InflateInto(stream, data);
    inflateEnd(&stream);
    return problem;
  }

  ZipProblem InflateInto(z_stream& stream, std::string_view data) {
    unsigned char out[kOutputChunk];
    for (;;) {
      if (stream.avail_in == 0 && !data.empty()) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), kInputPiece));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(piece);
        data.remove_prefix(piece);
      }
      stream.next_out = out;
      stream.avail_out = sizeof out;
      const int status = inflate(&stream, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) return ZipProblem::kBadMember;
      if (const ZipProblem problem = Output(out, sizeof out - stream.avail_out); problem != ZipProblem::kNone) {
        return problem;
      }
      if (status == Z_STREAM_END) return ZipProblem::kNone;
      // Room left for output and no input left: the data ends before the
      // stream does.
      if (stream.avail_out != 0 && stream.avail_in == 0 && data.empty()) return ZipProblem::kBadMember;
    }
  }

  int fd_ = -1;
  std::string* into_ = nullptr;
  const ZipMember& member_;
  std::uint64_t written_ = 0;
  std::uint32_t crc_ = 0;
  IoResult write_result_;
};

ZipResult ExtractMember(const Bytes& bytes, const ZipMember& member, int dir_fd, ModifiedTimes& times) {
  std::uint64_t data_at = 0;
  if (const ZipProblem problem = LocateData(bytes, member, data_at); problem != ZipProblem::kNone) {
    return Problem(problem, member.stored_name);
  }
  const OpenedFile file = CreateFileIn(dir_fd, member.plain_name);
  if (!file.result.ok()) {
    ZipResult result = Problem(ZipProblem::kCannotWrite, member.stored_name);
    result.write_result = file.result;
    return result;
  }
  const int fd = file.fd;
  MemberWriter writer(fd, member);
  ZipProblem problem = writer.Write(bytes.Slice(data_at, member.packed_size));
  IoResult write_result = writer.write_result();
  if (problem == ZipProblem::kNone) problem = writer.Finish();
  if (problem == ZipProblem::kNone) times.Set(fd, member);
  if (const IoResult closed = CloseFile(fd); !closed.ok() && problem == ZipProblem::kNone) {
    problem = ZipProblem::kCannotWrite;
    write_result = closed;
  }
  // Half a member is no file of the packet.
  if (problem != ZipProblem::kNone) unlinkat(dir_fd, member.plain_name.c_str(), 0);
  ZipResult result = Problem(problem, problem == ZipProblem::kNone ? std::string() : member.stored_name);
  if (problem == ZipProblem::kCannotWrite) result.write_result = write_result;
  return result;
}

// A member stored as a link or special file is not made; what stood under
// its name goes, as it would have been replaced.
void RemoveReplacedEntry(int dir_fd, const ZipMember& member) {
  if (!member.plain_name.empty() && IsSafeDosName(member.plain_name)) unlinkat(dir_fd, member.plain_name.c_str(), 0);
}

// A member kept in memory: its bytes, checked as a written member's are.
ZipResult KeepMember(const Bytes& bytes, const ZipMember& member, int dir_fd, MembersInMemory& in_memory) {
  std::uint64_t data_at = 0;
  if (const ZipProblem problem = LocateData(bytes, member, data_at); problem != ZipProblem::kNone) {
    return Problem(problem, member.stored_name);
  }
  std::string kept;
  kept.reserve(static_cast<std::size_t>(member.size));
  MemberWriter writer(kept, member);
  ZipProblem problem = writer.Write(bytes.Slice(data_at, member.packed_size));
  if (problem == ZipProblem::kNone) problem = writer.Finish();
  if (problem != ZipProblem::kNone) return Problem(problem, member.stored_name);
  RemoveReplacedEntry(dir_fd, member);
  in_memory.kept.emplace_back(member.plain_name, std::move(kept));
  return Problem(ZipProblem::kNone);
}

std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

ZipResult ListZip(std::string_view archive, const ZipLimits& limits, std::vector<ZipMember>& members) {
  members.clear();
  const Bytes bytes(archive);
  Directory directory;
  if (const ZipProblem problem = ReadDirectoryPlace(bytes, directory); problem != ZipProblem::kNone) {
    return Problem(problem);
  }
  if (directory.entries > limits.most_members) return Problem(ZipProblem::kTooManyMembers);
  // Each entry takes at least its fixed part: a count the directory cannot
  // hold is a lie, found before any memory is set aside for it.
  if (directory.entries > directory.size / kDirectoryEntrySize) return Problem(ZipProblem::kTruncated);
  members.reserve(directory.entries);
  std::uint64_t at = directory.offset;
  const std::uint64_t end = directory.offset + directory.size;
  for (std::uint64_t i = 0; i < directory.entries; ++i) {
    ZipMember member;
    if (const ZipProblem problem = ReadDirectoryEntry(bytes, at, end, member); problem != ZipProblem::kNone) {
      return Problem(problem);
    }
    members.push_back(std::move(member));
  }
  return CheckMembers(members, limits);
}

bool MemberData(std::string_view archive, const ZipMember& member, std::string_view& data) {
  const Bytes bytes(archive);
  std::uint64_t data_at = 0;
  if (LocateData(bytes, member, data_at) != ZipProblem::kNone) return false;
  data = bytes.Slice(data_at, member.packed_size);
  return true;
}

ZipResult ExtractZip(std::string_view archive, int dir_fd, const ZipLimits& limits, MembersInMemory* in_memory) {
  std::vector<ZipMember> members;
  ZipResult listed = ListZip(archive, limits, members);
  if (listed.problem != ZipProblem::kNone) return listed;
  const Bytes bytes(archive);
  std::vector<std::string> refused;
  ModifiedTimes times;
  for (const ZipMember& member : members) {
    if (member.special) {
      RemoveReplacedEntry(dir_fd, member);
      continue;
    }
    if (member.plain_name.empty()) continue;  // a directory: the extraction is flat
    if (!IsSafeDosName(member.plain_name)) {
      refused.push_back(member.stored_name);
      continue;
    }
    const bool keep = in_memory != nullptr && in_memory->wanted && in_memory->wanted(member.plain_name, member.size);
    ZipResult result = keep ? KeepMember(bytes, member, dir_fd, *in_memory) : ExtractMember(bytes, member, dir_fd, times);
    if (result.problem != ZipProblem::kNone) {
      result.refused_names = std::move(refused);
      return result;
    }
  }
  ZipResult done;
  done.refused_names = std::move(refused);
  return done;
}

namespace {

ZipResult ExtractMappedFile(const std::string& path, int dir_fd, const ZipLimits& limits,
                            MembersInMemory* in_memory) {
  MappedFile archive;
  if (!archive.Open(path)) return Problem(ZipProblem::kCannotRead);
  return ExtractZip(archive.bytes(), dir_fd, limits, in_memory);
}

}  // namespace

ZipResult ExtractZipFile(const std::string& path, const std::string& dir, const ZipLimits& limits,
                         MembersInMemory* in_memory) {
  const OpenedFile dir_file = OpenDirectory(dir);
  if (!dir_file.result.ok()) {
    ZipResult result = Problem(ZipProblem::kCannotWrite, dir);
    result.write_result = dir_file.result;
    return result;
  }
  ZipResult result = ExtractMappedFile(path, dir_file.fd, limits, in_memory);
  CloseFile(dir_file.fd);
  return result;
}

std::string ZipProblemText(const ZipResult& result, const ZipLimits& limits) {
  const std::string member = "\"" + PrintableName(result.member, 24) + "\"";
  switch (result.problem) {
    case ZipProblem::kNone:
      return "";
    case ZipProblem::kCannotRead:
      return "The packet cannot be read";
    case ZipProblem::kNotZip:
      return "Not a ZIP File";
    case ZipProblem::kTruncated:
      return "Unexpected EOF in ZIP File";
    case ZipProblem::kDamaged:
      return "Error in ZIP File";
    case ZipProblem::kBadMember:
      return "Error in ZIP File: " + member + " is damaged (wrong size or CRC)";
    case ZipProblem::kEncrypted:
      return "The packet is password-protected";
    case ZipProblem::kUnsupportedMethod:
      return "The packet uses a method this program cannot unpack";
    case ZipProblem::kMemberTooLarge:
      return "Not unpacked: " + member + " would be larger than " + Megabytes(limits.most_member_bytes);
    case ZipProblem::kTotalTooLarge:
      return "Not unpacked: the packet would be larger than " + Megabytes(limits.most_total_bytes);
    case ZipProblem::kTooManyMembers:
      return "Not unpacked: the packet holds more than " + std::to_string(limits.most_members) + " files";
    case ZipProblem::kCannotWrite:
      if (result.write_result.disk_full()) return "Work Disk is full";
      return "The work directory refused " + member;
  }
  return "Error in ZIP File";
}
