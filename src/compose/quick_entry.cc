#include "compose/quick_entry.h"

#include <fstream>
#include <string>
#include <vector>

#include "compose/message_entry.h"
#include "core/config.h"
#include "exec/command_runner.h"
#include "packet/indexes.h"
#include "packet/program.h"
#include "packet/reply_file.h"
#include "packet/reply_headers.h"
#include "packet/reply_packet.h"
#include "packet/unsent_replies.h"
#include "packet/zip_reader.h"
#include "platform/dos_files.h"
#include "platform/safe_names.h"
#include "ui/boxes.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/window.h"

namespace {

constexpr std::uint8_t kChoiceAttribute = 0x70;
constexpr int kPacketNameWidth = 8;
constexpr int kUserNameWidth = 25;
constexpr int kArchiveChoiceColumn = 24;

const std::vector<std::string>& QuickEntryHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Quick Entry Help ",
      " \r\n",
      " <Tab>  - The other field (Enter, Up, Down too)\r\n",
      "  <F9>  - Accept: write replies to this packet\r\n",
      "  <Esc> - Cancel\r\n",
      "  <F1>  - This help\r\n",
  });
  return help;
}

// The form: packet name and user name. False when the user cancelled.
bool AskNames(Program& program, std::string& packet_name) {
  Console& console = program.console;
  const auto draw = [&program, &console, &packet_name] {
    const bool opened = OpenWindow(program, 20, 13, 61, 20, 1, " QUICK ENTRY ", kQuestionText) >= 0;
    console.SetAttribute(program.Colour(kQuestionText));
    console.WriteAt(2, 2, "Packet Name: " + packet_name);
    console.WriteAt(2, 4, "  Your Name: " + program.UserName());
    console.SetAttribute(program.Colour(kQuestionTitle));
    console.WriteAt(2, 6, "<Esc> - Cancel           <F9> - Accept");
    return opened;
  };
  const bool opened = draw();
  const bool beep = program.config.SoundOn != 0;
  const std::uint8_t colour = program.Colour(kQuestionText);
  int field = 0;
  int key = 0;
  {
    // At a new size the form stands again; the field being edited puts
    // back what was typed into it.
    const ScreenLayer layer(program, Covers::kPart, draw, opened ? 1 : 0);
    for (;;) {
      console.SetAttribute(colour);
      key = field == 0 ? EditField(program, 15, 2, packet_name, kPacketNameWidth, colour, true, beep)
                       : EditField(program, 15, 4, program.UserName(), kUserNameWidth, colour, true, beep);
      if (key == key::kEsc || key == key::kF9) break;
      if (key == key::kTab || key == key::kEnter || key == key::kDown || key == key::kShiftTab || key == key::kUp) {
        field = 1 - field;  // two fields: forward and back both reach the other
      }
      if (key == key::kF1) ShowHelpBox(program, QuickEntryHelp());
    }
  }
  CloseWindow(program);
  return key == key::kF9;
}

// 1 for ARC, 2 for ZIP, 0 for anything else; -1 when the file cannot be
// opened.
int ArchiveMethodOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  int byte = in.get();
  if (byte == 0x1A) return kArchiveArc;
  if (byte == 0x50) return kArchiveZip;
  return 0;
}

// The board's files on disk: a reply packet (whose replies are unpacked
// into the work directory), a mail packet, an old mail packet. True when
// one of them told the archive method.
Status FindArchiveMethod(Program& program, const std::string& name, bool& found) {
  found = false;
  struct Place {
    const std::string& dir;
    const char* extension;
  };
  // The reply packet is where this program writes it; the mail packets
  // where they arrive.
  const Place places[] = {{program.config.ReplyDir, "REP"}, {program.config.PacketDir, "QWK"},
                          {program.config.PacketDir, "OLD"}};
  for (const Place& place : places) {
    std::string path = ResolveFileName(place.dir + name + "." + place.extension);
    if (!FileExists(path)) continue;
    int method = ArchiveMethodOf(path);
    if (method < 0) return Status::Missing(path).EndsRun(ExitCode::kArchiveFailed);
    if (method > 0) program.ArchiveType = method;
    if (std::string_view(place.extension) != "REP") {
      found = method > 0;
      return Status::Ok();
    }
    if (method == 0) return Status::BadData(path).EndsRun(ExitCode::kUnknownArchive);
    const std::string& prefix = method == kArchiveArc ? program.config.ArcExtract : program.config.ZipExtract;
    // Only a packet that came out whole may be replaced without keeping it.
    HoldMailPacketHeadersDat();
    if (method == kArchiveZip && IsDefaultCommand(prefix, kDefaultZipExtract)) {
      program.OldRepliesUnpacked = ExtractZipFile(path, ".").problem == ZipProblem::kNone;
    } else {
      // An archiver: no terminal, and the path cannot pass for an option.
      std::string output;
      const CommandResult run = RunArchiverCommand(program, prefix + " " + ShellQuote(ArgumentPath(path)), output);
      if (!run.status.ok()) return run.status;
      program.OldRepliesUnpacked = run.code == 0;
    }
    TakeReplyPacketHeadersDat(name);
    found = true;
    return Status::Ok();
  }
  return Status::Ok();
}

void AskArchiveMethod(Program& program) {
  Console& console = program.console;
  const auto draw = [&program, &console] {
    const bool opened = OpenWindow(program, 20, 13, 61, 20, 0, " Archive Format ", kArchiveBoxText) >= 0;
    console.SetAttribute(program.Colour(kArchiveBoxText));
    console.WriteAt(2, 2, "      Use ARC or ZIP? ARC");
    console.WriteAt(3, 4, "Use the <SPACE BAR> to toggle options");
    console.WriteAt(3, 5, "    Press <Esc> or <F9> to accept    ");
    return opened;
  };
  const bool opened = draw();
  {
    // At a new size the window stands again with the format chosen so far.
    const ScreenLayer layer(program, Covers::kPart, [&program, &console, &draw] {
      draw();
      console.SetAttribute(kChoiceAttribute);
      console.WriteAt(kArchiveChoiceColumn, 2, program.ArchiveType == kArchiveArc ? "ARC" : "ZIP");
    }, opened ? 1 : 0);
    for (;;) {
      int key = ToggleField(program, kArchiveChoiceColumn, 2, program.ArchiveType, kArchiveArc, kArchiveZip, "ARC",
                            "ZIP", program.Colour(kArchiveBoxText));
      if (key == key::kEsc || key == key::kF9) break;
    }
  }
  CloseWindow(program);
  if (program.ArchiveType != kArchiveArc) program.ArchiveType = kArchiveZip;
}

}  // namespace

int ToggleField(Screen& screen, int column, int row, int& variable, int value1, int value2,
                std::string_view text1, std::string_view text2, std::uint8_t leave_colour) {
  Console& console = screen.console;
  auto show = [&](std::uint8_t attribute) {
    console.SetAttribute(attribute);
    console.WriteAt(column, row, variable == value1 ? text1 : text2);
  };
  show(kChoiceAttribute);
  int key = 0;
  for (;;) {
    key = ReadKey(screen);
    if (key == ' ') {
      variable = variable == value1 ? value2 : value1;
      show(kChoiceAttribute);
    } else if (key == key::kF9 || key == key::kEnter || key == key::kEsc || key == key::kUp || key == key::kDown) {
      break;
    }
  }
  show(leave_colour);
  return key;
}

Status RunQuickEntry(Program& program, std::string& built) {
  built.clear();
  std::string name;
  if (!AskNames(program, name)) return Status::Ok();
  // A name that is not a plain file name would make the packet paths
  // point elsewhere.
  if (name.empty()) {
    // Without a name there is no reply file or reply packet to write to.
    ShowWarning(program, 2, 41, "\r\n A packet name is needed. Nothing done. ");
    return Status::Ok();
  }
  if (!IsPlainFileName(name)) {
    ShowWarning(program, 2, 32, "\r\n That is not a packet's name. ");
    return Status::Ok();
  }
  NoteUnpackingStarts();
  bool found = false;
  const Status method = FindArchiveMethod(program, name, found);
  if (!method.ok()) return method;
  if (!found) AskArchiveMethod(program);
  const Status created = CreateReplyFile(name);
  if (!created.ok()) return created;
  NoteAllRepliesStored();
  OfferUnsentReplies(program, name);
  ReplyIndexBuild(program, name);
  program.CurrentConference = 0;
  MessageHeader blank;
  blank.fill(' ');
  for (;;) {
    const EntryResult entry = EditMessage(program, kNewMessageKey, blank, name);
    if (!entry.status.ok()) return entry.status;
    if (entry.saved == 0) break;
  }
  const Status packed = BuildReplyPacket(program, "", name, built);
  if (!packed.ok()) return packed;
  if (!built.empty()) ShowStatus(program, built);
  return Status::Ok();
}
