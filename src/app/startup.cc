#include "app/startup.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/fatal_exit.h"
#include "core/config.h"
#include "core/config_file.h"
#include "exec/setup_program.h"
#include "packet/program.h"
#include "platform/dos_files.h"
#include "screens/main_menu.h"
#include "ui/ansi.h"
#include "ui/ansi_page.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/multitasker.h"
#include "ui/screen_layers.h"

namespace {

constexpr int kImageWidth = 80;
constexpr int kImageHeight = 25;
// Room for an 80 x 50 screen, however tall the terminal is.
constexpr int kScreenBufferCells = 80 * 50;
constexpr std::uint8_t kBufferFill = 0x1F;

constexpr std::uint8_t kBlankOnBlue = 0x1F;
constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kLightCyanOnBlue = 0x1B;
constexpr std::uint8_t kLightBlueOnBlue = 0x19;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kLightGreenOnBlue = 0x1A;
constexpr std::uint8_t kLightGreenOnBlack = 10;
constexpr std::uint8_t kLightGreyOnBlack = 7;

constexpr int kWelcomePiece = 8192;
// A board's welcome or goodbye screen is read up to this many bytes: far
// more than a screen, or a short animation, needs; a larger file (an
// archive may unpack to hundreds of megabytes) is shown that far and the
// status line says so.
constexpr std::size_t kBoardScreenLimit = 256 * 1024;
constexpr int kWelcomePauseMs = 1000;
constexpr int kGoodbyeLineLength = 79;
constexpr char kWrongVersionText[] = "\n\r Configuration file is the wrong version.";

// The product name in block letters, five rows high and 55 columns wide. '#' is a full block,
// '^' an upper half block, '_' a lower half block.
constexpr std::array<std::string_view, 6> kBanner = {
    "_###_  #   #  #  #     #     ####_  _###_  _####  #####",
    "#   #  #   #  #  #     #     #   #  #   #  #        #  ",
    "#   #  #   #  #  #     #     ####^  #   #  ^###_    #  ",
    "#  ^#  #   #  #  #     #     #      #   #      #    #  ",
    "^###_  ^###^  #  ####  ####  #      ^###^  ####^    #  ",
    "    ^                                                  ",
};
constexpr int kBannerLeft = 1;
constexpr int kBannerTop = 2;

std::uint8_t BannerGlyph(char pixel) {
  switch (pixel) {
    case '#':
      return 0xDB;
    case '^':
      return 0xDF;
    case '_':
      return 0xDC;
    default:
      return ' ';
  }
}

class StartImage {
 public:
  StartImage() : cells_(kImageWidth * kImageHeight, Cell{' ', kBlankOnBlue}) {}

  void Text(int column, int row, std::string_view text, std::uint8_t attribute) {
    for (char c : text) Put(column++, row, static_cast<std::uint8_t>(c), attribute);
  }
  void Put(int column, int row, std::uint8_t ch, std::uint8_t attribute) {
    if (column < 1 || column > kImageWidth || row < 1 || row > kImageHeight) return;
    cells_[(row - 1) * kImageWidth + (column - 1)] = Cp437Cell(ch, attribute);
  }
  std::vector<Cell> Take() { return std::move(cells_); }

 private:
  std::vector<Cell> cells_;
};

void DrawBanner(StartImage& image) {
  for (int line = 0; line < static_cast<int>(kBanner.size()); ++line) {
    const std::string_view pixels = kBanner[line];
    for (int x = 0; x < static_cast<int>(pixels.size()); ++x) {
      if (pixels[x] != ' ') image.Put(kBannerLeft + x, kBannerTop + line, BannerGlyph(pixels[x]), kYellowOnBlue);
    }
  }
}

// A single-line frame around the version, columns 28 to 53, rows 7 to 9.
void DrawVersionFrame(StartImage& image) {
  constexpr int left = 28, right = 53, top = 7, bottom = 9;
  image.Put(left, top, 0xDA, kYellowOnBlue);
  image.Put(right, top, 0xBF, kYellowOnBlue);
  image.Put(left, bottom, 0xC0, kYellowOnBlue);
  image.Put(right, bottom, 0xD9, kYellowOnBlue);
  for (int column = left + 1; column < right; ++column) {
    image.Put(column, top, 0xC4, kYellowOnBlue);
    image.Put(column, bottom, 0xC4, kYellowOnBlue);
  }
  image.Put(left, top + 1, 0xB3, kYellowOnBlue);
  image.Put(right, top + 1, 0xB3, kYellowOnBlue);
  image.Text(30, 8, std::string("Quillpost version ") + kProductVersion, kYellowOnBlue);
}

void ReserveScreenBuffer(Program& program) {
  std::vector<Cell> image = StartScreenImage();
  image.resize(kScreenBufferCells, Cell{' ', kBlankOnBlue});
  program.ScreenBuffer = std::move(image);
}

// F10 as on the PC, and Enter and Space, since many desktop terminals
// take F10 for their own menu.
bool ContinuesFromStart(int key_code) {
  return key_code == key::kF10 || key_code == key::kEnter || key_code == ' ';
}

const std::vector<std::string>& StartHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Help ",
      " \r\n",
      " <Enter>, <Space> or <F10> - Continue\r\n",
      " <Ctrl-C> - Leave the program\r\n",
  });
  return help;
}

const std::vector<std::string>& GoodbyeHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Help ",
      " \r\n",
      " The board's goodbye screen.\r\n",
      " \r\n",
      " Any other key or a click - Leave the packet\r\n",
  });
  return help;
}

void WaitToContinue(Program& program) {
  DiscardWaitingKeys(program);
  for (int key = ReadKey(program); !ContinuesFromStart(key); key = ReadKey(program)) {
    if (key == key::kF1) ShowHelpBox(program, StartHelp());
  }
}

// Rows 12 down are the part of the start screen that goes; what is left is
// kept as the background of the packet list and the main menu.
void KeepBackground(Program& program) {
  Console& console = program.console;
  const ScreenInfo& screen = program.screen_info;
  console.SetWindow(1, 12, screen.width, screen.height);
  console.SetAttribute(kWhiteOnBlue);
  console.Clear();
  ShowStatus(program, "");

  // The buffer keeps rows of the start image's 80 columns, whatever the
  // width of the screen.
  program.ScreenBuffer.assign(kScreenBufferCells, Cell{kBufferFill, kBufferFill});
  // Rows below the screen's repeat its last row, so a taller screen later
  // shows the same bottom row.
  const int buffer_rows = kScreenBufferCells / kImageWidth;
  const int rows = std::min(console.Height(), buffer_rows);
  for (int row = 1; row <= buffer_rows; ++row) {
    for (int column = 1; column <= std::min(console.Width(), kImageWidth); ++column) {
      program.ScreenBuffer[static_cast<std::size_t>(row - 1) * kImageWidth + (column - 1)] =
          console.GetCell(column, std::min(row, rows));
    }
  }
  console.SetWindow(1, 1, screen.width, screen.height);
}

// A file of the board's, read the way a text-mode stream delivers it: line
// ends as single line feeds and nothing after an end-of-file mark (which
// ANSI artists follow with a description record). Only plain names in the
// work directory are opened, in any case, and only kBoardScreenLimit bytes
// of them; `cut` tells whether there was more.
bool ReadBoardScreen(const std::string& name, std::string& text, bool& cut) {
  if (!IsPlainFileName(name)) return false;
  std::string bytes;
  bool whole = false;
  if (!ReadFileHead(ResolveFileName(name), kBoardScreenLimit, bytes, whole)) return false;
  const std::size_t end_of_file = bytes.find('\x1A');
  cut = !whole && end_of_file == std::string::npos;
  bytes.resize(std::min(bytes.size(), end_of_file));
  text.clear();
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return true;
}

void SayScreenWasCut(Program& program, const char* which) {
  // Short enough to stand beside the longest board name on the status line.
  ShowStatus(program, std::string("The ") + which + " screen was cut at " + std::to_string(kBoardScreenLimit / 1024) +
                          " KB.");
}

// True when the user pressed Esc while a long screen is drawn; other keys
// typed meanwhile are passed over.
bool EscPressed(Program& program) {
  while (program.terminal.KeyWaiting()) {
    if (ReadKey(program) == key::kEsc) return true;
  }
  return false;
}

// The file's lines as a line reader gives them: up to 79 characters at a
// time, each piece ending after its line feed when one comes in reach.
std::vector<std::string> SplitReaderLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t length = std::min<std::size_t>(text.size(), kGoodbyeLineLength);
    const std::size_t line_feed = text.substr(0, length).find('\n');
    if (line_feed != std::string_view::npos) length = line_feed + 1;
    lines.emplace_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

void WholeScreenWindow(Program& program) {
  program.console.SetWindow(1, 1, program.screen_info.width, program.screen_info.height);
}

}  // namespace

std::vector<Cell> StartScreenImage() {
  StartImage image;
  DrawBanner(image);
  DrawVersionFrame(image);
  image.Text(12, 9, "For", kLightCyanOnBlue);
  image.Text(2, 10, "Qmail, MarkMail &\xFFTomcat!", kLightCyanOnBlue);
  image.Text(32, 10, "Memory Available", kLightCyanOnBlue);
  for (int column = 1; column <= kImageWidth; ++column) image.Put(column, 11, 0xC4, kLightBlueOnBlue);
  image.Text(6, 12, "Quillpost is compatible with the QMail*, MarkMail* and Tomcat!* doors.", kWhiteOnBlue);
  image.Text(26, 16, "Press Enter or F10 to Continue", kLightGreenOnBlue);
  return image.Take();
}

void StartUp(Program& program) {
  DetectMultitasker(program);
  ReserveScreenBuffer(program);
  // Ctrl-C and Ctrl-Break reach the program as a key: ReadKey hands them
  // to CtrlBreakHandler through the hook the program entry registered.
  program.config.ColourTable.fill(kLightGreenOnBlack);

  const Status config = ReadConfig(program);
  EndRunIfConfigUnusable(program, config);
  if (config.code() == StatusCode::kMissing) EndRunIfConfigUnusable(program, RunSetupProgram(program));

  ShowBackground(program);
  {
    const ScreenLayer layer(program, Covers::kWholeScreen, [&program] { ShowBackground(program); });
    WaitToContinue(program);
  }
  KeepBackground(program);
}

void EndRunIfConfigUnusable(Program& program, const Status& status) {
  if (status.code() == StatusCode::kWrongVersion) {
    ShowWarning(program, 2, static_cast<int>(std::strlen(kWrongVersionText)) - 2, kWrongVersionText);
  }
  EndRunIfAskedFor(program, status);
}

int CtrlBreakHandler(Program& program) {
  if (AskQuestion(program, Question::kExitOnCtrlC) == 1) FatalExit(program, ExitCode::kStopped);
  return 1;
}

void ShowWelcome(Program& program) {
  WholeScreenWindow(program);
  std::string text;
  bool cut = false;
  if (!ReadBoardScreen(program.WelcomeFile, text, cut)) return;
  for (std::size_t start = 0; start < text.size(); start += kWelcomePiece) {
    RenderAnsi(program, std::string_view(text).substr(start, kWelcomePiece), true);
    program.terminal.Present(program.console);
    if (EscPressed(program)) return;
  }
  if (cut) SayScreenWasCut(program, "welcome");
  Pause(program, kWelcomePauseMs);
}

void ShowGoodbye(Program& program) {
  Console& console = program.console;
  WholeScreenWindow(program);
  console.SetAttribute(kLightGreyOnBlack);
  console.Clear();

  std::string text;
  bool cut = false;
  if (ReadBoardScreen(program.GoodbyeFile, text, cut)) {
    AnsiPage page(program);
    for (std::string& line : SplitReaderLines(text)) {
      if (line[0] == ';') line[0] = ' ';
      page.Render(line);
    }
    page.Render("\n                                <Press ANY key>\n");
    if (cut) SayScreenWasCut(program, "goodbye");
    const ScreenLayer layer(program, Covers::kWholeScreen, [&program, &page, cut] {
      page.DrawAgain();
      if (cut) ShowStatusAgain(program);
    });
    WaitForAnyKey(program, &GoodbyeHelp());
  }
  console.SetAttribute(program.screen_info.start_attribute);
  console.Clear();
}
