/*
 * Renders the message in view as plain text and appends it to a file or sends it to the printer.
 * FormattedMessageText builds the UTF-8 text: an optional header block, then the laid-out rows of
 * CurrentMessage, each with the quote prefix and CR LF, stopping before the program's tagline
 * block unless all lines are wanted. WriteFormattedMessage first waits for the printer when the
 * name is the printer's, converts the text with FileBytes, then either prints it with a form feed
 * or appends it to the file. FormatMessage, PrintMessage and SaveMessageDialog wrap that outcome
 * for their callers. AskSaveFileName edits the file name and fills "@CONF@" both before and after
 * editing.
 */
#include "compose/message_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "packet/macros.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/text_layout.h"
#include "platform/cp437.h"
#include "platform/file_writes.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/unicode_text.h"
#include "ui/boxes.h"
#include "ui/field_editor.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/window.h"

namespace {

constexpr int kSeparatorLength = 78;
constexpr int kSaveNameLength = 63;
constexpr char kFormFeed = '\x0C';
constexpr char kLineEnd[] = "\r\n";
constexpr char kSaveFailed[] = "\r\n Unable to write the file. The message was not saved. ";
// sizeof counts the terminating NUL and the text starts with CR LF, so subtracting 1 and 2 leaves
// the width of the visible text passed to ShowWarning.
constexpr int kSaveFailedWidth = sizeof kSaveFailed - 1 - 2;
constexpr char kPrintFailed[] = "\r\n The print command failed. The message was not printed. ";
constexpr int kPrintFailedWidth = sizeof kPrintFailed - 1 - 2;

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

bool IsPrinter(const std::string& name) {
  // The size check is needed because this form of std::equal reads only as many characters as name
  // has. Without it, "LPT" would match as a prefix. "lpt1" matches; "LPT1.TXT" does not.
  return name.size() == 4 && std::equal(name.begin(), name.end(), kPrinterName,
                                        [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// printf with a result of any length up to the header lines' size.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[160];
  // snprintf cuts output longer than 159 bytes and always ends it with a NUL, so a long board name
  // shortens the line instead of overflowing the buffer.
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

std::string HeaderBlock(const Program& program, const MessageHeader& header, const std::string& prefix,
                        int quote_style) {
  std::string date = RawField(header, qwk::kDate, 8);
  std::string time = RawField(header, qwk::kTime, 5);
  std::string number = RawField(header, qwk::kNumber, 7);
  // Only the first byte is tested: a reference field that starts with '0' or a blank is shown as
  // "NONE".
  std::uint8_t reference_start = header[qwk::kReference];
  std::string reference =
      reference_start == '0' || reference_start == ' ' ? "NONE" : RawField(header, qwk::kReference, 7);
  std::uint8_t status = header[qwk::kStatus];
  // The conference number is derived from the two consecutive header bytes at kConference.
  int conference = ConferenceOfHeader(program, header[qwk::kConference], header[qwk::kConference + 1]);

  // The opening separator row never carries the quote prefix. The closing row gets it only in the
  // fixed style.
  std::string block = std::string(kSeparatorLength, program.config.SeparatorChar1) + kLineEnd;
  block += prefix + Format("Date: %8.8s (%5.5s)           Number: %7.7s   %22.22s", date.c_str(), time.c_str(),
                           number.c_str(), program.BoardName.c_str()) + kLineEnd;
  block += prefix + "  To: " + RawField(header, qwk::kTo, qwk::kNameWidth) + "  Refer#: " + reference + kLineEnd;
  block += prefix + "From: " + RawField(header, qwk::kFrom, qwk::kNameWidth) + "    Read: " +
           (status == ' ' || status == '`' ? "YES" : "NO") + kLineEnd;
  block += prefix + "Subj: " + RawField(header, qwk::kSubject, qwk::kNameWidth) + "    Conf: (" +
           std::to_string(conference) + ") " + ConferenceRecordOf(program, conference).name + kLineEnd;
  block += (quote_style == kQuoteFixed ? prefix : std::string()) +
           std::string(kSeparatorLength, program.config.SeparatorChar2) + kLineEnd;
  return block;
}

// substr clamps to the text's length, so a text shorter than start simply compares unequal.
bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The program's own tagline block starts here: "---" and then the mark's
// first five characters as message entry writes them by default. A mark
// written plain (switch F, '*' for the squares) is not recognised, so a
// reply re-edited under that switch keeps its tagline block.
bool TaglineBlockAt(const std::vector<std::string>& rows, std::size_t row) {
  static const std::string kMarkStart = Cp437ToUtf8(" \xFE QP");
  // Checking row + 1 first ensures the mark row exists; a "---" on the last row never counts as a
  // tagline block.
  return row + 1 < rows.size() && StartsWith(rows[row], "---") && StartsWith(rows[row + 1], kMarkStart);
}

// The bytes of a saved or printed message: code page 437 as ever when
// every character has a place there; otherwise, on a UTF-8 system, UTF-8,
// so that the characters are kept ('?' stands for them elsewhere).
std::string FileBytes(const Program& program, std::string_view utf8) {
  int replaced = 0;
  std::string cp437 = Utf8ToCp437(utf8, replaced);
  // A text with no unplaceable characters stays code page 437 even on a UTF-8 system.
  return replaced > 0 && LocaleIsUtf8(program.system) ? std::string(utf8) : cp437;
}

// Asks until the printer is ready or the user gives up (false).
// The cause stands on the status line below the question.
bool WaitForPrinter(Program& program) {
  // The printer is asked again after each answer. An answer of 0 ends the wait as given up.
  for (std::string problem = PrinterProblem(program.system); !problem.empty();
       problem = PrinterProblem(program.system)) {
    ShowStatus(program, problem);
    if (AskQuestion(program, Question::kPrinterError) == 0) return false;
  }
  return true;
}

}  // namespace

std::string QuotePrefixFor(const ConfigRecord& config, const MessageHeader& header, int quote_style) {
  const std::string& quote = config.QuotePrefix;
  // substr copes with a configured prefix shorter than three characters.
  if (quote_style == kQuoteFixed) return quote.substr(0, 3);
  if (quote_style != kQuoteInitials) return "";
  // The From field is read as its raw fixed-width bytes, trailing padding included.
  std::string from(reinterpret_cast<const char*>(header.data()) + qwk::kFrom, qwk::kNameWidth);
  std::string prefix;
  // For "JOHN SMITH", the first capital is J at 0, the blank is at 4, and the next capital from
  // there is S, giving "JS". For "john Smith", S at 5 is the first capital, and no capital follows
  // the later blank, giving "S".
  std::size_t first = std::find_if(from.begin(), from.end(), IsCapital) - from.begin();
  if (first < from.size()) {
    prefix += from[first];
    std::size_t blank = from.find(' ', first);
    if (blank != std::string::npos) {
      auto second = std::find_if(from.begin() + static_cast<long>(blank), from.end(), IsCapital);
      if (second != from.end()) prefix += *second;
    }
  }
  // An empty configured prefix adds no quote character.
  if (!quote.empty()) prefix += quote[0];
  return prefix;
}

std::string FormattedMessageText(const Program& program, const MessageHeader& header, int quote_style,
                                 int line_count, bool with_header, bool all_lines) {
  const std::string prefix = QuotePrefixFor(program.config, header, quote_style);
  std::string output;
  if (with_header) output = Cp437ToUtf8(HeaderBlock(program, header, prefix, quote_style));
  MessageContent content;
  const std::vector<std::string>& lines = program.CurrentMessage.lines;
  // Clamping keeps a negative or too-large line_count within the lines that exist.
  content.lines.assign(lines.begin(), lines.begin() + std::clamp<std::ptrdiff_t>(line_count, 0, lines.size()));
  content.flowed = program.CurrentMessage.flowed;
  const std::string utf8_prefix = Cp437ToUtf8(prefix);
  const std::vector<std::string> rows =
      LayOutMessage(content, kFileTextWidth - static_cast<int>(utf8_prefix.empty() ? 0 : TextWidth(utf8_prefix)));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // break, not continue: every row from the tagline block onward is dropped.
    if (!all_lines && TaglineBlockAt(rows, row)) break;
    output += utf8_prefix + rows[row] + kLineEnd;
  }
  return output;
}

FormatOutcome WriteFormattedMessage(Program& program, const MessageHeader& header, int quote_style, int line_count,
                                    const std::string& file_name, bool with_header, bool all_lines) {
  bool printer = IsPrinter(file_name);
  // The printer is checked before any text is built. Giving up produces no output at all.
  if (printer && !WaitForPrinter(program)) {
    return FormatOutcome::kGaveUp;
  }

  std::string output =
      FileBytes(program, FormattedMessageText(program, header, quote_style, line_count, with_header, all_lines));
  if (printer) {
    // The form feed is added after encoding, as the last byte sent to the printer.
    output += kFormFeed;
    PrintJob job(program.system);
    job.Write(output);
    return job.Close() == 0 ? FormatOutcome::kWritten : FormatOutcome::kFailed;
  }
  // A message that does not fit is cut off again: the file keeps the
  // messages saved in it before, whole.
  return AppendToFile(file_name, output).ok() ? FormatOutcome::kWritten : FormatOutcome::kFailed;
}

int FormatMessage(Program& program, MessageHeader header, int quote_style, int line_count, const std::string& file_name,
                  bool with_header, bool all_lines) {
  // Both kFailed and kGaveUp map to 0.
  return WriteFormattedMessage(program, header, quote_style, line_count, file_name, with_header, all_lines) ==
                 FormatOutcome::kWritten
             ? 1
             : 0;
}

bool PrintMessage(Program& program, const MessageHeader& header, int line_count) {
  const FormatOutcome outcome = WriteFormattedMessage(program, header, kQuoteNone, line_count, kPrinterName, true, true);
  // Only a failed print is reported; giving up at the printer question shows nothing more.
  if (outcome == FormatOutcome::kFailed) ShowWarning(program, 2, kPrintFailedWidth, kPrintFailed);
  return outcome == FormatOutcome::kWritten;
}

std::string SafeConferenceName(std::string_view name) {
  std::string safe;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    // Each unsafe byte becomes exactly one '_', so the name keeps its length.
    bool unsafe = byte < 0x20 || byte >= 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
    safe += unsafe ? '_' : c;
  }
  // A name made only of dots, such as "." or "..", becomes the same number of underscores. An
  // empty name stays empty.
  if (!safe.empty() && safe.find_first_not_of('.') == std::string::npos) safe.assign(safe.size(), '_');
  return safe;
}

std::string FillConferenceMacro(const Program& program, std::string name) {
  std::string conference = program.MessageConference == 0
                               ? std::string("MAIN")
                               : SafeConferenceName(ConferenceRecordOf(program, program.MessageConference).name);
  ReplaceMacro(name, "@CONF@", conference);
  return name;
}

const std::vector<std::string>& SaveNameHelp(const SaveNameDialog& dialog) {
  // Both help lists are built once and then reused; accept_f9 picks between them.
  static const std::vector<std::string> with_f9 = HelpWithGlobalKeys({
      " Save Help ",
      " \r\n",
      "  <Enter> - Save under this name\r\n",
      "  <F9>    - The same\r\n",
      "  <Esc>   - Cancel\r\n",
      "  <F1>    - This help\r\n",
  });
  static const std::vector<std::string> without_f9 = HelpWithGlobalKeys({
      " Save Help ",
      " \r\n",
      "  <Enter> - Save under this name\r\n",
      "  <Esc>   - Cancel\r\n",
      "  <F1>    - This help\r\n",
  });
  return dialog.accept_f9 ? with_f9 : without_f9;
}

bool AskSaveFileName(Program& program, const SaveNameDialog& dialog, std::string& name) {
  name = FillConferenceMacro(program, program.config.SaveDir);
  // The lambda captures name by reference, so every redraw shows the name as typed so far. It
  // returns whether the window opened.
  const auto draw = [&program, &dialog, &name] {
    const bool opened = OpenWindow(program, 3, 8, 79, 13, 0, " Save Message ", kWindowText) >= 0;
    Console& console = program.console;
    console.WriteAt(2, 2, "Filename: " + name);
    console.SetAttribute(program.Colour(kWindowTitle));
    console.WriteAt(2, 4, dialog.footer);
    return opened;
  };
  const bool opened = draw();

  int key = 0;
  {
    // At a new size the window stands again; the field puts back the name
    // as typed so far.
    const ScreenLayer layer(program, Covers::kPart, draw, opened ? 1 : 0);
    // F1 opens the help and then returns to editing. Any other key keeps the loop going until
    // Enter, Esc, or F9 when the dialog accepts it.
    do {
      key = EditField(program, 12, 2, name, kSaveNameLength, program.Colour(kWindowText), dialog.upcase,
                      program.config.SoundOn != 0);
      if (key == key::kF1) ShowHelpBox(program, SaveNameHelp(dialog));
    } while (key != key::kEnter && key != key::kEsc && !(dialog.accept_f9 && key == key::kF9));
  }
  // The window is closed only when it was actually opened.
  if (opened) CloseWindow(program);
  if (key == key::kEsc) return false;

  // The user may have typed the macro himself.
  name = FillConferenceMacro(program, name);
  return true;
}

void SaveMessageDialog(Program& program, const MessageHeader& header) {
  // A path on Linux is case-sensitive: the name stays as typed.
  static constexpr SaveNameDialog kDialog{
      "<Esc> - Cancel                                              <F9> - Accept", true, false};
  std::string name;
  if (!AskSaveFileName(program, kDialog, name)) return;
  // The save uses no quote prefix, includes the header block, and keeps all lines, tagline
  // included, of the message's MessageLineCount.
  if (WriteFormattedMessage(program, header, kQuoteNone, program.MessageLineCount, name, true, true) !=
      FormatOutcome::kWritten) {
    ShowWarning(program, 2, kSaveFailedWidth, kSaveFailed);
  }
}
