// Building the reply packet and bringing the mail packet up to date. Every
// archiver command gets the names of existing files of the work directory
// (matched without regard to case, each shell-quoted), never a pattern for
// the shell to expand: a packet's files may be named in lower case, and a
// pattern that matches nothing would make the archiver fail. Each name is
// written as a path ("./-X.NDX") that the archiver cannot take for an
// option, and a name no DOS file could bear is never handed over. While
// the ZIP add command is the default one, the archive is written
// in-process instead, with the same files.
#include "packet/reply_packet.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "exec/command_runner.h"
#include "exec/swap_kit.h"
#include "packet/indexes.h"
#include "packet/kept_copies.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "packet/reply_headers.h"
#include "packet/reply_squeeze.h"
#include "packet/unsent_replies.h"
#include "packet/zip_writer.h"
#include "platform/dos_files.h"
#include "platform/fault_injection.h"
#include "platform/file_writes.h"
#include "platform/safe_names.h"
#include "ui/boxes.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNoArchiveLeft = -3;  // the packer said 0 but left no archive

std::string AddPrefix(const Program& program) {
  return program.ArchiveType == kArchiveArc ? program.config.ArcAdd : program.config.ZipAdd;
}

// The files of the work directory that match the patterns, as named on
// disk, each once, in the order of the patterns.
std::vector<std::string> WorkFilesMatching(const std::vector<std::string>& patterns) {
  std::vector<std::string> names;
  for (const std::string& pattern : patterns) {
    std::vector<DosFileEntry> found = FindFiles(pattern);
    std::sort(found.begin(), found.end(), [](const DosFileEntry& a, const DosFileEntry& b) { return a.name < b.name; });
    for (const DosFileEntry& entry : found) {
      if (!IsSafeDosName(entry.name)) continue;
      if (std::find(names.begin(), names.end(), entry.name) == names.end()) names.push_back(entry.name);
    }
  }
  return names;
}

bool IsNonEmptyFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
}

// zip builds the new archive in a temporary file "ziXXXXXX" beside it and
// renames it at the end; one that is stopped or fails on the way may leave
// that file. The files of that form that were not there before the
// archiver ran go again after a failure.
class PackerTempSweep {
 public:
  explicit PackerTempSweep(const std::string& archive)
      : dir_(fs::path(archive).parent_path()), before_(PackerTempFiles()) {}
  void RemoveNewOnes() const {
    std::error_code error;
    for (const fs::path& path : PackerTempFiles()) {
      if (std::find(before_.begin(), before_.end(), path) == before_.end()) fs::remove(path, error);
    }
  }

 private:
  std::vector<fs::path> PackerTempFiles() const {
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.empty() ? "." : dir_, error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() == 8 && name.starts_with("zi") && entry.is_regular_file(error)) found.push_back(entry.path());
    }
    return found;
  }

  fs::path dir_;
  std::vector<fs::path> before_;
};

// The default add command's job done in-process, with the zip packer's
// result codes (12: nothing to add).
int AddToZipInProcess(const std::string& archive, const std::vector<std::string>& names,
                      const std::vector<ZipAddedBytes>& in_memory) {
  constexpr int kNothingToAdd = 12;
  if (names.empty() && in_memory.empty()) return kNothingToAdd;
  return AddFilesToZip(archive, names, in_memory).code;
}

// True when files are added to the packets in-process (the default add
// command of a ZIP packet): then members may come from memory too.
bool AddsInProcess(const Program& program) {
  return program.ArchiveType != kArchiveArc && IsDefaultCommand(program.config.ZipAdd, kDefaultZipAdd);
}

// The archiver's result: 0 only when it said so and the archive is there;
// a status that ends the run when a "!" line's swapper failed. Members from
// memory are given only when the files are added in-process.
CommandResult AddToArchive(Program& program, const std::string& archive, const std::vector<std::string>& names,
                           const std::vector<ZipAddedBytes>& in_memory = {}) {
  if (AddsInProcess(program)) {
    const int result = AddToZipInProcess(archive, names, in_memory);
    if (result != 0) return {result, Status::Ok()};
    return {IsNonEmptyFile(archive) ? 0 : kNoArchiveLeft, Status::Ok()};
  }
  std::string command = AddPrefix(program) + " " + ShellQuote(ArgumentPath(archive));
  for (const std::string& name : names) command += " " + ShellQuote(ArgumentPath(name));
  // The archiver's output stays off the screen; when it fails, what it
  // said is shown after the run.
  const PackerTempSweep sweep(archive);
  std::string output;
  const CommandResult run = RunArchiverCommand(CommandPartsOf(program), command, output);
  if (!run.status.ok()) return run;
  if (run.code != 0) {
    sweep.RemoveNewOnes();
    KeepArchiverOutput(program.terminal, output);
    return run;
  }
  return {IsNonEmptyFile(archive) ? 0 : kNoArchiveLeft, Status::Ok()};
}

// The code that ends the run after a failed archiver: it keeps the work
// directory.
ExitCode ArchiverExitCode(const Program& program) {
  return program.ArchiveType == kArchiveArc ? ExitCode::kArchiveFailed : ExitCode::kStopped;
}

// The archiver's own message (the packer's table for ZIP), and the status
// that ends the run with the code that keeps the work directory.
Status EndForArchiver(Program& program, const std::string& archive, int result) {
  const bool arc = program.ArchiveType == kArchiveArc;
  ArchiverMessage message;
  if (result == kNoArchiveLeft || result == 0) {
    message = {"\r\n The archiver said nothing failed but left no packet ", 53};
  } else {
    message = arc ? ArchiverStopMessage(result) : ZipAddMessage(result);
  }
  // ARC tells nothing but its status: what it said is kept for after the run.
  if (!message.text.empty()) ShowWarning(program, 2, message.width, message.text);
  return Status::BadData(archive).EndsRun(ArchiverExitCode(program));
}

// Adds files of the work directory to the mail packet; nothing to add runs
// nothing. A failure ends the run (the reply packet is already safe).
Status UpdateMailPacket(Program& program, const std::string& packet, const std::vector<std::string>& names,
                        const std::vector<ZipAddedBytes>& in_memory) {
  if (names.empty() && in_memory.empty()) return Status::Ok();
  const CommandResult added = AddToArchive(program, packet, names, in_memory);
  if (!added.status.ok()) return added.status;
  if (added.code != 0) return EndForArchiver(program, packet, added.code);
  return Status::Ok();
}

// A copy of the reply file outside the work directory, which the next
// start would empty: beside the reply packet, else in the start directory,
// never over another copy. Returns where it went, or an empty text when it
// could not be written.
std::string KeepReplyFileCopy(const Program& program, const std::string& bbs_id) {
  return KeepCopyOutsideWorkDir(program, ReplyFileName(bbs_id), UnsentRepliesName(bbs_id));
}

void TellWhereRepliesAre(Program& program, const std::string& kept, const std::string& bbs_id) {
  std::string where = kept.empty() ? program.WorkDir + "/" + ReplyFileName(bbs_id) : kept;
  const std::size_t room = kWarningWidest - 2;
  if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
  const std::string first = " Reply packet not built. Your replies are kept in";
  const std::string text = "\r\n" + first + "\r\n " + where + " ";
  const int width = static_cast<int>(std::max(first.size() + 1, where.size() + 2));
  ShowWarning(program, 3, std::min(width, kWarningWidest), text);
}

// The reply packet could not be built: the old one and the reply file are
// as they were; the user learns where his replies are, and the run ends
// with a code that keeps the work directory.
Status EndKeepingReplies(Program& program, const std::string& bbs_id, int result) {
  TellWhereRepliesAre(program, KeepReplyFileCopy(program, bbs_id), bbs_id);
  return EndForArchiver(program, ReplyPacketPath(program.config, bbs_id), result);
}

// A file of the reply packet could not be written (a full disk, a
// read-only reply directory): the old packet and the reply file are as
// they were; the user learns why and where his replies are, and the run
// ends with a code that keeps the work directory. FAILURE says why.
Status EndForFileError(Program& program, const std::string& bbs_id, const std::string& what, const Status& failure) {
  TellWhereRepliesAre(program, KeepReplyFileCopy(program, bbs_id), bbs_id);
  ShowFileError(program, what, failure);
  return Status::IoError(ReplyPacketPath(program.config, bbs_id), failure.error_number())
      .EndsRun(ArchiverExitCode(program));
}

// The old reply packet goes to the backup name, replacing an older backup
// only once the copy is whole. An I/O error when it could not.
Status CopyToBackup(const Program& program, const std::string& bbs_id, const std::string& old_packet) {
  std::string bytes;
  if (const IoResult read = ReadWholeFile(old_packet, bytes); !read.ok()) return Status::FromIo(old_packet, read);
  const std::string backup = ReplyPacketBackupPath(program.config, bbs_id);
  return Status::FromIo(backup, WriteFileAtomically(backup, bytes));
}

// An old reply packet that was not unpacked into this run holds replies
// the new one lacks: before it is replaced it is kept under a name that
// never replaces another file, and the user is told. An I/O error when it
// could not be kept.
Status KeepOldPacketNotCarried(Program& program, const std::string& bbs_id, const std::string& old_packet) {
  std::string bytes;
  if (const IoResult read = ReadWholeFile(old_packet, bytes); !read.ok()) return Status::FromIo(old_packet, read);
  const KeptCopy kept = KeepBytesOutsideWorkDir(program, bytes, UnsentPacketName(bbs_id));
  if (!kept.status.ok()) return kept.status;
  ShowWarningText(program, "The old reply packet was not unpacked in this run, so the new one lacks its replies. "
                           "It is kept as " + kept.path + "; rename it to " + bbs_id + ".REP to send it.");
  return Status::Ok();
}

// The finished packet under its temporary name takes the place of the old
// one, on disk for good: the old one is copied to the backup name first
// (and kept apart when its replies are not in the new one).
Status PutPacketInPlace(Program& program, const std::string& bbs_id, const std::string& temp, bool old_exists) {
  const std::string packet = ReplyPacketPath(program.config, bbs_id);
  if (old_exists && !program.OldRepliesUnpacked) {
    if (const Status kept = KeepOldPacketNotCarried(program, bbs_id, packet); !kept.ok()) return kept;
  }
  if (old_exists) {
    if (const Status backup = CopyToBackup(program, bbs_id, packet); !backup.ok()) return backup;
  }
  ReachStep(ReplyStep::kBackupWritten);
  Status placed = Status::FromIo(temp, SyncFile(temp));
  if (placed.ok()) placed = Status::FromIo(packet, RenameFile(temp, packet));
  if (placed.ok()) placed = Status::FromIo(packet, SyncFolderOf(packet));
  if (!placed.ok()) return placed;
  ReachStep(ReplyStep::kReplyPacketRenamed);
  NoteRepliesStored(ReplyFileName(bbs_id));
  return Status::Ok();
}

// The reply file into the new packet, with the HEADERS.DAT of its
// replies for a board that reads one (the sidecar's keys moved to where
// the squeeze left each reply, and the sidecar rewritten so, for the mail
// packet and the next opening).
CommandResult AddReplies(Program& program, const std::string& temp, const std::string& bbs_id, const SqueezedReplies& squeezed) {
  std::vector<std::string> names = WorkFilesMatching({ReplyFileName(bbs_id)});
  if (!FileExists(ReplyHeadersFileName(bbs_id))) return AddToArchive(program, temp, names);
  const std::map<std::uint32_t, ExtendedHeader> headers = SqueezedReplyHeaders(NotedReplyHeaders(bbs_id), squeezed);
  WriteFileAtomically(ResolveFileName(ReplyHeadersFileName(bbs_id)), HeadersDatText(headers));
  if (headers.empty()) return AddToArchive(program, temp, names);
  const ReplyHeadersDatForPacking packed(headers);
  if (packed.written()) names.push_back("HEADERS.DAT");
  return AddToArchive(program, temp, names);
}

// Steps 6 and 7 of the end of a packet: the reply file and the pointer
// file into a new reply packet that replaces the old one. `told` gets what
// the user is told of it ("" when none was written).
Status WriteReplyPacket(Program& program, const std::string& bbs_id, const SqueezedReplies& squeezed,
                        std::string& told) {
  told.clear();
  const bool has_replies = squeezed.bytes.size() > static_cast<std::size_t>(kBlockSize);
  // Only a packet whose replies were all in this run can be withdrawn for
  // having none left.
  const bool withdraw = !has_replies && squeezed.killed > 0 && program.OldRepliesUnpacked;
  const std::string packet = ReplyPacketPath(program.config, bbs_id);
  std::error_code error;
  const bool old_exists = fs::is_regular_file(packet, error);

  std::vector<std::string> pointer_file;
  if (program.PointerFileWritten) pointer_file = WorkFilesMatching({bbs_id + ".PNT"});
  program.PointerFileWritten = false;

  if (!has_replies && pointer_file.empty()) {
    if (withdraw && old_exists) {
      // Every reply it carried was killed: it must not travel again.
      CopyToBackup(program, bbs_id, packet);
      fs::remove(packet, error);
    }
    return Status::Ok();
  }

  const std::string temp = program.config.ReplyDir + bbs_id + ".$$$";
  fs::remove(temp, error);
  // Without a reply to pack, the pointer file joins what the old packet
  // carries (unless that was withdrawn).
  if (!has_replies && !withdraw && old_exists) fs::copy_file(packet, temp, error);

  CommandResult added;
  ReachStep(ReplyStep::kArchiverStarting);
  if (has_replies) added = AddReplies(program, temp, bbs_id, squeezed);
  if (added.status.ok() && added.code == 0 && !pointer_file.empty()) added = AddToArchive(program, temp, pointer_file);
  if (!added.status.ok()) return added.status;
  if (added.code != 0) {
    fs::remove(temp, error);
    return EndKeepingReplies(program, bbs_id, added.code);
  }
  ReachStep(ReplyStep::kPacketBuilt);
  // The old packet is never replaced without its backup.
  if (const Status placed = PutPacketInPlace(program, bbs_id, temp, old_exists); !placed.ok()) {
    fs::remove(temp, error);
    return EndForFileError(program, bbs_id, "Unable to write the reply packet", placed);
  }
  told = "Reply packet " + packet + ": " + std::to_string(squeezed.kept) + (squeezed.kept == 1 ? " reply" : " replies");
  return Status::Ok();
}

std::string MailPacketPath(const Program& program, const std::string& packet_name) {
  return ResolveFileName(program.config.PacketDir + packet_name + ".QWK");
}

bool Wanted(Program& program, int setting, Question question) {
  return setting == 1 || (setting == 2 && AskQuestion(program, question) == 1);
}

void DeleteWorkFile(const std::string& name) {
  std::error_code ignored;
  fs::remove(ResolveFileName(name), ignored);
}

}  // namespace

std::string ReplyPacketPath(const ConfigRecord& config, const std::string& bbs_id) {
  return ResolveFileName(config.ReplyDir + bbs_id + ".REP");
}

std::string ReplyPacketBackupPath(const ConfigRecord& config, const std::string& bbs_id) {
  return ReplyPacketPath(config, bbs_id) + ".BAK";
}

Status BuildReplyPacket(Program& program, const std::string& packet_name, const std::string& bbs_id,
                        std::string& built) {
  built.clear();
  // The board's identifier names files here; one that is not a plain name
  // never reaches a path (the control file reader only lets plain ones in).
  if (!IsPlainFileName(bbs_id)) return Status::Ok();
  ShowStatus(program, "Squeezing out killed replies");
  SqueezedReplies squeezed;
  const Status squeeze = SqueezeReplyFile(ResolveFileName(ReplyFileName(bbs_id)), squeezed);
  if (squeeze.code() == StatusCode::kMissing) return Status::Ok();
  if (!squeeze.ok()) return EndForFileError(program, bbs_id, "Unable to squeeze the reply file", squeeze);
  ReachStep(ReplyStep::kRepliesSqueezed);
  const Status written = WriteReplyPacket(program, bbs_id, squeezed, built);
  if (!written.ok()) return written;

  const std::string messages = ResolveFileName("MESSAGES.DAT");
  const bool have_packet = !packet_name.empty();
  if (!have_packet) {
    DeleteWorkFile("MESSAGES.DAT");
    return Status::Ok();
  }
  // What goes back into the mail packet is gathered first and written in
  // one rewrite of the archive: a changed message file, the place kept
  // (flags, indexes, bookmark) and the replies, as the settings and the
  // answers say.
  std::vector<std::string> update;
  if (program.archive_attributes.IsSet(messages)) update.push_back("MESSAGES.DAT");

  const int replies = program.RepliesConference;
  for (const std::string& name : {IndexFileName(program, replies), FlagFileName(program, replies),
                                  ThreadFileName(program, replies)}) {
    DeleteWorkFile(name);
  }
  std::vector<ZipAddedBytes> in_memory;
  if (Wanted(program, program.config.SavePlace, Question::kSavePlace)) {
    // Every conference keeps a flag file in the packet, and the indexes the
    // reader kept in memory go in with the flags they belong to: straight
    // from memory when the packet is written in-process and the work
    // directory goes anyway, else through files of the work directory.
    if (AddsInProcess(program) && program.EraseWork == 1) {
      for (auto& [name, bytes] : MissingFlagFiles(program)) in_memory.push_back({name, std::move(bytes)});
      for (const std::string& name : program.held_indexes.Names()) {
        in_memory.push_back({name, *program.held_indexes.Find(name)});
      }
    } else {
      WriteMissingFlagFiles(program);
      program.held_indexes.WriteOutAll();
    }
    update.insert(update.end(), {"*.RD", "*.NDX", "BOOKMARK."});
  }
  if (Wanted(program, program.config.RepliesInPacket, Question::kAddReplies)) update.push_back(bbs_id + ".*");
  const Status updated =
      UpdateMailPacket(program, MailPacketPath(program, packet_name), WorkFilesMatching(update), in_memory);
  if (!updated.ok()) return updated;
  DeleteWorkFile("MESSAGES.DAT");
  return Status::Ok();
}
