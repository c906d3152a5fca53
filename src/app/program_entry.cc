#include "app/program_entry.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/fatal_exit.h"
#include "app/hooks.h"
#include "app/named_packet.h"
#include "app/reader_options.h"
#include "app/startup.h"
#include "compose/quick_entry.h"
#include "compose/save_marked.h"
#include "core/file_places.h"
#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/reply_file.h"
#include "packet/reply_packet.h"
#include "packet/unsent_replies.h"
#include "packet/work_dir.h"
#include "platform/dos_files.h"
#include "platform/safe_names.h"
#include "screens/bulletins.h"
#include "screens/main_menu.h"
#include "screens/message_count.h"
#include "screens/packet_list.h"
#include "screens/reading_loop.h"
#include "screens/user_stats.h"
#include "ui/boxes.h"
#include "ui/screen_layers.h"

namespace {

constexpr int kRowsAboveLists = 12;

constexpr int kFirstMenuState = 3;
// The main menu's items, each the state it runs.
constexpr int kBulletinsState = 0;
constexpr int kNewFilesState = 2;
constexpr int kReadingState = 3;
constexpr int kNewsState = 4;
constexpr int kSaveMarkedState = 5;
constexpr int kUserStatsState = 6;
constexpr int kLeavePacket = -1;
constexpr int kExitAndSaveItem = 1;

// The companion program's files: copied from the program directory into
// the work directory when a packet is opened, and the first three kinds
// copied back afterwards.
constexpr std::array<const char*, 5> kCompanionFiles = {"KV*.CFG", "KVMAINT.SCR", "TAGFILE.PTR", "*.KBS", "*.MSS"};
constexpr int kCompanionFilesCopiedBack = 3;

void Toggle(int& setting) { setting = setting != 0 ? 0 : 1; }
void Toggle(bool& setting) { setting = !setting; }

void ApplySwitch(Program& program, char letter) {
  ConfigRecord& config = program.config;
  switch (letter) {
    case 'a':
      Toggle(config.AutoTagline);
      break;
    case 'A':
      config.HeaderFormWhen = 1;
      break;
    case 'B':
      config.HeaderFormWhen = 0;
      break;
    case 'b':
      Toggle(config.SoundOn);
      break;
    case 'd':
      config.ReadDirection = config.ReadDirection != 0 ? 2 : 3;
      break;
    case 'e':
      Toggle(program.EraseWork);
      break;
    case 'F':
      program.PlainTaglineMark = true;
      ReplaceChar(program.TaglineMark, '\xFE', '*');
      break;
    case 'h':
      Toggle(config.QuoteHeader);
      break;
    case 'i':
      Toggle(config.ShowCounts);
      break;
    case 'm':
      Toggle(config.SavePlace);
      break;
    case 'n':
      Toggle(config.PersonalAlert);
      break;
    case 'p':
      Toggle(config.RepliesInPacket);
      break;
    case 'P':
      program.UseWorkAsIs = true;
      config.WipeWork = 0;
      program.EraseWork = false;
      break;
    case 'q':
      Toggle(program.QuickEntry);
      break;
    case 'r':
      Toggle(config.ReadAll);
      break;
    case 'S':
      program.SysopMode = true;
      break;
    case 'u':
      Toggle(config.UnpackReplies);
      break;
    case 'v':
      // The console follows at once, as it does when the file is read.
      Toggle(config.DirectVideo);
      program.console.direct_video = config.DirectVideo != 0;
      break;
    case 'w':
      Toggle(config.WipeWork);
      break;
    default:
      break;  // every other character is ignored
  }
}

void SetUpScreen(Program& program) {
  ScreenInfo& screen = program.screen_info;
  const Rect size = ScreenFor(program.terminal.Columns(), program.terminal.Rows());
  screen.width = size.Width();
  screen.height = size.Height();
  program.console.Resize(screen.width, screen.height);
  program.PacketListRows = screen.height - kRowsAboveLists;
  program.console.SetCursorShape(CursorShape::kHidden);
}

// Where the configuration, the packets and the work directory live is
// settled before anything is read; folders that cannot be used end the
// run before the start screen, naming the variable or folder at fault.
void SettleFilePlaces(Program& program) {
  std::error_code error;
  const std::string start = std::filesystem::current_path(error).string();
  PlacesChoice choice = ChooseFilePlaces(program.system, start);
  const std::string problem = choice.problem.empty() ? MakeFilePlaces(choice.places) : choice.problem;
  if (!problem.empty()) EndAtOnce(program, ExitCode::kNoFolders, "qprdr: " + problem + "\n");
  program.places = choice.places;
}

// The start directory is where the program was started (or the cache
// folder of the XDG places); WORK below it is where every packet is
// opened, and from here on the current directory.
void EnterWorkDir(Program& program) {
  std::error_code error;
  std::string start = program.places.kind == PlacesKind::kXdg ? program.places.work_parent
                                                                : std::filesystem::current_path(error).string();
  while (start.size() > 1 && start.back() == '/') start.pop_back();
  program.StartDir = start == "/" ? "" : start;
  program.StartDrive = 0;  // one file system, no drive letters
  program.WorkDir = program.StartDir + "/WORK";
  std::filesystem::create_directory(program.WorkDir, error);
  EndRunIfAskedFor(program, ChangeToWorkDir(program.WorkDir));
}

// True when ProgramDir names the work directory itself, where copying the
// companion files in and back would copy files onto themselves.
bool ProgramDirIsWorkDir(const Program& program) {
  std::error_code error;
  const std::string& dir = program.config.ProgramDir;
  return std::filesystem::equivalent(dir.empty() ? "." : dir, ".", error);
}

// Every file the work directory holds once the packet and an old reply
// packet are unpacked came from them.
void NotePacketFiles(Program& program) {
  program.PacketFileNames.clear();
  for (const std::string& name : FindFileNames("*.*")) program.PacketFileNames.insert(AsciiUpperCase(name));
  for (const std::string& name : program.held_indexes.Names()) program.PacketFileNames.insert(AsciiUpperCase(name));
}

// The user's files are copied in after the packet is unpacked, so that a
// file of the same name in the packet never stands in for one of them;
// what is copied in is the user's, not the packet's.
void CopyCompanionFilesIn(Program& program) {
  if (ProgramDirIsWorkDir(program)) return;
  const std::string& program_dir = program.config.ProgramDir;
  for (std::size_t row = 0; row < kCompanionFiles.size(); ++row) {
    const std::string pattern = program_dir + kCompanionFiles[row];
    if (!FileExists(pattern)) continue;
    if (row == 0) ShowStatus(program, "Copying KV files to work directory");
    for (const DosFileEntry& entry : FindFiles(pattern)) {
      // A name the packet also holds in another case would stay beside
      // the copy: it goes first.
      const std::string packet_copy = ResolveFileName(entry.name);
      std::error_code error;
      if (packet_copy != entry.name && !std::filesystem::remove(packet_copy, error)) continue;
      if (CopyOneFile(program_dir + entry.name, entry.name).ok()) {
        program.PacketFileNames.erase(AsciiUpperCase(entry.name));
      }
    }
  }
}

// Only files the program directory also holds go back, and only those the
// program copied in or the companion program wrote during the session:
// a file that came with the packet never reaches the program directory.
// The work directory's copies are deleted; *.KBS and *.MSS stay.
void CopyCompanionFilesBack(Program& program) {
  if (ProgramDirIsWorkDir(program)) return;
  std::string destination = program.config.ProgramDir;
  while (destination.size() > 1 && destination.back() == '/') destination.pop_back();
  if (destination.empty()) destination = ".";
  for (int row = 0; row < kCompanionFilesCopiedBack; ++row) {
    if (!FileExists(program.config.ProgramDir + kCompanionFiles[row])) continue;
    if (row == 0) ShowStatus(program, "Copying KV files to Quillpost directory");
    for (const DosFileEntry& entry : FindFiles(kCompanionFiles[row])) {
      if (program.PacketFileNames.contains(AsciiUpperCase(entry.name))) continue;
      CopyOneFile(entry.name, destination + "/" + entry.name);
    }
    DeleteFiles(kCompanionFiles[row]);
  }
}

// The packet folder as an absolute path, printable.
std::string PacketFolderShown(const Program& program) {
  std::error_code error;
  const std::string& dir = program.config.PacketDir;
  std::filesystem::path folder = std::filesystem::absolute(dir.empty() ? "." : dir, error).lexically_normal();
  std::string shown = PrintableName(folder.string(), 200);
  if (shown.empty() || shown.back() != '/') shown += '/';
  return shown;
}

// The packet named on the command line, brought into the packet folder:
// its name there ("" when none was named). One that cannot be brought ends
// the run with the reason, before any packet is opened.
std::string BringPacketNamed(Program& program, const std::string& path) {
  if (path.empty()) return "";
  const BroughtPacket brought = BringNamedPacket(program.config, path);
  if (!brought.problem.empty()) {
    ShowWarningText(program, brought.problem.substr(brought.problem.find(' ') + 1));
    program.terminal.KeepAfterExit(brought.problem + "\n");
    FatalExit(program, ExitCode::kNamedPacket);
  }
  if (!brought.kept_older.empty()) {
    ShowWarningText(program, "The packet folder's older " + PrintableName(brought.file_name, 40) + " is kept as " +
                                 PrintableName(brought.kept_older, 200) + ".");
  }
  return brought.file_name;
}

// The list position of the packet of that file name; -1 (the list is
// shown) when it did not make the list.
int PacketIndex(const Program& program, const std::string& file_name) {
  for (std::size_t i = 0; i < program.PacketList.size(); ++i) {
    if (program.PacketList[i].file_name == file_name) return static_cast<int>(i);
  }
  return -1;
}

void ClearWholeScreen(Program& program) {
  program.console.SetWindow(1, 1, program.screen_info.width, program.screen_info.height);
  program.console.Clear();
}

// The control file named the board by something that cannot name a file
// or would be read as an archiver's option: the user learns under which
// name this board's replies are packed instead.
void TellRefusedBbsId(Program& program) {
  // A row as wide as the box would wrap onto the next: one column spare.
  const std::string line1 = " The board id \"" + PrintableName(program.RefusedBbsId, 30) + "\" cannot name a file;";
  const std::string line2 = " its replies are packed as " + program.BbsId + ".REP";
  const int width = static_cast<int>(std::max(line1.size(), line2.size())) + 1;
  ShowWarning(program, 3, width, "\r\n" + line1 + "\r\n" + line2);
}

// From the chosen packet to the open packet: steps up to the menu.
void OpenPacket(Program& program) {
  program.MarkedCount = 0;
  program.OldRepliesUnpacked = false;
  if (!program.UseWorkAsIs) EndRunIfAskedFor(program, EraseWorkDir(program));
  if (!program.UseWorkAsIs) {
    NoteUnpackingStarts();
    EndRunIfAskedFor(program, UnpackPacket(program, program.CurrentPacket));
  }

  ClearWholeScreen(program);
  program.PointerFileWritten = false;
  // From here a change to the message file shows as its archive attribute.
  program.archive_attributes.Clear(ResolveFileName("MESSAGES.DAT"));
  program.DoorType = FileExists("*.PNT") ? kDoorMarkMail : kDoorQMail;

  if (!ReadControlFile(program).ok()) FatalExit(program, ExitCode::kNoControlFile);
  if (!program.RefusedBbsId.empty()) TellRefusedBbsId(program);
  if (!program.UseWorkAsIs) EndRunIfAskedFor(program, UnpackOldReplies(program, program.CurrentPacket));
  NotePacketFiles(program);
  CopyCompanionFilesIn(program);
  ShowWelcome(program);
  EndRunIfAskedFor(program, CreateReplyFile(program.BbsId));
  if (!program.UseWorkAsIs) {
    // What the packets brought is stored; what a run that ended early kept
    // is offered back.
    NoteAllRepliesStored();
    OfferUnsentReplies(program, program.BbsId);
  }
  ScanIndexes(program);
  if (program.config.ShowCounts) EndRunIfAskedFor(program, ShowMessageCounts(program));
  ReplyIndexBuild(program, program.BbsId);
}

// The board's texts open over the main menu. When there are none, the
// WARNING that says so stands over the menu, which draws itself again
// below it at a new size.
template <typename Show>
void ShowOverTheMenu(Program& program, Show show) {
  const ScreenLayer menu(program, Covers::kWholeScreen, [&program] { DrawMainMenuScreen(program); });
  show();
}

void RunMenuState(Program& program, int state) {
  switch (state) {
    case kBulletinsState:
      ShowOverTheMenu(program, [&program] { ShowBulletins(program, -1); });
      break;
    case kNewFilesState:
      ShowOverTheMenu(program, [&program] { ShowNewFiles(program); });
      break;
    case kReadingState:
      EndRunIfAskedFor(program, ReadConferences(program, program.BbsId));
      break;
    case kNewsState:
      ShowOverTheMenu(program, [&program] { ShowNews(program); });
      break;
    case kSaveMarkedState:
      SaveMarked(program, program.BbsId);
      break;
    case kUserStatsState:
      ShowUserStatistics(program);
      break;
    default:
      break;
  }
}

void RunMenu(Program& program) {
  program.MenuState = kFirstMenuState;
  while (program.MenuState != kLeavePacket) {
    RunMenuState(program, program.MenuState);
    program.MenuState = ShowMainMenu(program, program.MenuState);
    if (program.MenuState == kExitAndSaveItem) program.MenuState = kLeavePacket;
  }
}

void DeleteLastThreadFile(Program& program) {
  // The reading loop leaves -1 behind when it ends: no conference is open.
  if (program.CurrentConference < 0 || program.CurrentConference >= kConferenceSlots) return;
  std::error_code ignored;
  std::filesystem::remove(ResolveFileName(ThreadFileName(program, program.CurrentConference)), ignored);
}

// From the menu's end back to the packet list: returns what the user is
// told of the reply packet built.
std::string ClosePacket(Program& program) {
  ShowGoodbye(program);
  // What the reader counted on the way may include marks taken back: the
  // flag files say what is still marked.
  if (program.MarkedCount >= 1 && CountMarkedMessages(program) >= 1) {
    if (AskQuestion(program, Question::kSaveMarked) == 1) SaveMarked(program, program.BbsId);
    program.console.SetAttribute(program.screen_info.start_attribute);
  }
  CopyCompanionFilesBack(program);
  DeleteLastThreadFile(program);
  if (program.UseWorkAsIs) FatalExit(program, ExitCode::kNormal);
  std::string built;
  EndRunIfAskedFor(program, BuildReplyPacket(program, program.PacketList[program.CurrentPacket].name,
                                             program.BbsId, built));
  return built;
}

// opened_first is the packet to open without showing the list first (the
// one named on the command line), or -1.
// `built` is what the list says first: the reply packet quick entry built.
[[noreturn]] void PacketLoop(Program& program, int packet_count, int opened_first, std::string built) {
  program.CurrentPacket = 0;
  // From then on, the reply packet of the packet just left.
  for (;;) {
    const int chosen =
        opened_first >= 0 ? opened_first : ChoosePacket(program, packet_count, program.CurrentPacket, built);
    opened_first = -1;
    if (chosen < 0) FatalExit(program, ExitCode::kNormal);
    program.CurrentPacket = chosen;
    OpenPacket(program);
    RunMenu(program);
    built = ClosePacket(program);
    program.CurrentPacket = program.CurrentPacket + 1 < packet_count ? program.CurrentPacket + 1 : 0;
    program.BoardName.clear();
  }
}

// A packet named by a relative path is found from where the run started,
// before the run moves into its work directory.
std::string NamedPacketFromStart(const std::vector<std::string>& args) {
  const std::string named = NamedPacketPath(args);
  if (named.empty()) return named;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(named, error);
  return error ? named : absolute.string();
}

[[noreturn]] void Run(Program& program, const std::vector<std::string>& args) {
  const std::string named_packet = NamedPacketFromStart(args);
  SetUpScreen(program);
  SettleFilePlaces(program);
  StartUp(program);
  try {
    AllocateConferenceTable(program);
  } catch (const std::bad_alloc&) {
    FatalExit(program, ExitCode::kNoMemory);
  }
  EnterWorkDir(program);

  program.EraseWork = true;
  ApplySwitches(program, args);
  // Replies a run that ended early left in the work directory are kept
  // before anything can be unpacked over them.
  if (!program.UseWorkAsIs && !KeepUnsentReplies(program)) FatalExit(program, ExitCode::kStopped);
  std::string built;
  if (program.QuickEntry) EndRunIfAskedFor(program, RunQuickEntry(program, built));

  const std::string named_file = BringPacketNamed(program, named_packet);
  const int packet_count = FindPackets(program);
  if (packet_count <= 0) {
    // Where the user should put a packet: the folder that was searched.
    program.exit_detail = "Looked in " + PacketFolderShown(program);
    program.terminal.KeepAfterExit("qprdr: There is no Mail to be found in " + PacketFolderShown(program) + "\n");
    FatalExit(program, ExitCode::kNoMail);
  }
  PacketLoop(program, packet_count, named_file.empty() ? -1 : PacketIndex(program, named_file), built);
}

}  // namespace

void ApplySwitches(Program& program, const std::vector<std::string>& args) {
  for (const std::string& word : args) {
    if (word.empty() || word[0] != '-') break;
    for (std::size_t i = 1; i < word.size(); ++i) ApplySwitch(program, word[i]);
  }
}

int RunProgram(const std::vector<std::string>& args, System& system, Terminal& terminal) {
  Program program(system, terminal);
  InstallRunHooks(program);
  try {
    Run(program, args);
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
}
