// The work directory: entering it, emptying it and unpacking the mail
// packet and an old reply packet into it. Erasing is done with
// std::filesystem on the entries of the work directory itself; nothing
// outside it is touched, and a symbolic link is removed as a link. A ZIP
// packet is read in-process while the extract command is the default one;
// ARC packets and an extract command of the user's own run the archiver.
#include "packet/work_dir.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "core/config.h"
#include "core/file_places.h"
#include "exec/command_runner.h"
#include "exec/swap_kit.h"
#include "packet/program.h"
#include "packet/reply_headers.h"
#include "packet/unsent_replies.h"
#include "packet/zip_reader.h"
#include "platform/dos_files.h"
#include "platform/safe_names.h"
#include "ui/boxes.h"

namespace fs = std::filesystem;

namespace {

constexpr int kArcMarker = 0x1A;
constexpr int kZipMarker = 0x50;
constexpr int kNoByte = -1;

constexpr std::string_view kEraseList[] = {"*.NDX", "*.RD",  "*.NDX", "BOOKMARK.", "*.PNT",
                                           "*.PTR", "*.MSG", "*.DAT", "BLT*.*",    "QMENU*.*"};

// True for an entry of the work directory that DEL would remove: anything
// but a directory (a link is never followed).
bool IsErasable(const fs::directory_entry& entry) {
  std::error_code error;
  fs::file_type type = entry.symlink_status(error).type();
  return !error && type != fs::file_type::directory && type != fs::file_type::not_found;
}

// Removes the erasable entries of the current directory whose names match
// a DOS pattern; returns how many went.
int EraseMatching(std::string_view pattern) {
  std::vector<fs::path> doomed;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    if (IsErasable(entry) && DosNameMatches(pattern, entry.path().filename().string())) {
      doomed.push_back(entry.path());
    }
  }
  int erased = 0;
  for (const fs::path& path : doomed) {
    if (fs::remove(path, error)) ++erased;
  }
  return erased;
}

bool HoldsAnyFile() {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    if (IsErasable(entry)) return true;
  }
  return false;
}

// A file the control file named: deleted only when it is a plain name,
// matched without regard to case but never as a pattern.
void EraseNamedFile(const std::string& name) {
  if (name.empty() || !IsPlainFileName(name)) return;
  std::string resolved = ResolveFileName(name);
  if (!IsPlainFileName(resolved)) return;
  std::error_code error;
  if (fs::is_directory(fs::symlink_status(resolved, error))) return;
  fs::remove(resolved, error);
}

// The first byte of a file, kNoByte when it is empty; nullopt-like false
// when it cannot be opened.
bool ReadFirstByte(const std::string& path, int& first_byte) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char byte;
  first_byte = in.get(byte) ? static_cast<unsigned char>(byte) : kNoByte;
  return true;
}

std::string ExtractCommand(const std::string& prefix, const std::string& path) {
  return prefix + " " + ShellQuote(ArgumentPath(path));
}

// The symbolic links of a directory and where they point.
std::map<fs::path, fs::path> LinksIn(const fs::path& dir) {
  std::map<fs::path, fs::path> links;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    if (!entry.is_symlink(error)) continue;
    fs::path target = fs::read_symlink(entry.path(), error);
    if (!error) links.emplace(entry.path(), target);
  }
  return links;
}

// unzip restores the symbolic links an archive holds. One left in the work
// directory would lead the program's own writes there (a thread file, a
// flag file, the reply file) to wherever the packet wants, so every link
// an extraction made goes again, also when the archiver fails and the
// run ends; links that were there before belong to the user and stay.
class ExtractedLinkSweep {
 public:
  ExtractedLinkSweep() : dir_(fs::current_path(error_)), before_(LinksIn(dir_)) {}
  ~ExtractedLinkSweep() {
    if (error_) return;
    for (const auto& [path, target] : LinksIn(dir_)) {
      const auto kept = before_.find(path);
      if (kept == before_.end() || kept->second != target) fs::remove(path, error_);
    }
  }
  ExtractedLinkSweep(const ExtractedLinkSweep&) = delete;
  ExtractedLinkSweep& operator=(const ExtractedLinkSweep&) = delete;

 private:
  std::error_code error_;
  fs::path dir_;  // the work directory, where the archiver runs
  std::map<fs::path, fs::path> before_;
};

// Files an archive put in the work directory under a name no DOS file
// could bear, or one beginning with "-", which an archiver would later
// read as its own option when the place is saved ("-TTcd ..;id.NDX" makes
// zip run a command): they are removed, and the user is told, together
// with the members the in-process reader did not write for that reason.
void RemoveUnsafeNames(Program& program, std::vector<std::string> refused = {}) {
  std::vector<fs::path> unsafe;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    if (IsErasable(entry) && !IsSafeDosName(entry.path().filename().string())) unsafe.push_back(entry.path());
  }
  for (const fs::path& path : unsafe) {
    fs::remove(path, error);
    refused.push_back(path.filename().string());
  }
  if (refused.empty()) return;
  std::sort(refused.begin(), refused.end());
  const std::string first = "\"" + PrintableName(refused.front(), 24) + "\"";
  const std::string more = refused.size() > 1 ? " and " + std::to_string(refused.size() - 1) + " more" : "";
  // A row as wide as the box would wrap onto the next: one column spare.
  const std::string line1 = " Removed from the packet: names no DOS file has";
  const std::string line2 = " " + first + more;
  const int width = static_cast<int>(std::max(line1.size(), line2.size())) + 1;
  ShowWarning(program, 3, width, "\r\n" + line1 + "\r\n" + line2);
}

// The default extract command's job done in-process: the packet's files
// flat into the work directory (the current directory), none that could
// steer a path or a later command, within the reader's size limits. A
// packet that cannot be read in full ends the run as a failed unzip did
// (code 7, the work directory kept), with what was wrong.
Status ExtractZipInProcess(Program& program, const std::string& path) {
  HeldIndexes& held = program.held_indexes;
  std::uint64_t taken = 0;
  MembersInMemory indexes;
  indexes.wanted = [&held, &taken](const std::string& name, std::uint64_t size) {
    if (!held.Takes(name, size, taken)) return false;
    taken += size;
    return true;
  };
  ZipResult result = ExtractZipFile(path, ".", {}, &indexes);
  for (auto& [name, bytes] : indexes.kept) held.Hold(name, std::move(bytes));
  if (result.problem == ZipProblem::kCannotRead) return Status::Missing(path).EndsRun(ExitCode::kArchiveFailed);
  if (result.problem != ZipProblem::kNone) {
    ShowWarningText(program, ZipProblemText(result));
    return Status::BadData(path).EndsRun(ExitCode::kStopped);
  }
  RemoveUnsafeNames(program, std::move(result.refused_names));
  return Status::Ok();
}

// Runs an extract command with the archiver the method calls for; its
// output never reaches the screen. ARC says nothing but its status about
// what went wrong (a damaged or truncated archive, one not found), so any
// failure ends the run as a packet that cannot be unpacked (code 8), with
// ARC's own words kept for after the run; only a stop any archiver can
// have (not found, a signal, the time limit) is shown first. ZIP errors
// end the run with their own messages.
Status RunExtract(Program& program, int archive_type, const std::string& command) {
  {
    ExtractedLinkSweep sweep;
    if (archive_type == kArchiveArc) {
      std::string output;
      const CommandResult run = RunArchiverCommand(CommandPartsOf(program), command, output);
      if (!run.status.ok()) return run.status;
      if (run.code != 0) {
        KeepArchiverOutput(program.terminal, output);
        const ArchiverMessage stopped = ArchiverStopMessage(run.code);
        if (!stopped.text.empty()) ShowWarning(program, 2, stopped.width, stopped.text);
        return Status::BadData(command).EndsRun(ExitCode::kArchiveFailed);
      }
    } else {
      const Status extracted = RunZipExtract(CommandPartsOf(program), command);
      if (!extracted.ok()) return extracted;
    }
  }
  RemoveUnsafeNames(program);
  return Status::Ok();
}

std::string PacketPath(const Program& program, const PacketEntry& entry) {
  if (!entry.file_name.empty()) return program.config.PacketDir + entry.file_name;
  return ResolveFileName(program.config.PacketDir + entry.name + ".QWK");
}

bool ShouldUnpackReplies(Program& program, const std::string& reply_path, int packet_index) {
  switch (program.config.UnpackReplies) {
    case 1:
      return true;
    case 2:
      return AskQuestion(program, Question::kUnpackReplies) == 1;
    case 3: {
      // Only the days count: a reply packet of the same day as the mail
      // packet is unpacked whatever the times.
      struct stat info;
      if (stat(reply_path.c_str(), &info) != 0) return false;
      if (packet_index < 0 || packet_index >= static_cast<int>(program.PacketList.size())) return false;
      return DosDateWord(info.st_mtime) >= program.PacketList[packet_index].date;
    }
    default:
      return false;
  }
}

}  // namespace

int ReplaceChar(std::string& text, char from, char to) {
  int replaced = 0;
  for (char& c : text) {
    if (c == from) {
      c = to;
      ++replaced;
    }
  }
  return replaced;
}

Status EraseWorkDir(Program& program) {
  ShowStatus(program, "Erasing files in work directory");
  const Status entered = ChangeToWorkDir(program.WorkDir);
  if (!entered.ok()) return entered;
  // Replies not yet in a packet go somewhere safe first; if they cannot,
  // nothing is erased and the run ends keeping the work directory.
  if (!KeepUnsentReplies(program)) return Status::BadData(program.WorkDir).EndsRun(ExitCode::kStopped);
  if (program.EraseWork != 1) return Status::Ok();

  if (program.config.WipeWork == 1 && HoldsAnyFile()) {
    EraseMatching("*.*");
    return Status::Ok();
  }
  for (std::string_view pattern : kEraseList) EraseMatching(pattern);
  RemoveMarkersOfGoneFiles();
  EraseNamedFile(program.WelcomeFile);
  EraseNamedFile(program.GoodbyeFile);
  EraseNamedFile(program.NewsFile);
  EraseNamedFile("NEWFILES.DAT");

  if (HoldsAnyFile() && AskQuestion(program, Question::kEraseWorkFiles) == 1) EraseMatching("*.*");
  return Status::Ok();
}

Status UnpackPacket(Program& program, int packet_index) {
  program.held_indexes.Clear();
  if (packet_index < 0 || packet_index >= static_cast<int>(program.PacketList.size())) {
    return Status::Missing("the chosen packet").EndsRun(ExitCode::kArchiveFailed);
  }
  std::string path = PacketPath(program, program.PacketList[packet_index]);
  int first_byte = kNoByte;
  if (!ReadFirstByte(path, first_byte)) return Status::Missing(path).EndsRun(ExitCode::kArchiveFailed);

  std::string command;
  if (first_byte == kArcMarker) {
    program.ArchiveType = kArchiveArc;
    command = ExtractCommand(program.config.ArcExtract, path);
  } else if (first_byte == kZipMarker) {
    program.ArchiveType = kArchiveZip;
    if (IsDefaultCommand(program.config.ZipExtract, kDefaultZipExtract)) return ExtractZipInProcess(program, path);
    command = ExtractCommand(program.config.ZipExtract, path);
  } else {
    return Status::BadData(path).EndsRun(ExitCode::kUnknownArchive);
  }
  return RunExtract(program, program.ArchiveType, command);
}

Status UnpackOldReplies(Program& program, int packet_index) {
  // The board's identifier names the file; one that is not a plain name
  // never reaches a path.
  if (!IsPlainFileName(program.BbsId)) return Status::Ok();
  std::string reply_path = ResolveFileName(program.config.ReplyDir + program.BbsId + ".REP");
  std::error_code error;
  if (!fs::is_regular_file(reply_path, error)) return Status::Ok();

  program.console.Clear();
  int first_byte = kNoByte;
  if (!ReadFirstByte(reply_path, first_byte)) return Status::Missing(reply_path).EndsRun(ExitCode::kArchiveFailed);

  std::string prefix;
  if (first_byte == kArcMarker) {
    prefix = program.config.ArcExtract;
  } else if (first_byte == kZipMarker) {
    prefix = program.config.ZipExtract;
  } else {
    // Not an archive this program knows: nothing is built or run for it.
    ShowStatus(program, "Reply packet is not an ARC or ZIP archive; not unpacked");
    return Status::Ok();
  }
  if (!ShouldUnpackReplies(program, reply_path, packet_index)) return Status::Ok();
  HoldMailPacketHeadersDat();
  const Status unpacked = first_byte == kZipMarker && IsDefaultCommand(prefix, kDefaultZipExtract)
                              ? ExtractZipInProcess(program, reply_path)
                              : RunExtract(program, program.ArchiveType, ExtractCommand(prefix, reply_path));
  if (!unpacked.ok()) return unpacked;
  TakeReplyPacketHeadersDat(program.BbsId);
  program.OldRepliesUnpacked = true;
  return Status::Ok();
}
