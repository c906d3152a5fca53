/*
 * Runs the interactive editor for the reader's configuration file. RunSetupScreens prepares the
 * Program (setup mode, the default colour scheme, no sound, a hidden cursor), chooses the record
 * to start from and hands it to SetupEditor. SetupEditor edits a private copy in edited_ and
 * compares its serialized text with the text it started from, for the status line and for the
 * question asked on leaving. The main menu opens the pages. The settings pages go through the
 * Setting table's SettingValue and SetSetting, while the colour, hot key and tagline pages write
 * edited_'s tables directly. Each page and box registers a ScreenLayer with its draw function so
 * that a new terminal size can paint it again. Save writes the file only after the checks pass.
 */
#include "setup/setup_screens.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "packet/program.h"
#include "platform/dos_files.h"
#include "screens/hot_keys_screen.h"
#include "setup/settings_table.h"
#include "ui/boxes.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/pick_list.h"
#include "ui/screen_layers.h"
#include "ui/window.h"

namespace {

// An attribute that SetCellColour lays over a list row's cells, so the bar recolours a row without
// writing its text again.
constexpr std::uint8_t kBarColour = 0x70;
constexpr int kScreenWidth = 80;
// Row 1 holds DrawPage's heading and row 2 stays blank, so the lists and the colour slots start on
// row 3.
constexpr int kFirstListRow = 3;
// Below the list: a blank row, the prompt, the edit row (which holds the
// page's hint between edits) and the status line, the screen's last four
// rows (22 to 25 on a 25-row screen, one row higher on 24 rows).
constexpr int kEditWidth = 76;
// Settings rows pad the name to this width so that the values line up in one column.
constexpr int kNameWidth = 17;
constexpr int kHotKeyNameWidth = 11;
constexpr int kTaglineChars = kTaglineWidth - 1;
constexpr int kHotKeyChars = kHotKeyWidth - 1;

// Indexed by slot number by DrawColours, the colour prompt and ColourSlotName, so the order must
// follow the ColourSlot numbering; the triples of text, frame and title from the address book on
// are what DrawPreview's grouping relies on.
constexpr std::array<const char*, kColourSlots> kSlotNames = {
    "Header labels",        "Header date",          "Header To",           "Header From",
    "Header subject",       "Header number",        "Header reference",    "Header read and flags",
    "Header private mark",  "Header conference",    "Header position",     "Header count",
    "Message text",         "Status line",          "Address book text",   "Address book frame",
    "Address book title",   "Archive box text",     "Archive box frame",   "Archive box title",
    "Window text",          "Window frame",         "Window title",        "Help text",
    "Help frame",           "Help title",           "Question text",       "Question frame",
    "Question title",       "Warning text",         "Warning frame",       "Warning title"};

// Indexed by a 4-bit colour number: DrawPreview looks up the low nibble of an attribute as the
// text colour and bits 4 to 6 as the background, so only the first eight ever name a background.
constexpr std::array<const char*, 16> kColourNames = {
    "Black",     "Blue",       "Green",       "Cyan",      "Red",        "Magenta",
    "Brown",     "Light grey", "Dark grey",   "Light blue", "Light green", "Light cyan",
    "Light red", "Light magenta", "Yellow",   "White"};

// Only ever lengthens: a text longer than width comes back whole, and callers that need an exact
// width cut it with substr afterwards.
std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// Masks to the low byte, so 0x1F5 shows as "F5"; the buffer holds two digits and the terminator.
std::string Hex(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// A page of rows under a bar, as RunList shows it: everything a new size
// draws again.
struct ListPage {
  // Everything one list page needs to draw itself again, which lets the same RunList, DrawListRows
  // and resize layer serve the settings, hot key and tagline pages.
  std::string title;
  std::string hint;
  // A reference: the help vectors are function statics, so they outlive every page.
  const std::vector<std::string>& help;
  // Called on every redraw rather than stored, so rows added or deleted while the page is open are
  // seen at once.
  std::function<int()> count;
  std::function<std::string(int)> row_text;
  // The row under the bar; keys may push it out of range, and DrawListRows clamps it before it is
  // used.
  int current = 0;
};

// The help boxes of the pages: the page's title, the keys that move the
// bar, the page's own keys and the line that closes every help box.
std::vector<std::string> ListHelp(const char* title, std::vector<std::string> own_keys) {
  // The lines end in "\r\n" and go to ShowHelpBox as they are; the page's own keys sit between the
  // movement keys and the closing lines.
  std::vector<std::string> lines = {title, " \r\n",
                                    " <Up> <Down>   - Move the bar\r\n",
                                    " <PgUp> <PgDn> - A page up or down\r\n",
                                    " <Home> <End>  - First and last row\r\n"};
  lines.insert(lines.end(), own_keys.begin(), own_keys.end());
  lines.insert(lines.end(), {" <F1>          - This help\r\n", " \r\n", "          <Esc> to exit this help screen"});
  return lines;
}

// Built once, on first use, and then shared by every settings page.
const std::vector<std::string>& SettingsHelp() {
  static const std::vector<std::string> help =
      ListHelp(" Settings Help ", {" <Enter>       - Change the value under the bar\r\n",
                                   " <Esc>         - Back to the menu\r\n"});
  return help;
}

const std::vector<std::string>& HotKeysHelp() {
  static const std::vector<std::string> help =
      ListHelp(" Hot Keys Help ", {" <Enter>       - Change the command line under the bar\r\n",
                                   " <Del>         - Empty it\r\n",
                                   " <Esc>         - Back to the menu\r\n"});
  return help;
}

const std::vector<std::string>& TaglinesHelp() {
  static const std::vector<std::string> help =
      ListHelp(" Taglines Help ", {" <Enter>       - Change the tagline under the bar\r\n",
                                   " <Ins>         - Add a tagline after it\r\n",
                                   " <Del>         - Delete it\r\n",
                                   " <Esc>         - Back to the menu\r\n"});
  return help;
}

const std::vector<std::string>& MenuHelp() {
  static const std::vector<std::string> help = {
      " Setup Help ",
      " \r\n",
      " <Up> <Down>  - Move the bar\r\n",
      " <Enter>      - Open the page under the bar\r\n",
      " F P O C H T  - Open a page by its letter\r\n",
      " S            - Save and leave\r\n",
      " Q <Esc>      - Leave; asks first when something changed\r\n",
      " <F1>         - This help\r\n",
      " \r\n",
      "          <Esc> to exit this help screen",
  };
  return help;
}

const std::vector<std::string>& ColoursHelp() {
  static const std::vector<std::string> help = {
      " Colours Help ",
      " \r\n",
      " <Up> <Down>    - The slot above or below\r\n",
      " <Left> <Right> - The slot in the other column\r\n",
      " + -            - Next or previous text colour\r\n",
      " <PgUp> <PgDn>  - Previous or next background\r\n",
      " B              - Blink on or off\r\n",
      " D              - The slot's default colour\r\n",
      " <Enter>        - Type the colour as two hex digits\r\n",
      " <Esc>          - Back to the menu\r\n",
      " <F1>           - This help\r\n",
      " \r\n",
      "          <Esc> to exit this help screen",
  };
  return help;
}

const std::vector<std::string>& LineEditHelp() {
  static const std::vector<std::string> help = {
      " Editing Help ",
      " \r\n",
      " <Enter>            - Take the value\r\n",
      " <Esc>              - Cancel: the value stays as it was\r\n",
      " <Left> <Right>     - Move the cursor\r\n",
      " <Home> <End>       - Start and end of the value\r\n",
      " <Ins>              - Insert or overwrite\r\n",
      " <Del> <Backspace>  - Delete a character\r\n",
      " <F1>               - This help\r\n",
      " \r\n",
      "          <Esc> to exit this help screen",
  };
  return help;
}

// Edits one configuration record in memory; nothing reaches the disk except through Save.
class SetupEditor {
 public:
  // unchanged_ holds the serialized text of the record as it was handed in, so a value changed and
  // then changed back counts as no change.
  SetupEditor(Program& program, std::string path, const ConfigFile& found)
      : program_(program), console_(program.console), path_(std::move(path)), found_(found),
        edited_(found.record), unchanged_(SerializeConfig(found.record)) {}

  int Run();

 private:
  // Compares whole serialized files, so any field that would alter the saved text, tables
  // included, counts as a change.
  bool Changed() const { return SerializeConfig(edited_) != unchanged_; }
  // The status line takes the last row, the edit row sits above it and the prompt above that; on
  // 25 rows EditRow is 24, PromptRow is 23 and ListRows is 23 - 1 - 3 = 19, the rows 3 to 21.
  int EditRow() const { return console_.Height() - 1; }
  int PromptRow() const { return EditRow() - 1; }
  int ListRows() const { return PromptRow() - 1 - kFirstListRow; }
  // The Program's colours, which RunSetupScreens set to the default scheme, not the colours being
  // edited.
  std::uint8_t Colour(ColourSlot slot) const { return program_.Colour(slot); }

  // --- Drawing shared by every page. ---
  void DrawPage(const std::string& title, const std::string& hint);
  void Warn(const std::string& message);
  bool Confirm(const std::string& question);
  // The line editor on the bottom rows: the value when Enter ended it.
  std::optional<std::string> EditLine(const std::string& prompt, const std::string& value);
  // A scrolling list with a bar from row 3 down to the blank row above the
  // prompt (rows 3-21 on 25 rows), under the page's title and over its
  // hint: returns the first key that is not a movement or F1, with
  // page.current on the chosen row.
  int RunList(ListPage& page);
  void ShowListPage(ListPage& page);
  void DrawListRows(ListPage& page);

  // --- Pages. ---
  int MainMenu(int start);
  void SettingsPage(SettingGroup group, const std::string& title);
  void EditSetting(const Setting& setting);
  void ColoursPage();
  void DrawColours(int current);
  void DrawPreview(ColourSlot slot);
  bool ColourKey(int key, int& current);
  void HotKeysPage();
  void TaglinesPage();
  bool EditTagline(int index, bool adding);
  bool Save();

  Program& program_;
  Console& console_;
  std::string path_;
  // Kept for its state and problem text: Run warns about a bad file and Save asks before replacing
  // one.
  ConfigFile found_;
  ConfigRecord edited_;
  std::string unchanged_;
  // The first list row shown, shared by all list pages; each page sets it back to 0 before its
  // first list.
  int list_top_ = 0;
};

// Clears the whole screen, then centres the heading on row 1: for "Colours" the heading is 26
// characters, so it starts at column (80 - 26) / 2 + 1 = 28. The hint goes on the edit row in the
// frame colour.
void SetupEditor::DrawPage(const std::string& title, const std::string& hint) {
  console_.SetWholeScreenWindow();
  console_.SetAttribute(Colour(kWindowText));
  console_.Clear();
  const std::string heading = " Quillpost Setup: " + title + " ";
  console_.SetAttribute(Colour(kWindowTitle));
  console_.WriteAt((kScreenWidth - static_cast<int>(heading.size())) / 2 + 1, 1, heading);
  console_.SetAttribute(Colour(kWindowFrame));
  console_.WriteAt(2, EditRow(), hint);
  console_.SetAttribute(Colour(kWindowText));
  ShowStatus(program_, Changed() ? "Changed, not saved yet" : "No changes");
}

// Lines of at most `width` characters, broken at blanks and at '\n'.
std::vector<std::string> WrapText(const std::string& message, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= message.size()) {
    std::size_t end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    std::string rest = message.substr(start, end - start);
    do {
      std::size_t cut = rest.size();
      if (cut > width) {
        cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
      }
      lines.push_back(rest.substr(0, cut));
      rest.erase(0, cut);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    } while (!rest.empty());
    start = end + 1;
  }
  return lines;
}

// Each wrapped line is written after its own "\r\n" with one blank on each side, which the +2 in
// widest counts.
void SetupEditor::Warn(const std::string& message) {
  constexpr std::size_t kWidth = 60;
  std::string text;
  std::size_t widest = 0;
  const std::vector<std::string> lines = WrapText(message, kWidth);
  for (const std::string& line : lines) {
    text += "\r\n " + line + " ";
    widest = std::max(widest, line.size() + 2);
  }
  // One column more than the widest line: a line that reached the right
  // edge would wrap before its line end and leave an empty row.
  ShowWarning(program_, static_cast<int>(lines.size()) + 1, static_cast<int>(widest) + 1, text);
}

// The box is as wide as the question plus two, at most kEditWidth, on rows 10 to 14, and the
// question is cut to fit. Keys other than Y, N and Esc are ignored, and lower case counts through
// ToUpper. When the window cannot open, the answer is still read but no window is closed.
bool SetupEditor::Confirm(const std::string& question) {
  const int width = std::min(static_cast<int>(question.size()) + 2, kEditWidth);
  const int left = (kScreenWidth - width) / 2;
  const auto draw = [&] {
    if (OpenWindow(program_, left, 10, left + width + 1, 14, 1, " QUESTION ", kQuestionText) < 0) return false;
    console_.WriteAt(2, 2, question.substr(0, width - 2));
    return true;
  };
  const bool opened = draw();
  int answer = 0;
  {
    const ScreenLayer layer(program_, Covers::kPart, draw, opened ? 1 : 0);
    while (answer == 0) {
      const int key = key::ToUpper(ReadKey(program_));
      if (key == 'Y') answer = 1;
      if (key == 'N' || key == key::kEsc) answer = -1;
    }
  }
  if (opened) CloseWindow(program_);
  return answer == 1;
}

// Returns nullopt for any key other than Enter that ends the field; F1 shows the help and then
// goes back into the same field with the text typed so far.
std::optional<std::string> SetupEditor::EditLine(const std::string& prompt, const std::string& value) {
  // The prompt and the field stand on the screen's last rows but one; at
  // a new size they move down with them, the typed text kept.
  std::string text = value;
  // Captures text by reference, so a redraw at a new size shows what has been typed rather than
  // the starting value.
  const auto draw = [this, &prompt, &text] {
    const int width = console_.Width();
    console_.SetWholeScreenWindow();
    console_.SetAttribute(Colour(kWindowText));
    console_.WriteAt(1, PromptRow(), Padded(" " + prompt, static_cast<std::size_t>(width)));
    console_.WriteAt(1, EditRow(), std::string(static_cast<std::size_t>(width), ' '));
    // From here coordinates are relative to the prompt and edit rows, so (3, 2) is column 3 of the
    // edit row.
    console_.SetWindow(1, PromptRow(), width, EditRow());
    console_.WriteAt(3, 2, text.substr(0, kEditWidth));  // under a help box too
  };
  draw();
  int key = key::kF1;
  {
    const ScreenLayer layer(program_, Covers::kPart, draw);
    while (key == key::kF1) {
      key = EditField(program_, 3, 2, text, kEditWidth, Colour(kWindowText), false, false);
      if (key == key::kF1) ShowHelpBox(program_, LineEditHelp());
    }
  }
  console_.SetWholeScreenWindow();
  // Blanks the prompt row once the field ends; the edit row is left for the page's next redraw.
  console_.WriteAt(1, PromptRow(), std::string(static_cast<std::size_t>(console_.Width()), ' '));
  if (key != key::kEnter) return std::nullopt;
  return text;
}

// Scrolls as little as possible to keep the bar on screen: with 19 rows, the bar on row 25 and
// list_top_ at 0, list_top_ becomes 7. Rows past the count are blank, and the bar covers columns 2
// to 79.
void SetupEditor::DrawListRows(ListPage& page) {
  const int count = page.count();
  int& current = page.current;
  // With no rows count - 1 is -1, and the max keeps the bar at 0; this also takes back overshoots
  // from PgUp, PgDn and End.
  current = std::clamp(current, 0, std::max(count - 1, 0));
  if (current < list_top_) list_top_ = current;
  if (current >= list_top_ + ListRows()) list_top_ = current - ListRows() + 1;
  console_.SetWholeScreenWindow();
  console_.SetAttribute(Colour(kWindowText));
  for (int row = 0; row < ListRows(); ++row) {
    const int index = list_top_ + row;
    const std::string text = index < count ? page.row_text(index) : "";
    console_.WriteAt(1, kFirstListRow + row, Padded(" " + text, kScreenWidth).substr(0, kScreenWidth));
  }
  if (count > 0) {
    for (int column = 2; column < kScreenWidth; ++column) {
      console_.SetCellColour(column, kFirstListRow + current - list_top_, kBarColour);
    }
  }
  ShowStatus(program_, Changed() ? "Changed, not saved yet" : "No changes");
}

void SetupEditor::ShowListPage(ListPage& page) {
  DrawPage(page.title, page.hint);
  DrawListRows(page);
}

int SetupEditor::RunList(ListPage& page) {
  DrawPage(page.title, page.hint);
  int& current = page.current;
  for (;;) {
    DrawListRows(page);
    const int count = page.count();
    const int key = ReadKey(program_);
    switch (key) {
      case key::kUp:
        // Up and Down wrap around the ends; the page keys do not wrap and are clamped on the next
        // draw.
        current = current > 0 ? current - 1 : count - 1;
        break;
      case key::kDown:
        current = current + 1 < count ? current + 1 : 0;
        break;
      case key::kPgUp:
        current -= ListRows();
        break;
      case key::kPgDn:
        current += ListRows();
        break;
      case key::kHome:
        current = 0;
        break;
      case key::kEnd:
        current = count - 1;
        break;
      case key::kF1:
        ShowHelpBox(program_, page.help);
        break;
      default:
        return key;
    }
  }
}

// ---------------------------------------------------------------------------
// The main menu.

constexpr std::array<const char*, 8> kMenuItems = {" Files and names      ", " Programs             ",
                                                   " Options              ", " Colours              ",
                                                   " Hot keys             ", " Taglines             ",
                                                   " Save and leave       ", " Quit without saving  "};
// Letter i picks item i, so this order must match kMenuItems and the cases in Run.
constexpr char kMenuLetters[] = "FPOCHTSQ";

// The bar starts on item start; the items are on rows 8 to 15 at column 29, inside a window from
// column 28 to 52.
int SetupEditor::MainMenu(int start) {
  const int left = 28;
  const int top = 7;
  const int count = static_cast<int>(kMenuItems.size());
  // The items go in by screen position, as the pick list paints them.
  std::vector<int> columns(count, left + 1);
  std::vector<int> rows(count);
  for (int i = 0; i < count; ++i) rows[i] = top + 1 + i;
  const auto draw = [&] {
    DrawPage("QP-RDR.CFG", "F, P, O, C, H or T opens a page; S saves and leaves; Q or Esc leaves");
    const bool opened = OpenWindow(program_, left, top, left + 24, top + count + 1, 1, " Setup ", kWindowText) >= 0;
    console_.SetWholeScreenWindow();
    console_.SetAttribute(Colour(kWindowText));
    for (int i = 0; i < count; ++i) console_.WriteAt(columns[i], rows[i], kMenuItems[i]);
    ShowStatus(program_, Changed() ? "Changed, not saved yet" : "No changes");
    return opened;
  };
  const bool opened = draw();
  int choice = -1;
  {
    const ScreenLayer layer(program_, Covers::kWholeScreen, draw, opened ? 1 : 0);
    choice = PickFromList(program_, columns, rows, 22, count, start, kMenuLetters, count, &MenuHelp());
  }
  if (opened) CloseWindow(program_);
  return choice;
}

// choice carries over between rounds, so the menu opens again on the item of the page just left. A
// bad file is reported once, before the first menu.
int SetupEditor::Run() {
  DrawPage("QP-RDR.CFG", "");
  // A missing file is not reported: the screens just start from the defaults.
  if (found_.state != ConfigFileState::kGood && found_.state != ConfigFileState::kMissing) {
    const ScreenLayer layer(program_, Covers::kWholeScreen, [this] { DrawPage("QP-RDR.CFG", ""); });
    Warn(std::string(kConfigFileName) + " " + (found_.problem.empty() ? "cannot be read" : found_.problem) +
         ".\nIt is replaced only if you save and agree.");
  }
  int choice = 0;
  for (;;) {
    choice = MainMenu(choice);
    switch (choice) {
      case 0:
        SettingsPage(SettingGroup::kFiles, "Files and names");
        break;
      case 1:
        SettingsPage(SettingGroup::kPrograms, "Programs");
        break;
      case 2:
        SettingsPage(SettingGroup::kSwitches, "Options");
        break;
      case 3:
        ColoursPage();
        break;
      case 4:
        HotKeysPage();
        break;
      case 5:
        TaglinesPage();
        break;
      case 6:
        // A failed Save has already warned; the menu comes back with the edits kept.
        if (Save()) return 0;
        break;
      default:
        // Reached by Quit and by any other value the pick list returns; when the user declines,
        // the bar goes to the Quit item.
        if (!Changed() || Confirm("Leave without saving your changes? (Y/N)")) return 0;
        choice = 7;
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// The settings pages.

std::string SettingRow(const Setting& setting, const ConfigRecord& config) {
  std::string row = Padded(setting.name, kNameWidth);
  const std::string value = SettingValue(setting, config);
  if (*setting.meaning) return row + Padded(value, 7) + setting.meaning;
  return row + value;
}

// For a number the meaning stands in the prompt; text kinds show their limit. The key hint is
// added only while the whole prompt stays under 79 characters: "UserName: at most 25 characters"
// is 31 characters and the hint 30, so 61 and it is shown.
std::string SettingPrompt(const Setting& setting) {
  std::string prompt = setting.name;
  if (setting.kind == SettingKind::kNumber) {
    prompt += " (" + std::string(setting.meaning) + ")";
  } else if (setting.kind == SettingKind::kCharacter) {
    prompt += ": one character";
  } else {
    prompt += ": at most " + std::to_string(setting.limit) + " characters";
    if (setting.kind == SettingKind::kDirectory) prompt += ", a full path";
  }
  const std::string keys = " (Enter takes it, Esc cancels)";
  return prompt.size() + keys.size() < kScreenWidth - 1 ? prompt + keys : prompt;
}

// Starts from the value as shown. SetSetting leaves edited_ untouched on a refusal, so the refused
// text stays in the field for correcting, and the loop runs until a value is taken or Esc cancels.
void SetupEditor::EditSetting(const Setting& setting) {
  if (setting.kind == SettingKind::kFixed) {
    Warn(std::string(setting.name) + " is kept by the reader: it is where qpconfig runs.");
    return;
  }
  std::string typed = SettingValue(setting, edited_);
  for (;;) {
    std::optional<std::string> answer = EditLine(SettingPrompt(setting), typed);
    if (!answer) return;
    const std::string refusal = SetSetting(setting, *answer, edited_);
    if (refusal.empty()) return;
    Warn(refusal);
    typed = *answer;
  }
}

// shown holds pointers into the vector Settings() returns, and the page's lambdas capture it by
// reference, so both stay valid while this function runs.
void SetupEditor::SettingsPage(SettingGroup group, const std::string& title) {
  std::vector<const Setting*> shown;
  for (const Setting& setting : Settings()) {
    if (setting.group == group) shown.push_back(&setting);
  }
  ListPage page{title, "Enter changes the value under the bar; Esc goes back to the menu", SettingsHelp(),
                [&] { return static_cast<int>(shown.size()); },
                [&](int i) { return SettingRow(*shown[i], edited_); }};
  list_top_ = 0;
  // The layer lives until the page returns, so a new size while the page is open redraws the list
  // with the current edits.
  const ScreenLayer layer(program_, Covers::kWholeScreen, [this, &page] { ShowListPage(page); });
  for (;;) {
    const int key = RunList(page);
    if (key == key::kEsc) return;
    if (key == key::kEnter) EditSetting(*shown[page.current]);
  }
}

// ---------------------------------------------------------------------------
// The colours page: 32 slots in two columns and a preview of the one under
// the bar, redrawn with every change.

constexpr int kSlotsPerColumn = 16;
constexpr int kSlotEntryWidth = 33;
// The info line sits one row above this, and the three preview rows start here.
constexpr int kPreviewTop = 20;

// Slots 0 to 15 go in the left column and 16 to 31 in the right, on row 3 + slot % 16: slot 17 is
// at column 41, row 4.
int SlotColumn(int slot) { return slot < kSlotsPerColumn ? 2 : 41; }
int SlotRow(int slot) { return kFirstListRow + slot % kSlotsPerColumn; }

// A piece of preview text and the slot it is painted in.
struct Piece {
  ColourSlot slot;
  const char* text;
};

// The message header and text as the reader shows them, slot by slot.
constexpr std::array<std::array<Piece, 5>, 3> kHeaderPreview = {{
    {{{kHeaderLabels, "Date: "},
      {kHeaderDate, "06-15-94 12:00  "},
      {kHeaderLabels, "Number: "},
      {kHeaderNumber, "42 "},
      {kHeaderReference, "(Refer 41)"}}},
    {{{kHeaderLabels, "To:   "},
      {kHeaderTo, "JOHN DOE        "},
      {kHeaderLabels, "From: "},
      {kHeaderFrom, "SYSOP "},
      {kHeaderPrivateMark, "[Private]"}}},
    {{{kHeaderLabels, "Subj: "},
      {kHeaderSubject, "Hello           "},
      {kHeaderFlags, "Read "},
      {kHeaderConference, "Main Board "},
      {kHeaderPosition, "1 of 3"}}},
}};

// Clears rows 19 to 22, then states the attribute: 0x9E is Yellow (low nibble 14) on Blue (bits 4
// to 6 give 1), blinking because 0x80 is set.
void SetupEditor::DrawPreview(ColourSlot slot) {
  console_.SetAttribute(Colour(kWindowText));
  // Rows 19 to 22: on a 24-row screen the page's hint stands right below.
  for (int row = kPreviewTop - 1; row <= kPreviewTop + 2; ++row) console_.WriteAt(1, row, std::string(80, ' '));
  const std::uint8_t attribute = edited_.Colour(slot);
  console_.WriteAt(2, kPreviewTop - 1,
                   "Slot " + std::to_string(slot) + " = " + Hex(attribute) + ": " + kColourNames[attribute & 0x0F] +
                       " on " + kColourNames[(attribute >> 4) & 0x07] + ((attribute & 0x80) ? ", blinking" : ""));
  // Every header slot shows the same three header rows, each piece in its own edited colour.
  if (slot <= kHeaderCount) {
    for (int row = 0; row < 3; ++row) {
      int column = 2;
      for (const Piece& piece : kHeaderPreview[row]) {
        console_.SetAttribute(edited_.Colour(piece.slot));
        console_.WriteAt(column, kPreviewTop + row, piece.text);
        column += static_cast<int>(std::string_view(piece.text).size());
      }
    }
    return;
  }
  // The message text and the status line share one preview, each row in its own edited colour.
  if (slot == kMessageText || slot == kStatusLine) {
    console_.SetAttribute(edited_.Colour(kMessageText));
    console_.WriteAt(2, kPreviewTop, Padded("This is how the text of a message looks.", 78));
    console_.WriteAt(2, kPreviewTop + 1, Padded("> And a quoted line of it.", 78));
    console_.SetAttribute(edited_.Colour(kStatusLine));
    console_.WriteAt(2, kPreviewTop + 2, Padded(" \xAE More \xAF  F1-Help", 78));
    return;
  }
  // A window of the kind the slot belongs to: text, frame and title.
  static constexpr std::array<const char*, 6> kTitles = {" Address Book ", " Archive ", " Window ",
                                                         " Help ",         " QUESTION ", " WARNING "};
  // The remaining slots come in triples of text, frame and title starting at kAddressBookText;
  // dividing by 3 gives the window, so kAddressBookText + 4 is window 1 and takes kTitles[1]. The
  // frame and title colours come from FrameSlotOf and TitleSlotOf of the triple's first slot.
  const int window = (slot - kAddressBookText) / 3;
  const ColourSlot first = static_cast<ColourSlot>(kAddressBookText + window * 3);
  const std::uint8_t text = edited_.Colour(first);
  const std::uint8_t frame = edited_.Colour(FrameSlotOf(first));
  const std::uint8_t title = edited_.Colour(TitleSlotOf(first));
  const int left = 20;
  const int width = 40;
  console_.SetAttribute(frame);
  console_.WriteAt(left, kPreviewTop, "\xC9" + std::string(width - 2, '\xCD') + "\xBB");
  console_.WriteAt(left, kPreviewTop + 1, "\xBA");
  console_.WriteAt(left + width - 1, kPreviewTop + 1, "\xBA");
  console_.WriteAt(left, kPreviewTop + 2, "\xC8" + std::string(width - 2, '\xCD') + "\xBC");
  const std::string window_title = kTitles[window];
  console_.SetAttribute(title);
  console_.WriteAt(left + (width - static_cast<int>(window_title.size())) / 2, kPreviewTop, window_title);
  console_.SetAttribute(text);
  console_.WriteAt(left + 1, kPreviewTop + 1, Padded(" Text inside the window", width - 2));
}

// Redraws the whole page after every key. Each entry is 26 characters ("%2d %-22s "), so the
// sample starts 26 columns in and the bar covers only the entry, leaving the sample in its own
// colour.
void SetupEditor::DrawColours(int current) {
  DrawPage("Colours", "+/- text colour  PgUp/PgDn background  B blink  D default  Enter hex  Esc back");
  for (int slot = 0; slot < kColourSlots; ++slot) {
    console_.SetAttribute(Colour(kWindowText));
    char entry[40];
    std::snprintf(entry, sizeof entry, "%2d %-22s ", slot, kSlotNames[slot]);
    console_.WriteAt(SlotColumn(slot), SlotRow(slot), entry);
    console_.SetAttribute(edited_.Colour(static_cast<ColourSlot>(slot)));
    console_.WriteAt(SlotColumn(slot) + 26, SlotRow(slot), " Sample ");
  }
  for (int cell = 0; cell < 26; ++cell) {
    console_.SetCellColour(SlotColumn(current) + cell, SlotRow(current), kBarColour);
  }
  DrawPreview(static_cast<ColourSlot>(current));
  ShowStatus(program_, Changed() ? "Changed, not saved yet" : "No changes");
}

// Acts on a key of the colours page; false when it leaves the page.
bool SetupEditor::ColourKey(int key, int& current) {
  std::uint16_t& colour = edited_.ColourTable[current];
  const int foreground = colour & 0x0F;
  const int background = (colour >> 4) & 0x07;
  const int blink = colour & 0x80;
  switch (key::ToUpper(key)) {
    case key::kEsc:
      return false;
    case key::kUp:
      current = (current + kColourSlots - 1) % kColourSlots;
      break;
    case key::kDown:
      current = (current + 1) % kColourSlots;
      break;
    case key::kLeft:
    case key::kRight:
      // Adding 16 modulo 32 goes to the same row of the other column, so Left and Right do the
      // same thing.
      current = (current + kSlotsPerColumn) % kColourSlots;
      break;
    case '+':
      colour = static_cast<std::uint16_t>(blink | background << 4 | (foreground + 1) % 16);
      break;
    case '-':
      colour = static_cast<std::uint16_t>(blink | background << 4 | (foreground + 15) % 16);
      break;
    case key::kPgDn:
      colour = static_cast<std::uint16_t>(blink | (background + 1) % 8 << 4 | foreground);
      break;
    case key::kPgUp:
      colour = static_cast<std::uint16_t>(blink | (background + 7) % 8 << 4 | foreground);
      break;
    case 'B':
      colour = static_cast<std::uint16_t>(colour ^ 0x80);
      break;
    case 'D':
      colour = DefaultColourTable()[current];
      break;
    case key::kF1:
      ShowHelpBox(program_, ColoursHelp());
      break;
    case key::kEnter: {
      std::optional<std::string> typed = EditLine(
          std::string(kSlotNames[current]) + ": two hex digits, background then text colour (1F is white on blue)",
          Hex(colour));
      if (!typed) break;
      unsigned value = 0;
      char rest = 0;
      // Taken only when the text is exactly two characters and sscanf reads one hex value with
      // nothing after it; "G1" or "1" gets the warning, and the colour stays as it was.
      if (typed->size() == 2 && std::sscanf(typed->c_str(), "%2x%c", &value, &rest) == 1) {
        colour = static_cast<std::uint16_t>(value);
      } else {
        Warn("A colour is two hex digits, 00 to FF.");
      }
      break;
    }
    default:
      break;
  }
  return true;
}

// current is shared with the layer by reference, so a redraw at a new size keeps the slot under
// the bar; the do-while draws once before the first key.
void SetupEditor::ColoursPage() {
  int current = 0;
  const ScreenLayer layer(program_, Covers::kWholeScreen, [this, &current] { DrawColours(current); });
  do {
    DrawColours(current);
  } while (ColourKey(ReadKey(program_), current));
}

// ---------------------------------------------------------------------------
// Hot keys and taglines.

std::string CheckLine(const std::string& line, int limit, const char* what) {
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "Control characters are not allowed.";
  }
  if (line.size() > static_cast<std::size_t>(limit)) {
    return std::string("Too long: ") + what + " holds at most " + std::to_string(limit) + " characters.";
  }
  return "";
}

// current is a reference to page.current, so it follows the bar. Del empties the entry at once;
// Enter edits it with the same refuse-and-retry loop as EditSetting.
void SetupEditor::HotKeysPage() {
  ListPage page{"Hot keys", "Enter changes the command line under the bar; Del empties it; Esc goes back",
                HotKeysHelp(), [] { return kHotKeyCount; }, [&](int entry) {
                  return Padded(HotKeyName(entry), kHotKeyNameWidth) + edited_.HotKeyTable[entry];
                }};
  const int& current = page.current;
  list_top_ = 0;
  const ScreenLayer layer(program_, Covers::kWholeScreen, [this, &page] { ShowListPage(page); });
  for (;;) {
    const int key = RunList(page);
    if (key == key::kEsc) return;
    if (key == key::kDel) edited_.HotKeyTable[current].clear();
    if (key != key::kEnter) continue;
    std::string typed = edited_.HotKeyTable[current];
    for (;;) {
      std::optional<std::string> answer =
          EditLine(HotKeyName(current) + ": the command line, at most 72 characters", typed);
      if (!answer) break;
      const std::string refusal = CheckLine(*answer, kHotKeyChars, "a hot key");
      if (refusal.empty()) {
        edited_.HotKeyTable[current] = *answer;
        break;
      }
      Warn(refusal);
      typed = *answer;
    }
  }
}

// Edits tagline `index` (a new one inserted there when adding); false
// when nothing changed.
bool SetupEditor::EditTagline(int index, bool adding) {
  std::string typed = adding ? "" : edited_.TaglineTable[index];
  for (;;) {
    std::optional<std::string> answer =
        EditLine("Tagline " + std::to_string(index + 1) + ": at most 45 characters", typed);
    if (!answer) return false;
    std::string refusal = CheckLine(*answer, kTaglineChars, "a tagline");
    if (refusal.empty() && answer->empty()) refusal = "A tagline may not be empty; Del deletes one.";
    if (refusal.empty()) {
      if (adding) {
        edited_.TaglineTable.insert(edited_.TaglineTable.begin() + index, *answer);
        edited_.TaglineCount = static_cast<int>(edited_.TaglineTable.size());
        if (edited_.CurrentTagline == 0) edited_.CurrentTagline = 1;
      } else {
        edited_.TaglineTable[index] = *answer;
      }
      return true;
    }
    Warn(refusal);
    typed = *answer;
  }
}

// The table is resized to TaglineCount before any row is drawn, so row_text can index every
// counted row. Row numbers are shown modulo 100 to fit "%2d  ".
void SetupEditor::TaglinesPage() {
  ListPage page{"Taglines", "Enter changes the tagline; Ins adds one after it; Del deletes it; Esc goes back",
                TaglinesHelp(), [this] { return edited_.TaglineCount; }, [&](int i) {
                  char number[8];
                  std::snprintf(number, sizeof number, "%2d  ", (i + 1) % 100);
                  return number + edited_.TaglineTable[i];
                }};
  int& current = page.current;
  list_top_ = 0;
  edited_.TaglineTable.resize(edited_.TaglineCount);
  const ScreenLayer layer(program_, Covers::kWholeScreen, [this, &page] { ShowListPage(page); });
  for (;;) {
    const int key = RunList(page);
    switch (key) {
      case key::kEsc:
        return;
      case key::kEnter:
        if (edited_.TaglineCount > 0) EditTagline(current, false);
        break;
      case key::kIns:
        if (edited_.TaglineCount >= kTaglineCapacity) {
          Warn("The file holds at most " + std::to_string(kTaglineCapacity) + " taglines.");
        } else {
          // A new tagline goes after the bar, or first when there are none; the bar moves to it
          // only if it was taken.
          const int at = edited_.TaglineCount == 0 ? 0 : current + 1;
          if (EditTagline(at, true)) current = at;
        }
        break;
      case key::kDel:
        if (edited_.TaglineCount == 0) break;
        edited_.TaglineTable.erase(edited_.TaglineTable.begin() + current);
        edited_.TaglineCount = static_cast<int>(edited_.TaglineTable.size());
        // Keeps the chosen tagline within the new count: with 3 taglines and CurrentTagline 3,
        // deleting one leaves it at 2. A bar left past the end is clamped on the next draw.
        edited_.CurrentTagline = std::min(edited_.CurrentTagline, edited_.TaglineCount);
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Saving.

bool SetupEditor::Save() {
  const bool replacing_bad_file =
      found_.state != ConfigFileState::kGood && found_.state != ConfigFileState::kMissing;
  if (replacing_bad_file &&
      !Confirm("Replace the " + std::string(found_.state == ConfigFileState::kOtherVersion ? "foreign" : "damaged") +
               " " + kConfigFileName + " with these settings? (Y/N)")) {
    return false;
  }
  std::vector<std::string> too_long = SettingsTooLong(edited_);
  if (!too_long.empty()) {
    Warn("Too long for its field: " + too_long.front() + ". Shorten it first.");
    return false;
  }
  std::string failed_dir;
  if (!CreateConfiguredDirectories(edited_, failed_dir)) {
    Warn("Cannot create the directory " + failed_dir + "; nothing saved.");
    return false;
  }
  if (!WriteFileAtomically(path_, SerializeConfig(edited_)).ok()) {
    Warn("Cannot write " + path_ + "; it is left as it was.");
    return false;
  }
  return true;
}

}  // namespace

// "" for a slot outside 0 to kColourSlots - 1.
std::string ColourSlotName(int slot) {
  return slot >= 0 && slot < kColourSlots ? kSlotNames[slot] : "";
}

// Changes the Program itself: its colour table, sound, board name and cursor, which the record
// being edited does not touch.
int RunSetupScreens(Program& program, const std::string& path, const ConfigFile& found) {
  program.SetupMode = true;
  // The pages fill the terminal from 80 x 24 up (their status line on its
  // last row).
  FollowTerminalSize(program);
  // The setup program's own screens use the usual scheme, whatever the
  // file's colours are: a scheme being repaired must stay readable.
  program.config.ColourTable = DefaultColourTable();
  program.config.SoundOn = 0;
  program.BoardName = kConfigFileName;
  program.console.SetCursorShape(CursorShape::kHidden);
  // Nothing usable was read: the screens start from the defaults.
  ConfigFile start = found;
  // Only a good or a damaged file keeps what was read. Any other state starts from
  // MakeDefaultConfig, given the directory of path: "/home/u/QP-RDR.CFG" gives "/home/u/", and a
  // path without '/' gives "" because npos + 1 is 0.
  if (found.state != ConfigFileState::kGood && found.state != ConfigFileState::kDamaged) {
    start.record = MakeDefaultConfig(program.system, path.substr(0, path.rfind('/') + 1));
  }
  // start also becomes found_, so the state that Run and Save check is the one that was read.
  return SetupEditor(program, path, start).Run();
}
