// Message entry: how every reply and new message is written. EditMessage
// prepares the header (from the message answered for R, only its
// conference for E), shows the header form before and/or after the user's
// editor, reads back what the editor saved, splits a long text into parts
// that each end with a continuation line, adds the tag block, and appends
// one copy per recipient and per mailing-list name to the reply file,
// keeping the Replies conference's thread file in step. Called by the
// reader (R, E), the reading loop (E in an empty conference) and quick
// entry.
//
// A "#name" recipient is a mailing list only when the user typed it; the
// To a reply is given from the packet's message is always just a name.
//
// A user's text is never thrown away and never goes to another message:
// when the editor fails (after asking whether to save a changed text), the
// entry is cancelled after the editor ran, or the reply file cannot be
// written, the text is kept in "<BBSID>.TXT.UNSAVED" outside the work
// directory, the work files go, and the user is told why nothing was saved
// and where the text is.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "packet/message_text.h"

class Program;

inline constexpr int kReplyKey = 'R';
inline constexpr int kNewMessageKey = 'E';
// A part holds at most this many lines; from 95 on the last is held back
// for the next part and the continuation line stands in its place.
inline constexpr int kPartLineLimit = 96;
inline constexpr char kContinuationLine[] = "     * * * C O N T I N U E D   T O   N E X T   M E S S A G E * * *";

// A mailing list: at most this many names (lines) and bytes; a larger
// file is refused whole rather than sent to part of it.
inline constexpr int kMailingListNameLimit = 400;
inline constexpr std::size_t kMailingListByteLimit = 32 * 1024;
enum class MailingList { kRead, kNotFound, kTooLarge };
// The mailing list `name` of the program directory: only a plain file name
// that is a regular file there (a device, a directory or a path elsewhere
// is not found), read only up to its limits.
MailingList ReadMailingList(const std::string& program_dir, const std::string& name, std::string& list);

// What an entry came to: `saved` is 1 when the entry went through (also
// when the text held no line), 0 when the user cancelled or nothing could
// be saved; `status` is not ok when the run has to end where the entry
// stopped (the caller passes it up at once).
struct EntryResult {
  int saved = 0;
  Status status;
};

// The user is told on the status line what came of the entry ("Reply
// saved: 3 replies", or that nothing was saved); `told` receives the same
// text for a screen that redraws its status line.
EntryResult EditMessage(Program& program, int key, const MessageHeader& given, const std::string& bbs_id,
                        std::string* told = nullptr);

// "Reply saved: N replies": N the replies of the reply file not killed.
std::string ReplySavedNote(const std::string& bbs_id);
inline constexpr char kNothingSavedNote[] = "Nothing was saved";

// The work header of an entry taken at `now`: date, time, From, and for R
// To, Subject, status and reference from the message answered (To and
// reference of the reply answered in the Replies conference); the
// conference of the given header.
MessageHeader PrepareEntryHeader(Program& program, int key, const MessageHeader& given, std::time_t now);

// The editor's command line: prefix, message file, the quote file when
// wanted, the options; the file names shell-quoted.
std::string EditorCommandLine(const Program& program, bool with_quote);

// The lines of a saved text in code page 437: a line ends at a line feed
// (its carriage return dropped), a longer line comes in pieces of
// `piece_length` (message entry reads whole lines, npos), a Ctrl-Z ends
// the text, and trailing white space goes.
std::vector<std::string> SavedTextLines(std::string_view text, std::size_t piece_length = 128);
// A line longer than `width` wrapped at word boundaries: each piece as long
// as it can be without passing `width`, broken at the last blank (that
// blank goes), or at `width` when a word is longer; nothing else is lost.
// `utf8`: the width counts characters of UTF-8 text, never cutting one.
std::vector<std::string> WrappedLine(std::string_view line, std::size_t width, bool utf8 = false);
// A quoted line: one of its first three characters is '>' or above 127
// (in UTF-8 text only '>', since every letter beyond ASCII is above 127).
bool IsQuotedLine(std::string_view line, bool utf8 = false);
// The lines of each outgoing part, continuation lines included.
std::vector<std::vector<std::string>> SplitIntoParts(const std::vector<std::string>& lines);
