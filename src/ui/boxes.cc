#include "ui/boxes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "ui/screen.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/sound.h"
#include "ui/window.h"

namespace {

constexpr std::array<const char*, kQuestionCount> kQuestions = {
    "\n\r Do you want to read these messages again? [Y/N]",
    "\n\r You pressed Ctrl-C. Do you wish to exit? [Y/N]",
    "\n\r Do you want to save the marked messages now? [Y/N]",
    "\n\r Printer error. Continue? [Y/N]",
    "\n\r Do you want to add Replies to the mail packet? [Y/N]",
    "\n\r No room for taglines. Modify this one? [Y/N]",
    "\n\r Do you want to Un-Archive the replies? [Y/N]",
    "\n\r Do you want to save your place? [Y/N]",
    "\n\r Erase files found in the work directory? [Y/N]",
    "\n\r Line found longer than 78 chars. Do you want to re-edit? [Y/N]",
    "\n\r The editor ended with an error. Save the text anyway? [Y/N]",
    "\n\r Unsent replies for this board were found. Bring them back? [Y/N]",
};

constexpr int kHelpFailurePause = 1000;
constexpr char kNoMemory[] = "Cannot get enough memory";
constexpr char kNoWindow[] = "Unable to open a window";

// Writes box text through the console so that its line breaks act, but
// never lets a full last row scroll the box's own first line away.
void WriteBoxText(Console& console, std::string_view text) {
  bool scrolls = console.scroll_on_wrap;
  console.scroll_on_wrap = false;
  console.Put(text);
  console.scroll_on_wrap = scrolls;
}

// Boxes stand in the middle of the screen, whatever its size.
int BoxLeft(const Screen& screen, int width) { return std::max((screen.screen_info.width - width) / 2, 2); }

// Opens a box and writes its text through `draw`, which returns false when
// the box cannot open; while the box waits for a key it is drawn again,
// in the middle of the new size, when the terminal changes its size.
template <typename Draw>
class ShownBox {
 public:
  ShownBox(Screen& screen, Draw draw) : open_(draw()) {
    if (open_) layer_.emplace(screen, Covers::kPart, draw, 1);
  }
  bool Open() const { return open_; }

 private:
  bool open_;
  std::optional<ScreenLayer> layer_;
};

// The help array ends at its first empty line, as the caller's table did.
std::size_t HelpEntryCount(const std::vector<std::string>& lines) {
  if (lines.empty()) return 0;
  std::size_t n = 1;
  while (n < lines.size() && !lines[n].empty()) ++n;
  return n;
}

}  // namespace

const char* QuestionText(Question question) {
  const int number = static_cast<int>(question);
  if (number < 0 || number >= kQuestionCount) return "";
  return kQuestions[static_cast<std::size_t>(number)];
}

void ShowWarning(Screen& screen, int rows, int width, std::string_view text) {
  ShownBox box(screen, [&screen, rows, width, text] {
    int left = BoxLeft(screen, width);
    int top = std::max((screen.screen_info.height - rows) / 2, 1);
    const int right = left + width + 1;
    if (OpenWindow(screen, left, top, right, top + rows + 2, 1, " WARNING ", kWarningText) < 0) return false;
    WriteBoxText(screen.console, text);
    return true;
  });
  if (!box.Open()) {
    ShowStatus(screen, kNoMemory);
    WaitForAnyKey(screen);
    return;
  }
  WaitForAnyKey(screen);
  CloseWindow(screen);
}

void ShowWarningText(Screen& screen, const std::string& text) {
  constexpr std::size_t kRowLimit = 70;
  std::vector<std::string> rows(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start).substr(0, kRowLimit);
    if (!rows.back().empty() && rows.back().size() + 1 + word.size() > kRowLimit) rows.emplace_back();
    rows.back() += (rows.back().empty() ? "" : " ") + word;
    start = end + 1;
  }
  std::string box;
  std::size_t width = 0;
  for (const std::string& row : rows) {
    box += "\r\n " + row;  // the blank after it is the margin: a full row would wrap
    width = std::max(width, row.size() + 2);
  }
  ShowWarning(screen, static_cast<int>(rows.size()) + 1, static_cast<int>(width), box);
}

void ShowFileError(Screen& screen, std::string_view what, const Status& failure) {
  // A row that filled the box would wrap the cursor onto the next row: the
  // blank on the right is the frame's margin, not written.
  const std::string text = " " + std::string(what) + ": " + std::strerror(failure.error_number());
  const int width = std::min(static_cast<int>(text.size()) + 1, kWarningWidest);
  ShowWarning(screen, 2, width, "\r\n" + text.substr(0, static_cast<std::size_t>(width - 1)));
}

int AskQuestion(Screen& screen, Question asked) {
  std::string_view question = QuestionText(asked);
  if (question.empty()) return 0;
  ShownBox box(screen, [&screen, question] {
    int length = static_cast<int>(question.size());
    int left = BoxLeft(screen, length);
    if (OpenWindow(screen, left, 12, left + length + 1, 16, 1, " QUESTION ", kQuestionText) < 0) return false;
    WriteBoxText(screen.console, question);
    return true;
  });
  if (!box.Open()) {
    ShowStatus(screen, kNoMemory);
    ReadKey(screen);
    return 0;
  }
  int answer = -1;
  while (answer < 0) {
    int key = key::ToUpper(ReadKey(screen));
    if (key == 'Y') answer = 1;
    if (key == 'N') answer = 0;
  }
  CloseWindow(screen);
  return answer;
}

int ShowHelpBox(Screen& screen, const std::vector<std::string>& lines) {
  std::size_t n = HelpEntryCount(lines);
  int width = 0;
  for (std::size_t i = 0; i < n; ++i) width = std::max(width, static_cast<int>(lines[i].size()));
  int count = static_cast<int>(n);
  ShownBox box(screen, [&screen, &lines, n, width, count] {
    int left = (screen.screen_info.width - width) / 2;
    int top = (screen.screen_info.height - 1 - count) / 2;
    std::string_view title = n > 0 ? std::string_view(lines[0]) : std::string_view();
    if (n == 0 || OpenWindow(screen, left, top, left + width + 1, top + count, 0, title, kHelpText) < 0) return false;
    for (std::size_t i = 1; i < n; ++i) WriteBoxText(screen.console, lines[i]);
    return true;
  });
  if (!box.Open()) {
    if (screen.settings.SoundOn) PlaySound(screen, kSoundBuzz);
    ShowStatus(screen, kNoWindow);
    Pause(screen, kHelpFailurePause);
    return 0;
  }
  // A click closes the box as Esc does: it names no key to go on with.
  const int key = WaitForAnyKey(screen);
  CloseWindow(screen);
  return key == key::kEsc || key == key::kClick ? 0 : key;
}

int WaitForAnyKey(Screen& screen, const std::vector<std::string>* help) {
  for (;;) {
    MouseClick click;
    const int key = ReadKeyOrClick(screen, click);
    if (key != key::kF1 || help == nullptr) return key;
    ShowHelpBox(screen, *help);
  }
}

std::vector<std::string> HelpWithGlobalKeys(std::vector<std::string> lines) {
  for (const char* line : {"  <F2>   - Run CONFIG program\r\n", "  <F3>   - Show Hot Keys\r\n", "  <F4>   - Shell to DOS\r\n",
                           " \r\n", "          <Esc> to exit this help screen"}) {
    lines.emplace_back(line);
  }
  return lines;
}
