#include "packet/unsent_replies.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "packet/kept_copies.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "packet/reply_headers.h"
#include "packet/reply_recovery.h"
#include "platform/dos_files.h"
#include "platform/file_writes.h"
#include "ui/boxes.h"

namespace fs = std::filesystem;

namespace {

constexpr char kMarkerExtension[] = ".PKD";
constexpr char kStalePacketExtension[] = ".$$$";
constexpr char kUnpackingMarker[] = "UNPACK.PKD";
constexpr char kHeadersSidecarExtension[] = ".HDR";

std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string Fingerprint(std::string_view bytes) {
  return std::to_string(bytes.size()) + " " + std::to_string(Checksum(bytes)) + "\n";
}

std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

std::string MarkerName(const std::string& reply_file_name) { return Stem(reply_file_name) + kMarkerExtension; }

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
        std::toupper(static_cast<unsigned char>(end[i]))) {
      return false;
    }
  }
  return true;
}

// The plain files of a directory whose names end so (in any case) and
// whose stems are plain names; a link is never followed.
std::vector<std::string> FilesEndingIn(const std::string& dir, std::string_view end) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.empty() ? "." : dir, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.symlink_status(error).type() != fs::file_type::regular) continue;
    if (EndsWithNoCase(name, end) && name.size() > end.size() && IsPlainFileName(Stem(name))) names.push_back(name);
  }
  return names;
}

bool MarkedAsStored(const std::string& reply_file_name, std::string_view bytes) {
  std::string marker;
  return ReadWholeFile(ResolveFileName(MarkerName(reply_file_name)), marker).ok() && marker == Fingerprint(bytes);
}

// What one keeping run did, for the user.
struct Kept {
  std::vector<std::string> places;
  std::string text_place;  // where the text of a message being written went
  std::string failed;      // the file that could not be kept, with why
};

// The long values noted for a kept reply file travel beside it, as
// "<kept name>.HDR" (a name the kept reply files' numbering never takes).
std::string KeptHeadersName(const std::string& kept_path) { return kept_path + kHeadersSidecarExtension; }

// Keeps the noted long values of the work directory's reply file beside
// its kept copy; an I/O error when they could not be written.
Status KeepNotedHeaders(const std::string& stem, const std::string& place) {
  std::string noted;
  if (!ReadWholeFile(ResolveFileName(ReplyHeadersFileName(stem)), noted).ok() || noted.empty()) return Status::Ok();
  const std::string path = KeptHeadersName(place);
  return Status::FromIo(path, WriteFileAtomically(path, noted));
}

void KeepWorkReplyFile(const Program& program, const std::string& name, Kept& kept) {
  std::string bytes;
  if (!ReadWholeFile(name, bytes).ok() || MarkedAsStored(name, bytes)) return;
  if (ScanReplyFile(bytes).active.empty()) return;
  const KeptCopy copy = KeepBytesOutsideWorkDir(program, bytes, UnsentRepliesName(Stem(name)));
  const Status status = copy.status.ok() ? KeepNotedHeaders(Stem(name), copy.path) : copy.status;
  if (!status.ok()) {
    kept.failed = program.WorkDir + "/" + name + " (" + std::strerror(status.error_number()) + ")";
    return;
  }
  std::error_code ignored;
  fs::remove(name, ignored);
  kept.places.push_back(copy.path);
}

// A packet a build left under its temporary name holds the replies of its
// reply file; it is kept, never reused or deleted.
void KeepStalePacket(const Program& program, const std::string& name, Kept& kept) {
  const std::string path = program.config.ReplyDir + name;
  std::string bytes;
  std::error_code ignored;
  if (!ReadWholeFile(path, bytes).ok()) return;
  if (!bytes.empty()) {
    const KeptCopy copy = KeepBytesOutsideWorkDir(program, bytes, UnsentPacketName(Stem(name)));
    if (!copy.status.ok()) return;  // it stays where it is; a build uses a name of its own
    kept.places.push_back(copy.path);
  }
  fs::remove(path, ignored);
}


// The editor's file of a message being written when the run ended: the
// editor may have saved the user's text there before the reader could add
// it to the reply file. Kept as "<BBSID>.TXT.UNSAVED" (the board's name
// from its reply file), beside what an earlier unsaved text left there.
void KeepUnsavedText(const Program& program, const std::string& board, Kept& kept) {
  const std::string& name = program.config.MessageFileName;
  std::string bytes;
  if (!IsPlainFileName(name) || !ReadWholeFile(name, bytes).ok()) return;
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return;
  const std::string copy = KeepCopyOutsideWorkDir(program, name, UnsavedTextName(board), EarlierCopy::kKeep);
  if (copy.empty()) {
    kept.failed = program.WorkDir + "/" + name;
    return;
  }
  std::error_code ignored;
  fs::remove(name, ignored);
  kept.text_place = copy;
}

void Tell(Program& program, const Kept& kept) {
  if (!kept.text_place.empty()) {
    ShowWarningText(program, "The text of a message being written when the reader ended is kept in " +
                                 kept.text_place + ".");
  }
  if (!kept.places.empty()) {
    std::string places;
    for (const std::string& place : kept.places) places += (places.empty() ? "" : ", ") + place;
    ShowWarningText(program, "Replies that were never sent are kept in " + places +
                                 ". Opening the board's packet again offers to bring them back.");
  }
  if (!kept.failed.empty()) {
    ShowWarningText(program, "Unsent replies in " + kept.failed +
                                 " could not be kept elsewhere; the work directory is left as it is.");
  }
}

// The kept reply files of a board, wherever copies are kept.
std::vector<std::string> KeptReplyFiles(const Program& program, const std::string& bbs_id) {
  const std::string base = UnsentRepliesName(bbs_id);
  std::vector<std::string> paths;
  std::set<fs::path> seen;
  for (const std::string& dir : KeptCopyDirs(program)) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(dir, error);
    if (error || !seen.insert(canonical).second) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
      const std::string name = entry.path().filename().string();
      const bool numbered = name.size() > base.size() + 1 && name.compare(0, base.size() + 1, base + ".") == 0 &&
                            name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos;
      if ((name == base || numbered) && entry.symlink_status(error).type() == fs::file_type::regular) {
        paths.push_back(dir + name);
      }
    }
  }
  return paths;
}

// The long values kept beside a kept reply file, read as HEADERS.DAT is.
std::map<std::uint32_t, ExtendedHeader> KeptNotedHeaders(const std::string& kept_path) {
  std::string bytes;
  if (!ReadWholeFile(KeptHeadersName(kept_path), bytes).ok()) return {};
  return ParseHeadersDat(bytes);
}

// A message as it is compared: killed or not, the same reply.
std::string AsActive(std::string_view bytes, const ReplySpan& span) {
  std::string message(bytes.substr(span.offset, span.length));
  message[qwk::kActive] = static_cast<char>(qwk::kActiveFlag);
  return message;
}

}  // namespace

std::string UnsentRepliesName(const std::string& bbs_id) { return bbs_id + ".MSG.UNSENT"; }

std::string UnsentPacketName(const std::string& bbs_id) { return bbs_id + ".REP.UNSENT"; }

void NoteRepliesStored(const std::string& reply_file_name) {
  std::string bytes;
  if (!ReadWholeFile(ResolveFileName(reply_file_name), bytes).ok()) return;
  // A marker that cannot be written leaves the replies counted as unsent:
  // at worst they are kept twice.
  WriteFileAtomically(MarkerName(reply_file_name), Fingerprint(bytes));
}

void NoteUnpackingStarts() { WriteFileAtomically(kUnpackingMarker, "unpacking\n").ok(); }

void NoteAllRepliesStored() {
  for (const std::string& name : FilesEndingIn(".", ".MSG")) NoteRepliesStored(name);
  std::error_code ignored;
  fs::remove(kUnpackingMarker, ignored);
}

// A reply file left because it is stored keeps its marker, so that looking
// again before the erase (the start of a run, then the opening of a packet)
// still knows it is stored.
void RemoveMarkersOfGoneFiles() {
  std::set<std::string> present;
  for (const std::string& name : FilesEndingIn(".", ".MSG")) present.insert(Stem(name));
  std::error_code ignored;
  for (const std::string& name : FilesEndingIn(".", kMarkerExtension)) {
    if (name == kUnpackingMarker || !present.contains(Stem(name))) fs::remove(name, ignored);
  }
}

bool KeepUnsentReplies(Program& program) {
  Kept kept;
  std::error_code error;
  const bool unpacking = fs::exists(kUnpackingMarker, error);
  const std::vector<std::string> reply_files = unpacking ? std::vector<std::string>{} : FilesEndingIn(".", ".MSG");
  for (const std::string& name : reply_files) {
    KeepWorkReplyFile(program, name, kept);
    if (!kept.failed.empty()) break;
  }
  if (!unpacking && kept.failed.empty()) {
    const std::string& text_file = program.config.MessageFileName;
    KeepUnsavedText(program, reply_files.empty() ? Stem(text_file) : Stem(reply_files.front()), kept);
  }
  if (kept.failed.empty()) {
    for (const std::string& name : FilesEndingIn(program.config.ReplyDir, kStalePacketExtension)) {
      KeepStalePacket(program, name, kept);
    }
    RemoveMarkersOfGoneFiles();
  }
  Tell(program, kept);
  return kept.failed.empty();
}

void OfferUnsentReplies(Program& program, const std::string& bbs_id) {
  if (!IsPlainFileName(bbs_id)) return;
  const std::vector<std::string> kept_files = KeptReplyFiles(program, bbs_id);
  if (kept_files.empty()) return;
  const std::string reply_path = ResolveFileName(ReplyFileName(bbs_id));
  std::string current;
  if (!ReadWholeFile(reply_path, current).ok()) return;
  std::set<std::string> present;
  for (const ReplySpan& span : ScanReplyFile(current).active) present.insert(AsActive(current, span));

  std::string missing;
  // The noted long values of the replies brought back, by where each
  // begins in `missing`.
  std::map<std::uint32_t, ExtendedHeader> missing_headers;
  for (const std::string& path : kept_files) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes).ok()) return;  // unreadable now: left for another time
    const std::map<std::uint32_t, ExtendedHeader> noted = KeptNotedHeaders(path);
    for (const ReplySpan& span : ScanReplyFile(bytes).active) {
      std::string message = AsActive(bytes, span);
      if (!present.insert(message).second) continue;
      const auto found = noted.find(static_cast<std::uint32_t>(span.offset));
      if (found != noted.end()) missing_headers.emplace(static_cast<std::uint32_t>(missing.size()), found->second);
      missing += message;
    }
  }
  if (!missing.empty()) {
    if (AskQuestion(program, Question::kBringBackUnsent) != 1) return;
    // Only whole messages follow: a torn tail would hide them from the walk.
    std::error_code error;
    Status written = CutTornReplyTail(reply_path);
    if (written.ok()) written = Status::FromIo(reply_path, AppendToFile(reply_path, missing));
    if (written.ok()) written = Status::FromIo(reply_path, SyncFile(reply_path));
    if (!written.ok()) {
      ShowFileError(program, "Unable to bring the replies back", written);
      return;
    }
    const std::uint64_t start = fs::file_size(reply_path, error) - missing.size();
    for (const auto& [at, values] : missing_headers) {
      NoteReplyHeader(bbs_id, static_cast<std::uint32_t>(start + at), values);
    }
  }
  std::error_code ignored;
  for (const std::string& path : kept_files) {
    fs::remove(path, ignored);
    fs::remove(KeptHeadersName(path), ignored);
  }
}
