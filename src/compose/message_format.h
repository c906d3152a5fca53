// The one plain-text rendering of the message in view (its header and its
// text, CurrentMessage, laid out in rows of 79 columns, quote prefix
// included; see packet/text_layout): FormatMessage appends it to a file
// or sends it to the printer ("LPT1"), with an optional block of header
// lines and an optional quote prefix, every line ended by CR LF. It serves printing and
// saving in the reader, saving marked messages, the quote file of a reply
// and the re-edit file of a reply. SaveMessageDialog is the reader's S
// command: it asks for the file name and appends the message there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "packet/message_text.h"

class Program;
struct ConfigRecord;

// Quote styles.
inline constexpr int kQuoteNone = 0;
inline constexpr int kQuoteFixed = 1;
inline constexpr int kQuoteInitials = 2;

inline constexpr char kPrinterName[] = "LPT1";

// How writing a message went: written, failed (the file could not be
// opened or written, for example on a full disk, or the print command
// failed), or given up by the user at the printer question.
enum class FormatOutcome { kWritten, kFailed, kGaveUp };

// The text as UTF-8, of the first `line_count` lines of the message.
std::string FormattedMessageText(const Program& program, const MessageHeader& header, int quote_style,
                                 int line_count, bool with_header, bool all_lines);

// Writes the message: 1 when written, 0 when it was not (see FormatOutcome;
// nothing is shown, the caller tells the user). The bytes are code page
// 437 when every character has a place there, else UTF-8 on a UTF-8
// system ('?' for those characters on another). Unless all_lines is
// set, the text stops before the program's own tagline block (a line
// beginning with "---" followed by one beginning with the first five
// characters of the tagline mark).
int FormatMessage(Program& program, MessageHeader header, int quote_style, int line_count, const std::string& file_name,
                  bool with_header, bool all_lines);
// The same with the outcome told apart.
FormatOutcome WriteFormattedMessage(Program& program, const MessageHeader& header, int quote_style, int line_count,
                                    const std::string& file_name, bool with_header, bool all_lines);

// The reader's P command: the message with its header block and a form
// feed to the printer. A print command that fails is reported in the
// WARNING box; true when printed.
bool PrintMessage(Program& program, const MessageHeader& header, int line_count);

// The quote prefix of a style: the From name's initials and the quote
// character (style 2), the configured prefix (style 1), or nothing. A From
// name without any capital letter gives the quote character alone.
std::string QuotePrefixFor(const ConfigRecord& config, const MessageHeader& header, int quote_style);

// A conference name made safe to stand in a file name: '/', '\\', control
// and non-ASCII bytes and the characters DOS forbids in names become '_',
// and a name of dots alone ("..") becomes underscores, so a name from the
// packet never steers the path the user chose.
std::string SafeConferenceName(std::string_view name);

// The first "@CONF@" of a save file name replaced by "MAIN" for conference
// 0, otherwise by the safe form of the name of conference MessageConference.
std::string FillConferenceMacro(const Program& program, std::string name);

// The " Save Message " window: the name offered from SaveDir (its "@CONF@"
// filled in) is edited until Enter, Esc or (when accepted) F9; false for
// Esc. `name` gets the name with a typed "@CONF@" filled in too.
struct SaveNameDialog {
  const char* footer;  // the key help on the window's fourth row
  bool accept_f9;
  bool upcase;  // typed letters turned to upper case
};
bool AskSaveFileName(Program& program, const SaveNameDialog& dialog, std::string& name);
// The help box F1 opens over the dialog: its keys.
const std::vector<std::string>& SaveNameHelp(const SaveNameDialog& dialog);

// The S command: the " Save Message " window with the name from SaveDir,
// edited as typed (case kept); Enter or F9 saves, Esc cancels. A file that
// cannot be written is reported in the WARNING box.
void SaveMessageDialog(Program& program, const MessageHeader& header);
