// Running external command lines: macro filling, handing the terminal to
// the command, the swapper stand-in and the archivers' result codes.
#include "external/command_runner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/fatal_exit.h"
#include "core/program.h"
#include "external/swap_kit.h"
#include "platform/terminal.h"
#include "ui/boxes.h"

namespace {

// The name "@CONF@" stands for: the conference of the message last read.
std::string ConferenceMacroValue(const Program& program) {
  int conference = program.MessageConference;
  if (conference == 0) return "MAIN";
  if (conference < 0 || conference >= static_cast<int>(program.ConferenceTable.size())) return "";
  return program.ConferenceTable[conference].name;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A command line being filled: pieces of the caller's text, which macros
// are looked for in, and pieces put in for macros, which are left alone.
struct Piece {
  std::string text;
  bool from_template;
};

void ReplaceFirstInTemplate(std::vector<Piece>& pieces, const std::string& macro, const std::string& value) {
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i].from_template) continue;
    std::size_t at = pieces[i].text.find(macro);
    if (at == std::string::npos) continue;
    std::string before = pieces[i].text.substr(0, at);
    std::string after = pieces[i].text.substr(at + macro.size());
    pieces[i] = {before, true};
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, {{value, false}, {after, true}});
    return;
  }
}

// Hands the terminal to a shell command and returns its status.
int RunInShell(Program& program, const std::string& command) {
  TerminalSuspension suspension(program.terminal);
  return program.system.RunShell(command);
}

// After a command: back in the work directory (a failure is not reported;
// before the work directory exists there is none to go back to).
void ReturnToWorkDir(Program& program) {
  if (program.WorkDir.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path(program.WorkDir, ignored);
}

std::string InterruptMessage(int interrupt) {
  char text[80];
  std::snprintf(text, sizeof text, "\r\n Interrupt %d is unsafe. Consult the file QP_Q&A. ", interrupt);
  return text;
}

int RunArchiver(Program& program, const std::string& command, ArchiverMessage (*message_for)(int)) {
  std::string output;
  int result = RunArchiverCommand(program, command, output);
  if (result == 0) return 0;
  KeepArchiverOutput(program, output);
  ArchiverMessage message = message_for(result);
  ShowWarning(program, 2, message.width, message.text);
  FatalExit(program, 7);
}

}  // namespace

// Single quotes keep every byte as it is; a quote itself is written as
// '\''. An '@' is written as '"@"' so that a quoted value never holds a
// macro name for a later filling of the command line to find.
std::string ShellQuote(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'') {
      quoted += "'\\''";
    } else if (c == '@') {
      quoted += "'\"@\"'";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

std::string FillCommandMacros(const Program& program, const std::string& command) {
  std::vector<Piece> pieces{{command, true}};
  ReplaceFirstInTemplate(pieces, "@CONF@", ShellQuote(ConferenceMacroValue(program)));
  ReplaceFirstInTemplate(pieces, "@TO@", ShellQuote(WithoutTrailingBlanks(program.CurrentTo)));
  ReplaceFirstInTemplate(pieces, "@FROM@", ShellQuote(program.CurrentFrom));
  std::string filled;
  for (const Piece& piece : pieces) filled += piece.text;
  return filled;
}

int RunCommand(Program& program, std::string command) {
  command = FillCommandMacros(program, command);

  Console& console = program.console;
  std::optional<std::vector<Cell>> saved = console.SaveRect(console.Screen());
  console.SetAttribute(program.screen_info.start_attribute);
  console.SetCursorShape(CursorShape::kNormal);
  console.Clear();

  int result;
  if (!command.empty() && command[0] == '!') {
    result = RunSwapped(program, command.substr(1));
  } else {
    result = RunInShell(program, command);
  }

  ReturnToWorkDir(program);
  console.SetCursorShape(CursorShape::kHidden);
  if (saved) console.RestoreRect(console.Screen(), *saved);
  return result;
}

int RunArchiverCommand(Program& program, std::string command, std::string& output) {
  output.clear();
  if (!command.empty() && command[0] == '!') return RunCommand(program, command);
  command = FillCommandMacros(program, command);
  int result = program.system.RunShellCaptured(command, output);
  ReturnToWorkDir(program);
  return result;
}

void KeepArchiverOutput(Program& program, const std::string& output) {
  if (output.empty()) return;
  // The archiver repeats names from the archive, which the board chose:
  // only printable ASCII and line ends go to the user's terminal.
  std::string shown;
  for (char c : output) {
    const auto byte = static_cast<unsigned char>(c);
    shown += (c == '\n' || c == '\t' || (byte >= 0x20 && byte < 0x7F)) ? c : '?';
  }
  if (shown.back() != '\n') shown += '\n';
  program.terminal.KeepAfterExit("The archiver said:\n" + shown);
}

int ShellSwapKit::Execute(const std::string& /*swap_dir*/, int /*option_word*/, const std::string& command) {
  std::error_code error;
  std::filesystem::path start = std::filesystem::current_path(error);
  int status = RunInShell(program_, command);
  if (return_to_current_dir_ && !error) std::filesystem::current_path(start, error);
  exit_status_ = status;
  return status == -1 ? kSwapCannotStart : kSwapOk;
}

SwapKitResult SwapKitResultFor(int code) {
  switch (code) {
    case 1:
    case 2:
    case 3:
    case 9:
      return {true, "", 0};
    case 4:
      return {false, "\r\n Too many open files to run Switch! Increase FILES= ", 52};
    case 5:
    case 10:
      return {false, "\r\n Quillpost directory is full. Delete some files. ", 49};
    case 6:
      return {false, "\r\n Switch! cannot find COMPSEC. ", 30};
    case 7:
      return {false, "\r\n Memory error. Please report this error. ", 41};
    case 11:
      return {false, "\r\n Switch! reports an invalid drive. Check Quillpost path. ", 57};
    case 12:
      return {false, "\r\n Error writing Switch! file. ", 29};
    case 14:
      return {false, "\r\n Too many file handles. ", 29};
    case 15:
      return {false, "\r\n Switch! reports an invalid path. Check Quillpost path. ", 56};
    case 16:
      return {false, "\r\n File aready exists. ", 21};
    case 17:
      return {false, "\r\n Interrupts changed while running Switch! ", 42};
    case 18:
      return {false, "\r\n Too many MCB's for Switch! to handle. ", 39};
    case 19:
      return {false, "\r\n Not enough memory to load COMMAND.COM ", 39};
    default:
      break;
  }
  if (code == 13 || code >= 256) {
    std::string message = InterruptMessage(code / 256);
    return {false, message, static_cast<int>(message.size()) - 2};
  }
  return {};  // 0, 8, 20 to 255: nothing to show
}

int RunSwappedWith(Program& program, SwapKit& kit, const std::string& command) {
  program.console.Put("Executing: " + command + "\n");
  kit.SetReturnToCurrentDir(1);
  kit.SetSecondOption(1);
  int code = kit.Execute(program.config.ProgramDir, 0, command);
  SwapKitResult result = SwapKitResultFor(code);
  if (result.ends_run) FatalExit(program, 10);
  if (!result.message.empty()) ShowWarning(program, 2, result.width, result.message);
  return kit.ExitStatus();
}

int RunSwapped(Program& program, const std::string& command) {
  ShellSwapKit kit(program);
  return RunSwappedWith(program, kit, command);
}

// The zip packer's exit codes line up with this table: 2 and 3 a damaged
// archive, 4 to 11 resource errors, 12 nothing to add, 13 no archive, 14
// a write error (disk full), 15 an archive it cannot create.
ArchiverMessage ZipAddMessage(int code) {
  if (code == 0) return {"", 0};
  if (code == 2 || code == 3) return {"\r\n Error in Reply Packet ", 24};
  if (code >= 4 && code <= 11) return {"\r\n Not enough memory to load PKZIP ", 35};
  if (code == 12 || code == 13) return {"\r\n No File(s) found to add to packet ", 36};
  if (code == 14) return {"\r\n Work Disk is full ", 19};
  if (code == 15) return {"\r\n File is read-only ", 19};
  return {"\r\n Unknown error code from PKUNZIP ", 33};
}

// The unzip extractor's exit codes line up with this table: 2 and 3 a
// damaged archive, 9 not a zip file at all, 50 disk full, 51 unexpected
// end of the archive. Its 1 is a warning, not a CRC failure: the archive
// was read, but something was skipped or changed on the way (an entry
// with an unsupported method or an unknown password, a path stripped of
// its "/" or ".."); the packet may be incomplete, so the run still ends.
// Everything else (11 nothing matched, 80+ interrupted or refused, a
// signal, -1 not started) is an unknown error.
ArchiverMessage ZipExtractMessage(int code) {
  if (code == 0) return {"", 0};
  if (code == 1) return {"\r\n Unzip warned: the packet may be incomplete ", 44};
  if (code == 2 || code == 3) return {"\r\n Error in ZIP File ", 19};
  if (code == 9) return {"\r\n Not a ZIP File ", 16};
  if (code == 50) return {"\r\n Work Disk is full ", 19};
  if (code == 51) return {"\r\n Unexpected EOF in ZIP File ", 28};
  return {"\r\n Unknown error code from PKUNZIP ", 33};
}

int RunZipAdd(Program& program, const std::string& command) { return RunArchiver(program, command, ZipAddMessage); }

int RunZipExtract(Program& program, const std::string& command) {
  return RunArchiver(program, command, ZipExtractMessage);
}
