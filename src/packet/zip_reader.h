// Reads ZIP archives in-process (with zlib): lists the central directory
// and extracts the members flat into a directory, the way the default
// extract command ("unzip -o -j -qq") did, but with every limit a packet
// from a remote board needs. Used by the work directory for mail packets
// and old reply packets when the user kept the default extract command,
// and by the fuzz target; it draws nothing and never ends the run: it
// returns what went wrong, and the caller tells the user.
//
// What an archive can never do here:
//  - put a file anywhere but in the directory: only the part of a name
//    after its last '/' or '\' is used, and only when a DOS file could bear
//    it (no "..", no control byte, no leading "-"); other members are not
//    written and are named in the result;
//  - make or follow a link: a member stored as a link (or any special
//    file) is never created, a file is only ever created anew (an old entry
//    of that name is removed first, a link as the link itself), never
//    written through what stands there;
//  - run the disk or memory full: the central directory is checked before
//    anything is written (member count, declared sizes against the limits,
//    methods, encryption), and inflating stops at a member's declared size;
//    memory stays at a few buffers whatever the archive holds.
// Stored and deflated members, data descriptors and zip64 records are
// read; an encrypted member refuses the whole archive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io_result.h"

struct ZipLimits {
  std::uint64_t most_member_bytes = std::uint64_t{256} << 20;
  std::uint64_t most_total_bytes = std::uint64_t{512} << 20;
  // Enough for an index of every conference number a board can have.
  std::uint64_t most_members = 70000;
};

enum class ZipProblem {
  kNone,
  kCannotRead,         // the archive file cannot be opened or mapped
  kNotZip,             // no end-of-central-directory record
  kTruncated,          // the archive ends inside a record or a member's data
  kDamaged,            // records that contradict each other or lie outside the archive
  kBadMember,          // a member's data: deflate errors, wrong size or CRC
  kEncrypted,          // a member needs a password
  kUnsupportedMethod,  // neither stored nor deflated
  kMemberTooLarge,     // a member would unpack to more than the limit
  kTotalTooLarge,      // all members together would
  kTooManyMembers,
  kCannotWrite,        // the directory refused a file (a full disk, a directory of that name)
};

struct ZipMember {
  std::string stored_name;  // as the archive holds it
  std::string plain_name;   // the part after the last '/' or '\'; empty for a directory
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dos_time = 0;
  std::uint16_t dos_date = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_header_offset = 0;
  bool special = false;  // a link, device or pipe made on Unix: never created
};

struct ZipResult {
  ZipProblem problem = ZipProblem::kNone;
  std::string member;  // the stored name of the member the problem is about
  IoResult write_result;  // why, for kCannotWrite
  // Members not written because their plain name is no safe DOS name.
  std::vector<std::string> refused_names;
};

// Reads the central directory of `archive` into `members` and checks it
// against the limits (count, declared sizes, methods, encryption).
ZipResult ListZip(std::string_view archive, const ZipLimits& limits, std::vector<ZipMember>& members);

// Where a listed member's compressed data lies in `archive`; false when
// its local header is damaged or its data runs past the end.
bool MemberData(std::string_view archive, const ZipMember& member, std::string_view& data);

// Members an extraction keeps in memory instead of writing them: `wanted`
// is asked with each safe member's plain name and size, and the members it
// takes end in `kept` (plain name, bytes, in the archive's order), checked
// as a written member is; what stood under such a name in the directory is
// removed, as a written member would have replaced it.
struct MembersInMemory {
  std::function<bool(const std::string& plain_name, std::uint64_t size)> wanted;
  std::vector<std::pair<std::string, std::string>> kept;
};

// Extracts every regular member of `archive` into the directory `dir_fd`
// under its plain name, in the archive's order (a later member of the same
// name replaces an earlier one), or into `in_memory` when it wants the
// member. Nothing is written when the central directory fails its checks;
// a damaged member stops the extraction there.
ZipResult ExtractZip(std::string_view archive, int dir_fd, const ZipLimits& limits = {},
                     MembersInMemory* in_memory = nullptr);

// The same for an archive file, read through a memory map, into the
// directory `dir` ("." for the current one).
ZipResult ExtractZipFile(const std::string& path, const std::string& dir, const ZipLimits& limits = {},
                         MembersInMemory* in_memory = nullptr);

// What went wrong, as a sentence for the user (no line breaks), e.g.
// "The packet is password-protected"; empty for kNone.
std::string ZipProblemText(const ZipResult& result, const ZipLimits& limits = {});
