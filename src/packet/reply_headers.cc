/*
 * Keeps extended header values for replies in a sidecar, BbsId + ".HDR", keyed by where each reply
 * header starts in the reply file, and moves the file HEADERS.DAT between uses. NoteReplyHeader
 * adds one entry by rewriting the whole sidecar atomically, and NotedReplyHeaders reads it back.
 * SqueezedReplyHeaders carries the entries over to the offsets a squeeze gave. While replies are
 * packed, ReplyHeadersDatForPacking puts the mail packet's HEADERS.DAT aside as HEADERS.QP$ and
 * writes its own, then removes it and restores the held file when destroyed.
 */
#include "packet/reply_headers.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "packet/qwk_header.h"
#include "platform/dos_files.h"
#include "platform/file_writes.h"

namespace fs = std::filesystem;

namespace {

constexpr char kHeadersDat[] = "HEADERS.DAT";
// Where the mail packet's HEADERS.DAT waits while the name is in other use.
constexpr char kHeldName[] = "HEADERS.QP$";

// Any error in the check counts as no file.
bool Exists(const std::string& name) {
  std::error_code error;
  return fs::is_regular_file(ResolveFileName(name), error);
}

// False when the header block at `at` runs past the squeezed bytes; otherwise each of To, From and
// Subject must fit its field at that header.
bool Fits(const ExtendedHeader& values, const std::string& bytes, std::uint32_t at) {
  if (std::uint64_t{at} + kBlockSize > bytes.size()) return false;
  const auto* header = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
  auto field = [header](int offset) { return std::string(reinterpret_cast<const char*>(header) + offset, qwk::kNameWidth); };
  // A UTF-8 value stands beside a code page 437 field that cannot begin it.
  if (values.utf8) return true;
  return ExtendedValueFits(values.to, field(qwk::kTo)) && ExtendedValueFits(values.from, field(qwk::kFrom)) &&
         ExtendedValueFits(values.subject, field(qwk::kSubject));
}

// A failed rename is ignored.
void Rename(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(from, to, error);
}

}  // namespace

std::string ReplyHeadersFileName(const std::string& bbs_id) { return bbs_id + ".HDR"; }

bool PacketCarriesHeadersDat() { return Exists(kHeadersDat); }

bool BoardReadsReplyHeaders(const std::string& bbs_id) {
  return PacketCarriesHeadersDat() || Exists(ReplyHeadersFileName(bbs_id));
}

// The existing sidecar bytes plus the new entry are written back as one file, so each note
// rewrites all the earlier ones.
bool NoteReplyHeader(const std::string& bbs_id, std::uint32_t offset, const ExtendedHeader& values) {
  const std::string path = ResolveFileName(ReplyHeadersFileName(bbs_id));
  std::string bytes;
  ReadWholeFile(path, bytes);
  return WriteFileAtomically(path, bytes + HeadersDatText({{offset, values}})).ok();
}

// A sidecar that cannot be opened gives an empty map.
std::map<std::uint32_t, ExtendedHeader> NotedReplyHeaders(const std::string& bbs_id) {
  std::ifstream file(ResolveFileName(ReplyHeadersFileName(bbs_id)), std::ios::binary);
  if (!file) return {};
  return ReadHeadersDat(file);
}

// Only offsets listed in `moved` survive: a noted header with no move is dropped, and so is one
// whose values no longer fit the header now at `after`.
std::map<std::uint32_t, ExtendedHeader> SqueezedReplyHeaders(const std::map<std::uint32_t, ExtendedHeader>& noted,
                                                             const SqueezedReplies& squeezed) {
  std::map<std::uint32_t, ExtendedHeader> kept;
  for (const auto& [before, after] : squeezed.moved) {
    const auto found = noted.find(before);
    if (found != noted.end() && Fits(found->second, squeezed.bytes, after)) kept.emplace(after, found->second);
  }
  return kept;
}

// When the mail packet's file cannot be renamed aside, nothing is written and the remembered name
// is cleared, so the destructor leaves that file alone.
ReplyHeadersDatForPacking::ReplyHeadersDatForPacking(const std::map<std::uint32_t, ExtendedHeader>& headers) {
  if (Exists(kHeadersDat)) {
    mail_packet_file_ = ResolveFileName(kHeadersDat);
    if (!RenameFile(mail_packet_file_, kHeldName).ok()) {
      mail_packet_file_.clear();
      return;
    }
  }
  written_ = WriteFileAtomically(kHeadersDat, HeadersDatText(headers)).ok();
}

// Removes HEADERS.DAT only if this object wrote it, then puts the held file back under the name it
// had.
ReplyHeadersDatForPacking::~ReplyHeadersDatForPacking() {
  std::error_code error;
  if (written_) fs::remove(kHeadersDat, error);
  if (!mail_packet_file_.empty()) Rename(kHeldName, mail_packet_file_);
}

// A held file left from before is removed first so the rename has a free name.
void HoldMailPacketHeadersDat() {
  std::error_code error;
  fs::remove(kHeldName, error);
  if (Exists(kHeadersDat)) Rename(ResolveFileName(kHeadersDat), kHeldName);
}

void TakeReplyPacketHeadersDat(const std::string& bbs_id) {
  std::error_code error;
  // The reply file is now the reply packet's: a sidecar that came with the
  // mail packet describes another one.
  if (Exists(kHeadersDat)) {
    Rename(ResolveFileName(kHeadersDat), ReplyHeadersFileName(bbs_id));
  } else {
    fs::remove(ResolveFileName(ReplyHeadersFileName(bbs_id)), error);
  }
  // The mail packet's file held aside comes back as HEADERS.DAT.
  if (fs::is_regular_file(kHeldName, error)) Rename(kHeldName, kHeadersDat);
}
