// Running external command lines: macro filling, handing the terminal to
// the command, the swapper stand-in and the archivers' result codes.
#include "exec/command_runner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "exec/swap_kit.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "ui/boxes.h"

namespace {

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
int RunInShell(Terminal& terminal, System& system, const std::string& command) {
  TerminalSuspension suspension(terminal);
  return system.RunShell(command);
}

// After a command: back in the work directory (a failure is not reported;
// before the work directory exists there is none to go back to).
void ReturnToWorkDir(const CommandParts& parts) {
  if (parts.work_dir.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path(parts.work_dir, ignored);
}

std::string InterruptMessage(int interrupt) {
  char text[80];
  std::snprintf(text, sizeof text, "\r\n Interrupt %d is unsafe. Consult the file QP_Q&A. ", interrupt);
  return text;
}

Status RunArchiver(const CommandParts& parts, const std::string& command, ArchiverMessage (*message_for)(int)) {
  std::string output;
  const CommandResult run = RunArchiverCommand(parts, command, output);
  if (!run.status.ok()) return run.status;
  if (run.code == 0) return Status::Ok();
  KeepArchiverOutput(parts.screen.terminal, output);
  ArchiverMessage message = message_for(run.code);
  ShowWarning(parts.screen, 2, message.width, message.text);
  return Status::BadData(command).EndsRun(ExitCode::kStopped);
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

namespace {

// A macro's value comes from the packet (a conference name, a message's To
// or From) and becomes one argument of the user's command. Quoting keeps it
// one argument, but a value beginning with "-" ("-exec", "-c!id") would
// still be read as an option of that command; a blank in front keeps the
// name legible and makes it a plain argument.
std::string MacroArgument(std::string value) {
  if (value.starts_with('-')) value.insert(0, 1, ' ');
  return ShellQuote(value);
}

}  // namespace

std::string FillCommandMacros(const CommandMacros& macros, const std::string& command) {
  std::vector<Piece> pieces{{command, true}};
  ReplaceFirstInTemplate(pieces, "@CONF@", MacroArgument(macros.conference));
  ReplaceFirstInTemplate(pieces, "@TO@", MacroArgument(macros.to));
  ReplaceFirstInTemplate(pieces, "@FROM@", MacroArgument(macros.from));
  std::string filled;
  for (const Piece& piece : pieces) filled += piece.text;
  return filled;
}

CommandResult RunCommand(const CommandParts& parts, std::string command) {
  command = FillCommandMacros(parts.macros, command);

  Console& console = parts.screen.console;
  std::optional<std::vector<Cell>> saved = console.SaveRect(console.Screen());
  console.SetAttribute(parts.screen.screen_info.start_attribute);
  console.SetCursorShape(CursorShape::kNormal);
  console.Clear();

  CommandResult result;
  if (!command.empty() && command[0] == '!') {
    result = RunSwapped(parts, command.substr(1));
    // The run ends from here, on the screen the command left.
    if (!result.status.ok()) return result;
  } else {
    result.code = RunInShell(parts.screen.terminal, parts.system, command);
  }

  ReturnToWorkDir(parts);
  console.SetCursorShape(CursorShape::kHidden);
  if (saved) console.RestoreRect(console.Screen(), *saved);
  return result;
}

CommandResult RunArchiverCommand(const CommandParts& parts, std::string command, std::string& output) {
  output.clear();
  if (!command.empty() && command[0] == '!') return RunCommand(parts, command);
  command = FillCommandMacros(parts.macros, command);
  CommandResult result;
  result.code = parts.system.RunShellCaptured(command, output);
  ReturnToWorkDir(parts);
  return result;
}

void KeepArchiverOutput(Terminal& terminal, const std::string& output) {
  if (output.empty()) return;
  // The archiver repeats names from the archive, which the board chose:
  // only printable ASCII and line ends go to the user's terminal.
  std::string shown;
  for (char c : output) {
    const auto byte = static_cast<unsigned char>(c);
    shown += (c == '\n' || c == '\t' || (byte >= 0x20 && byte < 0x7F)) ? c : '?';
  }
  if (shown.back() != '\n') shown += '\n';
  terminal.KeepAfterExit("The archiver said:\n" + shown);
}

int ShellSwapKit::Execute(const std::string& /*swap_dir*/, int /*option_word*/, const std::string& command) {
  std::error_code error;
  std::filesystem::path start = std::filesystem::current_path(error);
  int status = RunInShell(terminal_, system_, command);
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

CommandResult RunSwappedWith(const CommandParts& parts, SwapKit& kit, const std::string& command) {
  parts.screen.console.Put("Executing: " + command + "\n");
  kit.SetReturnToCurrentDir(1);
  kit.SetSecondOption(1);
  int code = kit.Execute(parts.program_dir, 0, command);
  SwapKitResult result = SwapKitResultFor(code);
  if (result.ends_run) return {kit.ExitStatus(), Status::BadData(command).EndsRun(ExitCode::kSwitchFailed)};
  if (!result.message.empty()) ShowWarning(parts.screen, 2, result.width, result.message);
  return {kit.ExitStatus(), Status::Ok()};
}

CommandResult RunSwapped(const CommandParts& parts, const std::string& command) {
  ShellSwapKit kit(parts.screen.terminal, parts.system);
  return RunSwappedWith(parts, kit, command);
}

namespace {

// A message of the program's own: the box is as wide as the text.
ArchiverMessage Sized(std::string text) {
  const int width = static_cast<int>(text.size()) - 2;
  return {std::move(text), width};
}

constexpr int kSignalBase = 128;  // the shell's status for a signal n is 128 + n
constexpr int kHighestSignal = 64;

}  // namespace

ArchiverMessage ArchiverStopMessage(int code) {
  if (code == -1) return Sized("\r\n The archiver could not be started ");
  if (code == kChildTimedOut) return Sized("\r\n The archiver took too long and was stopped ");
  if (code == 126) return Sized("\r\n The archiver cannot be run (not executable) ");
  if (code == 127) return Sized("\r\n The archiver was not found ");
  if (code > kSignalBase && code <= kSignalBase + kHighestSignal) {
    return Sized("\r\n The archiver was stopped (signal " + std::to_string(code - kSignalBase) + ") ");
  }
  return {};
}

// The zip packer's exit codes. Where the table of the DOS packer gave a
// code the same meaning, its text stays: 2, 3 and 5 a damaged archive, 4
// no memory, 12 nothing to add. Zip's other codes say something else than
// that table did (14 is any write error, 15 a file it cannot create, 18 a
// file it cannot read), so they get their own texts.
ArchiverMessage ZipAddMessage(int code) {
  if (code == 0) return {"", 0};
  ArchiverMessage stopped = ArchiverStopMessage(code);
  if (!stopped.text.empty()) return stopped;
  switch (code) {
    case 2:
    case 3:
    case 5:
      return {"\r\n Error in Reply Packet ", 24};
    case 4:
      return {"\r\n Not enough memory to load PKZIP ", 35};
    case 6:
      return Sized("\r\n A file is too large for the packet ");
    case 7:
      return Sized("\r\n The packet's comment is not valid ");
    case 8:
      return Sized("\r\n The packet failed its test, or memory ran out ");
    case 9:
      return Sized("\r\n The archiver was stopped ");
    case 10:
      return Sized("\r\n The archiver's temporary file could not be written ");
    case 11:
      return Sized("\r\n A read or seek error stopped the archiver ");
    case 12:
      return {"\r\n No File(s) found to add to packet ", 36};
    case 13:
      return Sized("\r\n The packet is missing or empty ");
    case 14:
      return Sized("\r\n The packet could not be written (is the disk full?) ");
    case 15:
      return Sized("\r\n The packet cannot be written (read-only folder?) ");
    case 16:
      return Sized("\r\n The ZIP add command has a bad option ");
    case 18:
      return Sized("\r\n A file to pack could not be read ");
    default:
      return {"\r\n Unknown error code from PKUNZIP ", 33};
  }
}

// The unzip extractor's exit codes. Its 1 is a warning, not a CRC failure:
// the archive was read, but something was skipped or changed on the way
// (an entry with an unsupported method, a path stripped of its "/" or
// ".."); the packet may be incomplete, so the run still ends. It runs
// without a terminal, so its 5 ("no memory, or no terminal to ask for the
// password") is a password it could not ask for, as 82 is one it was not
// given.
ArchiverMessage ZipExtractMessage(int code) {
  if (code == 0) return {"", 0};
  ArchiverMessage stopped = ArchiverStopMessage(code);
  if (!stopped.text.empty()) return stopped;
  switch (code) {
    case 1:
      return {"\r\n Unzip warned: the packet may be incomplete ", 44};
    case 2:
    case 3:
      return {"\r\n Error in ZIP File ", 19};
    case 4:
    case 6:
    case 7:
    case 8:
      return Sized("\r\n Not enough memory to unpack the packet ");
    case 5:
    case 82:
      return Sized("\r\n The packet is password-protected ");
    case 9:
      return {"\r\n Not a ZIP File ", 16};
    case 10:
      return Sized("\r\n The ZIP extract command has a bad option ");
    case 11:
      return Sized("\r\n No files found in the packet ");
    case 50:
      return {"\r\n Work Disk is full ", 19};
    case 51:
      return {"\r\n Unexpected EOF in ZIP File ", 28};
    case 80:
      return Sized("\r\n The archiver was stopped ");
    case 81:
      return Sized("\r\n The packet uses a method unzip cannot unpack ");
    default:
      return {"\r\n Unknown error code from PKUNZIP ", 33};
  }
}

Status RunZipAdd(const CommandParts& parts, const std::string& command) {
  return RunArchiver(parts, command, ZipAddMessage);
}

Status RunZipExtract(const CommandParts& parts, const std::string& command) {
  return RunArchiver(parts, command, ZipExtractMessage);
}
