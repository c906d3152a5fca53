/*
 * Builds three screens out of the board's own text files. Bulletins are found with a DOS wildcard,
 * listed by BulletinList, and each pick is read into program.TextLines by ReadBoardTextLines,
 * which ViewBoardText then shows. The new-files screen takes the same reader and viewer without a
 * list. The news is read line by line straight into an AnsiPage, which pauses after each screenful
 * and at every clear-screen sequence. Each screen registers a ScreenLayer whose callback redraws
 * it after the terminal changes size.
 */
#include "screens/bulletins.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/macros.h"
#include "packet/program.h"
#include "platform/dos_files.h"
#include "platform/text_file.h"
#include "screens/main_menu.h"
#include "ui/ansi_page.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/pick_list.h"
#include "ui/screen_layers.h"
#include "ui/text_viewer.h"

namespace {

constexpr int kTitleColumn = 35;
// With kFirstNameRow, a 25-row screen gives 25 - 12 = 13 names a column, so 32 names fill three
// columns starting at 1, 16 and 31.
constexpr int kNamesPerColumn = 13;
constexpr int kColumnStep = 15;
constexpr int kFirstNameRow = 12;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
// A physical line longer than one read goes on as the next entry in TextLines rather than being
// lost whole.
constexpr std::size_t kViewerReadChars = 80;
constexpr std::size_t kViewerLineChars = 79;
constexpr std::size_t kNewsReadChars = 1024;
constexpr std::size_t kNewsMacroLimit = 1025;
constexpr char kBulletinExitKeys[] = "N+=P-_Q \r";
constexpr char kMorePrompt[] = "-more (y/n)-";
constexpr char kListStatus[] = "Use cursor keys to move highlight bar";

const std::vector<std::string>& BulletinHelp() {
  static const std::vector<std::string> help = {" Bulletins Help ",
                                                " \r\n",
                                                " Home - Go to the first line    \r\n",
                                                " End  - Go to the last line\r\n",
                                                " Up, Down     - Scroll a line\r\n",
                                                " PgUp, PgDn   - Scroll a page\r\n",
                                                " Enter, Space, N, P, Q - Back to the list\r\n",
                                                " \r\n",
                                                " <Esc> to exit this help screen"};
  return help;
}

const std::vector<std::string>& NewFilesHelp() {
  static const std::vector<std::string> help = {" New Files Help ",
                                                " \r\n",
                                                " Home - Go to the first line   \r\n",
                                                " End  - Go to the last line\r\n",
                                                " Up, Down     - Scroll a line\r\n",
                                                " PgUp, PgDn   - Scroll a page\r\n",
                                                " Esc          - Back\r\n",
                                                " \r\n",
                                                " <Esc> to exit this help screen"};
  return help;
}

const std::vector<std::string>& BulletinListHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Bulletins Help ",
      " \r\n",
      " Use the cursor keys to move the highlight bar.\r\n",
      " \r\n",
      " <Enter> - Read the highlighted bulletin\r\n",
      " <Space> - Read the highlighted bulletin\r\n",
      " <Home>  - The first bulletin\r\n",
      " <End>   - The last bulletin\r\n",
      " <Left> <Right> - The column before or after\r\n",
      "  <Esc>  - Leave the bulletins\r\n",
  });
  return help;
}

const std::vector<std::string>& NewsHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " News Help ",
      " \r\n",
      "    N    - Stop reading the news\r\n",
      " Any other key or a click - Next page\r\n",
  });
  return help;
}

void WholeScreenWindow(Screen& screen) {
  screen.console.SetWindow(1, 1, screen.screen_info.width, screen.screen_info.height);
}

// Takes off one trailing newline only; an empty line stays empty.
void RemoveLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
}

// The bulletin files of a conference (-1: of all), as the directory lists
// them; every file counts, the caller lists at most kMaxBulletins.
std::vector<std::string> FindBulletins(int conference) {
  // Conference 3 gives "BLT-3.*". Any other negative number, such as -2, gives a pattern like
  // "BLT--2.*", which finds no bulletin files.
  const std::string pattern = conference == -1 ? "BLT-*.*" : "BLT-" + std::to_string(conference) + ".*";
  std::vector<std::string> names;
  for (const DosFileEntry& entry : FindFiles(pattern)) names.push_back(entry.name);
  return names;
}

// Bulletins and new files: the whole screen in the text colour, the text
// in the viewer above the status line.
int ViewBoardText(Program& program, std::string_view exit_keys, const std::vector<std::string>& help, int total) {
  WholeScreenWindow(program);
  program.console.SetAttribute(program.Colour(kMessageText));
  // A total of -1 becomes 0 and anything above kTextLineCount is capped, so the span never reaches
  // past TextLines. The viewer's last row stops one row short of the screen to leave the status
  // line free.
  const auto shown = static_cast<std::size_t>(std::clamp(total, 0, kTextLineCount));
  return ViewText(program, std::span<const std::string>(program.TextLines).first(shown), exit_keys, help, 0,
                  program.screen_info.height - 1);
}

class BulletinList {
 public:
  // listed_ is the size of both position vectors; LayOut fills them before each drawing.
  BulletinList(Program& program, std::vector<std::string> names)
      : program_(program),
        names_(std::move(names)),
        listed_(std::min<int>(static_cast<int>(names_.size()), kMaxBulletins)),
        columns_(listed_),
        rows_(listed_) {}

  // The list is drawn anew each time it comes back, at the screen's size
  // of the moment: a bulletin read at another size leaves nothing behind.
  void Run() {
    // The index of the name the bar starts on when the list is shown.
    int current = 0;
    for (;;) {
      DrawListScreen();
      const int choice = PickBulletin(current);
      // A negative choice means the list was left. An unreadable file also ends the list, since
      // its -1 fails the check below.
      const int total = choice < 0 ? -1 : ReadBoardTextLines(program_, names_[choice]);
      if (total < 0) break;
      ViewBoardText(program_, kBulletinExitKeys, BulletinHelp(), total);
      // The bar moves on to the next name and wraps around: with 3 listed, choice 2 gives 0.
      // listed_ is at least 1 because ShowBulletins never builds an empty list.
      current = (choice + 1) % listed_;
    }
    DrawListScreen();
  }

 private:
  int NamesPerColumn() const {
    // Heights of 25, 20 and 10 give 13, 8 and 1 names a column.
    return std::clamp(program_.screen_info.height - kFirstNameRow, 1, kNamesPerColumn);
  }

  void LayOut() {
    const int per_column = NamesPerColumn();
    for (int i = 0; i < listed_; ++i) {
      // With 13 a column, index 31 lands at column 31, row 17.
      columns_[i] = (i / per_column) * kColumnStep + 1;
      rows_[i] = i % per_column + kFirstNameRow;
    }
  }

  int PickBulletin(int current) {
    // The layer lasts only for the pick. A size change calls DrawListScreen, which lays the names
    // out again for the new height.
    const ScreenLayer layer(program_, Covers::kWholeScreen, [this] { DrawListScreen(); });
    return PickFromList(program_, columns_, rows_, kBulletinNameWidth, listed_, current, "", NamesPerColumn(),
                        &BulletinListHelp());
  }

  void DrawListScreen() {
    Console& console = program_.console;
    LayOut();
    ShowBackground(program_);
    ShowListArea(program_, kTitleColumn, "Bulletins");
    std::string status = kListStatus;
    // Forty files show as "(32 of 40 listed)".
    if (static_cast<int>(names_.size()) > listed_) {
      status += " (" + std::to_string(listed_) + " of " + std::to_string(names_.size()) + " listed)";
    }
    ShowStatus(program_, status);
    console.SetAttribute(kWhiteOnBlue);
    for (int i = 0; i < listed_; ++i) {
      console.WriteAt(columns_[i], rows_[i], std::string_view(names_[i]).substr(0, kBulletinNameWidth));
    }
  }

  Program& program_;
  std::vector<std::string> names_;
  int listed_;
  std::vector<int> columns_;
  std::vector<int> rows_;
};

// Writes the news pause at the cursor and waits; false when the answer
// is N.
bool AskForMore(Screen& screen, AnsiPage& page) {
  page.Put(kMorePrompt);
  // The attribute is saved before the wait because the help box may change it; it is put back
  // below.
  const std::uint8_t colour = screen.console.Attribute();
  const int key = WaitForAnyKey(screen, &NewsHelp());
  // A help box closed over a list's window (news from the conference
  // list) leaves that window current: the news goes on over the whole
  // screen in its own colour.
  WholeScreenWindow(screen);
  screen.console.SetAttribute(colour);
  // Any other key, in either case, goes on to the next page.
  return key::ToUpper(key) != 'N';
}

// How often the line holds an escape character followed, two characters
// on, by "2J" (the sequence that clears the screen).
std::size_t ClearScreenSequences(const std::string& line) {
  std::size_t count = 0;
  // A match needs four characters, so shorter lines never count. The character between the escape
  // and "2J" is not checked.
  for (std::size_t i = 0; i + 3 < line.size(); ++i) {
    if (line[i] == '\x1B' && line[i + 2] == '2' && line[i + 3] == 'J') ++count;
  }
  return count;
}

}  // namespace

int ReadBoardTextLines(Program& program, const std::string& path) {
  TextFileReader reader(ResolveFileName(path));
  // Only an unopenable file gives -1. An empty file gives 0 and still opens the viewer, empty.
  if (!reader.IsOpen()) return -1;
  int count = 0;
  std::string line;
  // Reading stops at kTextLineCount entries, leaving any rest of the file unread.
  while (count < kTextLineCount && reader.ReadLine(line, kViewerReadChars)) {
    RemoveLineEnd(line);
    if (line.size() > kViewerLineChars) line.resize(kViewerLineChars);
    // Macros are expanded after the cut, within the same 79-character limit.
    ExpandMacros(program, line, kViewerLineChars);
    program.TextLines[count++] = line;
  }
  return count;
}

void ShowBulletins(Program& program, int conference) {
  WholeScreenWindow(program);
  std::vector<std::string> names = FindBulletins(conference);
  if (names.empty()) {
    ShowWarning(program, 2, 25, "\r\n There are no bulletins. ");
    return;
  }
  BulletinList(program, std::move(names)).Run();
}

void ShowNewFiles(Program& program) {
  // A missing file counts as unreadable, so both cases lead to the warning.
  const int count = FileExists("NEWFILES.DAT") ? ReadBoardTextLines(program, "NEWFILES.DAT") : -1;
  if (count < 0) {
    ShowWarning(program, 2, 25, "\r\n There are no new files. ");
    return;
  }
  ViewBoardText(program, "", NewFilesHelp(), count);
}

void ShowNews(Program& program) {
  // Only a plain name in the work directory: the control file never
  // steers the reader to a file elsewhere.
  std::optional<TextFileReader> reader;
  // The reader is created only when both checks pass. In every other case it stays empty and the
  // warning is shown.
  if (IsPlainFileName(program.NewsFile) && FileExists(program.NewsFile)) reader.emplace(ResolveFileName(program.NewsFile));
  if (!reader || !reader->IsOpen()) {
    ShowWarning(program, 2, 19, "\r\n There is no News. ");
    return;
  }
  Console& console = program.console;
  WholeScreenWindow(program);
  // The news starts in the screen's start attribute, not in a theme colour.
  console.SetAttribute(program.screen_info.start_attribute);
  AnsiPage page(program);
  page.Clear();
  // After a size change the page draws again what it has shown.
  const ScreenLayer layer(program, Covers::kWholeScreen, [&page] { page.DrawAgain(); });

  bool more = true;
  std::string line;
  while (more && !reader->AtEnd()) {
    // Each page takes up to height - 2 lines, which is 23 on 25 rows. This leaves room for the
    // prompt below the last line.
    for (int counter = 1; counter <= program.screen_info.height - 2; ++counter) {
      // A failed read skips that row without ending the loop, so the remaining rows pass without
      // reading.
      if (!reader->ReadLine(line, kNewsReadChars)) continue;
      ExpandMacros(program, line, kNewsMacroLimit);
      // Each clear-screen sequence in the line pauses first and then clears the page, before the
      // line is rendered. Answering N leaves at once with a cleared console.
      for (std::size_t n = ClearScreenSequences(line); n > 0; --n) {
        if (!AskForMore(program, page)) {
          console.Clear();
          return;
        }
        page.Clear();
      }
      page.Render(line);
    }
    // The prompt also follows the last page of the file; the loop then ends on AtEnd, or on an N
    // answer.
    more = AskForMore(program, page);
    page.Clear();
  }
  console.Clear();
}
