#include "platform/terminal_curses.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace {

// State shared with the signal handlers. Handlers only set these flags
// and write one byte to the wake-up pipe, so a wait in poll() ends at
// once; the terminal looks at the flags when it next reads a key.
volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_terminate = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_wake_fd = -1;

// What a dying process writes to give the terminal back: the escape
// sequences that leave the alternate screen, reset the colours and show
// the cursor, and the terminal modes found at start. Filled before the
// handlers are armed, read only by them.
struct EmergencyRestore {
  char sequence[256] = {};
  std::size_t length = 0;
  termios modes{};
  bool have_modes = false;
};
EmergencyRestore g_emergency;
volatile std::sig_atomic_t g_emergency_armed = 0;

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kAltStackBytes = 64 * 1024;

void WakeUp() {
  int saved_errno = errno;
  int fd = g_wake_fd;
  if (fd >= 0) {
    char byte = 1;
    ssize_t ignored = write(fd, &byte, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

void RestoreInEmergency() {
  if (!g_emergency_armed) return;
  g_emergency_armed = 0;
  ssize_t ignored = write(STDOUT_FILENO, g_emergency.sequence, g_emergency.length);
  (void)ignored;
  if (g_emergency.have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_emergency.modes);
}

void OnInterrupt(int) {
  g_interrupted = 1;
  WakeUp();
}

// The first SIGTERM or SIGHUP asks the program to end in order; a second
// one, when the first went unanswered, ends the process at once.
void OnTerminate(int signal_number) {
  if (g_terminate) {
    RestoreInEmergency();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    return;
  }
  g_terminate = 1;
  WakeUp();
}

void OnResize(int) {
  g_resized = 1;
  WakeUp();
}

// The handler is reset to the default by SA_RESETHAND, so raising the
// signal again ends the process the way the crash would have.
void OnCrash(int signal_number) {
  RestoreInEmergency();
  std::raise(signal_number);
}

// Terminfo strings may carry padding ("$<5>"), which only the terminfo
// output routines understand.
std::string WithoutPadding(const char* capability) {
  std::string text = capability;
  std::size_t start;
  while ((start = text.find("$<")) != std::string::npos) {
    std::size_t end = text.find('>', start);
    if (end == std::string::npos) break;
    text.erase(start, end - start + 1);
  }
  return text;
}

std::string CapabilityText(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(value);
}

// The PC scan codes of the keys terminfo names. Function keys past F10
// are the shifted, control and alt ones: terminals with twelve function
// keys (xterm and its kin) number Shift-F1 as F13, Ctrl-F1 as F25 and
// Alt-F1 as F49; those whose F11 and F12 are Shift-F1 and Shift-F2 (the
// Linux console, rxvt, whose F13 is the VT220's ESC [ 25 ~) number
// Shift-F1 as F11.
struct CapabilityKey {
  const char* name;
  int scan;
};
constexpr CapabilityKey kCapabilityKeys[] = {
    {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77}, {"khome", 71}, {"kend", 79},
    {"kpp", 73},   {"knp", 81},   {"kich1", 82}, {"kdch1", 83}, {"kcbt", 15},
    // Shift leaves the cursor keys as they are; Ctrl has its own codes.
    {"kLFT", 75},  {"kRIT", 77},  {"kHOM", 71},  {"kEND", 79},  {"kPRV", 73}, {"kNXT", 81},
    {"kLFT5", 115}, {"kRIT5", 116}, {"kEND5", 117}, {"kNXT5", 118}, {"kHOM5", 119}, {"kPRV5", 132},
};
constexpr int kFirstF1Scan = 59;
constexpr int kFirstShiftF1Scan = 84;
constexpr int kFirstCtrlF1Scan = 94;
constexpr int kFirstAltF1Scan = 104;

void LearnFunctionKeys(KeyDecoder& decoder, int first_capability, int first_scan) {
  for (int key = 0; key < 10; ++key) {
    const std::string name = "kf" + std::to_string(first_capability + key);
    const std::string sequence = CapabilityText(name.c_str());
    if (!sequence.empty()) decoder.Learn(sequence, PcKey{0, static_cast<std::uint8_t>(first_scan + key)});
  }
}

}  // namespace

void LearnTerminfoKeys(KeyDecoder& decoder) {
  for (const CapabilityKey& key : kCapabilityKeys) {
    const std::string sequence = CapabilityText(key.name);
    if (!sequence.empty()) decoder.Learn(sequence, PcKey{0, static_cast<std::uint8_t>(key.scan)});
  }
  LearnFunctionKeys(decoder, 1, kFirstF1Scan);
  if (CapabilityText("kf13") == "\x1b[25~") {
    LearnFunctionKeys(decoder, 11, kFirstShiftF1Scan);
  } else {
    LearnFunctionKeys(decoder, 13, kFirstShiftF1Scan);
    LearnFunctionKeys(decoder, 25, kFirstCtrlF1Scan);
    LearnFunctionKeys(decoder, 49, kFirstAltF1Scan);
  }
}

namespace {

// Bracketed paste: the terminal marks pasted text, so the decoder can keep
// it out of the commands. The mouse: presses and releases (1000) reported
// in the SGR form (1006), which has no limit on the column.
constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
// Turned off whether or not they were on: harmless either way.
constexpr char kModesOff[] = "\x1b[?1006l\x1b[?1000l\x1b[?2004l";


void WriteToTerminal(const char* sequence) {
  std::fputs(sequence, stdout);
  std::fflush(stdout);
}

void PrepareEmergencyRestore() {
  std::string sequence = std::string(kModesOff) + CapabilityText("sgr0") + CapabilityText("cnorm") + CapabilityText("rmcup");
  if (sequence.empty()) sequence = "\x1b[0m\x1b[?25h\x1b[?1049l";
  sequence += "\r\n";
  g_emergency.length = std::min(sequence.size(), sizeof g_emergency.sequence);
  std::memcpy(g_emergency.sequence, sequence.data(), g_emergency.length);
}

// PC colour numbers (blue 1, green 2, red 4) to curses colour numbers
// (red 1, green 2, blue 4); bright colours add 8 on a 16-colour terminal.
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short CursesColour(int pc_colour) {
  return static_cast<short>(kPcToCurses[pc_colour & 7] + ((pc_colour & 8) ? 8 : 0));
}

// Pair numbers: light grey on black, the PC's normal colours, is pair 0
// (the default colours, set to white on black); every other foreground
// and background pair gets its own number.
short PairNumber(int foreground, int background, int colour_count) {
  return static_cast<short>(background * colour_count + (foreground ^ 7));
}

// Sets up colour pairs; returns 16 or 8 colours, or 0 for a terminal
// without enough colours (drawn with reverse and bold instead).
int SetUpColours() {
  if (!has_colors() || start_color() == ERR || COLORS < 8) return 0;
  int count = (COLORS >= 16 && COLOR_PAIRS >= 16 * 8) ? 16 : 8;
  if (COLOR_PAIRS < count * 8) return 0;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < count; ++foreground) {
      short pair = PairNumber(foreground, background, count);
      if (pair != 0) init_pair(pair, CursesColour(foreground), CursesColour(background));
    }
  }
  return count;
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

int CursorVisibility(CursorShape shape) {
  switch (shape) {
    case CursorShape::kHidden:
      return 0;
    case CursorShape::kBlock:
      return 2;
    case CursorShape::kNormal:
    case CursorShape::kHalf:
      return 1;
  }
  return 1;
}

// An environment variable as it was, put back when the guard goes.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, int value) : name_(name) {
    const char* old = std::getenv(name);
    had_value_ = old != nullptr;
    if (had_value_) old_value_ = old;
    setenv(name, std::to_string(value).c_str(), 1);
  }
  ~EnvironmentOverride() {
    if (had_value_) {
      setenv(name_, old_value_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  const char* name_;
  bool had_value_ = false;
  std::string old_value_;
};

// curses takes the terminal's size when it starts and keeps a copy of the
// screen of that size: a terminal that reports an absurd size is opened
// at the largest size instead (curses prefers LINES and COLUMNS).
SCREEN* NewTermWithinBounds() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || (size.ws_row <= kLargestRows && size.ws_col <= kLargestColumns)) {
    return newterm(nullptr, stdout, stdin);
  }
  EnvironmentOverride row_count("LINES", std::min<int>(size.ws_row, kLargestRows));
  EnvironmentOverride column_count("COLUMNS", std::min<int>(size.ws_col, kLargestColumns));
  return newterm(nullptr, stdout, stdin);
}

}  // namespace

struct CursesTerminal::Screen {
  SCREEN* screen = nullptr;
  int wake_read = -1;
  int wake_write = -1;
  bool utf8 = false;
  int colour_count = 0;
  int cursor_visibility = -1;  // what curs_set was last told; -1 unknown
  std::vector<std::pair<int, struct sigaction>> saved_actions;
  // Left uninitialised: the kernel maps its pages in only if a crash
  // handler ever runs on it.
  std::unique_ptr<char[]> alt_stack;
  bool alt_stack_set = false;

  void Install(int signal_number, void (*handler)(int), int flags, bool unless_ignored) {
    struct sigaction old_action {};
    sigaction(signal_number, nullptr, &old_action);
    if (unless_ignored && old_action.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
    saved_actions.emplace_back(signal_number, old_action);
  }

  void InstallHandlers() {
    // Before curses starts, so that it leaves these signals to us.
    Install(SIGINT, OnInterrupt, SA_RESTART, /*unless_ignored=*/true);
    Install(SIGHUP, OnTerminate, SA_RESTART, /*unless_ignored=*/true);
    Install(SIGTERM, OnTerminate, SA_RESTART, /*unless_ignored=*/false);
    Install(SIGWINCH, OnResize, SA_RESTART, /*unless_ignored=*/false);
    alt_stack = std::make_unique_for_overwrite<char[]>(kAltStackBytes);
    stack_t stack{};
    stack.ss_sp = alt_stack.get();
    stack.ss_size = kAltStackBytes;
    alt_stack_set = sigaltstack(&stack, nullptr) == 0;
    for (int signal_number : kCrashSignals) {
      Install(signal_number, OnCrash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK, /*unless_ignored=*/false);
    }
  }

  void RemoveHandlers() {
    for (auto it = saved_actions.rbegin(); it != saved_actions.rend(); ++it) {
      sigaction(it->first, &it->second, nullptr);
    }
    saved_actions.clear();
    if (alt_stack_set) {
      stack_t disable{};
      disable.ss_flags = SS_DISABLE;
      sigaltstack(&disable, nullptr);
      alt_stack_set = false;
    }
  }

  void OpenWakePipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw TerminalError("cannot create a pipe for the terminal");
    wake_read = fds[0];
    wake_write = fds[1];
    g_wake_fd = wake_write;
  }

  void CloseWakePipe() {
    g_wake_fd = -1;
    if (wake_read >= 0) close(wake_read);
    if (wake_write >= 0) close(wake_write);
    wake_read = wake_write = -1;
  }

  void DrainWakePipe() const {
    char buffer[64];
    while (read(wake_read, buffer, sizeof buffer) > 0) {
    }
  }

  // How a cell looks on this terminal. `next` is the cell to its right:
  // a wide character is drawn only when its tail follows (ncurses then
  // fills both columns), and a tail is drawn by the character before it.
  // Returns false for a tail that is covered so.
  bool Look(Cell cell, Cell previous, Cell next, cchar_t& look) const {
    int foreground = cell.attr & 0x0F;
    int background = (cell.attr >> 4) & 0x07;
    attr_t attributes = A_NORMAL;
    short pair = 0;
    if (colour_count == 16) {
      pair = PairNumber(foreground, background, 16);
    } else if (colour_count == 8) {
      pair = PairNumber(foreground & 7, background, 8);
      if (foreground & 8) attributes |= A_BOLD;
    } else {
      if (background != 0) attributes |= A_REVERSE;
      if (foreground & 8) attributes |= A_BOLD;
    }
    if (cell.attr & 0x80) attributes |= A_BLINK;
    wchar_t text[2] = {L' ', L'\0'};
    if (cell.ch == kWideTail) {
      if (utf8 && previous.ch != kWideTail && wcwidth(static_cast<wchar_t>(previous.ch)) == 2) return false;
    } else {
      text[0] = Character(cell.ch, next.ch == kWideTail, attributes);
    }
    setcchar(&look, text, attributes, pair, nullptr);
    return true;
  }

  // The character drawn for a cell's own: itself on a UTF-8 terminal
  // that can show it in its cells; else its code page 437 stand-in (a
  // line-drawing or ASCII character), or '?' when it has none.
  wchar_t Character(char32_t ch, bool tail_follows, attr_t& attributes) const {
    if (ch == 0) return L' ';  // an empty cell
    // Control characters never reach the terminal.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch > 0x10FFFF) return L'?';
    const int width = utf8 ? wcwidth(static_cast<wchar_t>(ch)) : -1;
    if (width == 1 || (width == 2 && tail_follows)) return static_cast<wchar_t>(ch);
    if (width == 2) return L' ';  // half of it was drawn over
    const std::optional<std::uint8_t> byte = UnicodeToCp437(ch);
    if (!byte) return L'?';
    const FallbackGlyph glyph = Cp437Fallback(*byte);
    if (glyph.line_drawing) attributes |= A_ALTCHARSET;
    return static_cast<unsigned char>(glyph.ch);
  }

  void SetCursorVisibility(int visibility) {
    if (visibility == cursor_visibility) return;
    // A terminal without a block cursor gets the normal one.
    if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
    cursor_visibility = visibility;
  }
};

CursesTerminal::CursesTerminal() : screen_(std::make_unique<Screen>()) {
  mouse_wanted_ = MouseWanted(std::getenv("QPRDR_MOUSE"));
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw TerminalError("standard input and output must be a terminal");
  }
  std::setlocale(LC_CTYPE, "");
  screen_->utf8 = LocaleIsUtf8();
  const char* term = std::getenv("TERM");
  decoder_ = KeyDecoder(TerminalFamilyFromTerm(term != nullptr ? term : ""));

  g_emergency.have_modes = tcgetattr(STDIN_FILENO, &g_emergency.modes) == 0;
  screen_->OpenWakePipe();
  screen_->InstallHandlers();
  screen_->screen = NewTermWithinBounds();
  if (screen_->screen == nullptr) {
    screen_->RemoveHandlers();
    screen_->CloseWakePipe();
    screen_.reset();
    throw TerminalError(std::string("cannot use the terminal type ") + (term != nullptr ? term : "(unset)"));
  }
  set_term(screen_->screen);
  PrepareEmergencyRestore();
  g_emergency_armed = 1;
  LearnTerminfoKeys(decoder_);

  raw();  // Ctrl-C and Ctrl-Z arrive as keys, not signals
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are decoded here, not by curses
  typeahead(-1);          // curses never reads the keyboard itself
  screen_->colour_count = SetUpColours();
  HandleResize();  // the size the terminal reports, within bounds
  reported_rows_ = rows_;
  reported_columns_ = columns_;
  screen_->SetCursorVisibility(0);
  Redraw();
  TurnModesOn();
}

CursesTerminal::~CursesTerminal() { Restore(); }

void CursesTerminal::Restore() {
  if (!screen_) return;
  g_emergency_armed = 0;
  if (!suspended_) {
    WriteToTerminal(kModesOff);
    screen_->SetCursorVisibility(1);
    endwin();
  }
  delscreen(screen_->screen);
  std::fflush(stdout);
  screen_->RemoveHandlers();
  screen_->CloseWakePipe();
  screen_.reset();
  if (!kept_after_exit_.empty()) {
    std::string text;
    for (char c : kept_after_exit_) {
      if (c != '\r') text.push_back(c);
    }
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    std::fputs(text.c_str(), stderr);
    kept_after_exit_.clear();
  }
}

void CursesTerminal::Present(const Console& console) {
  last_console_ = console;
  have_console_ = true;
  if (!screen_ || suspended_) return;
  Redraw();
}

void CursesTerminal::Redraw() {
  if (TooSmall()) {
    DrawTooSmallNotice();
  } else if (have_console_) {
    DrawConsole(last_console_);
  } else {
    werase(stdscr);
  }
  wrefresh(stdscr);
}

void CursesTerminal::DrawConsole(const Console& console) {
  werase(stdscr);
  int height = std::min(console.Height(), rows_);
  int width = std::min(console.Width(), columns_);
  for (int row = 1; row <= height; ++row) {
    for (int column = 1; column <= width; ++column) {
      const Cell next = column < width ? console.GetCell(column + 1, row) : Cell{};
      cchar_t look;
      if (screen_->Look(console.GetCell(column, row), console.GetCell(column - 1, row), next, look)) {
        mvwadd_wch(stdscr, row - 1, column - 1, &look);
      }
    }
  }
  int visibility = CursorVisibility(console.GetCursorShape());
  int cursor_row = console.CursorRow();
  int cursor_column = console.CursorColumn();
  bool on_screen = cursor_row >= 1 && cursor_row <= height && cursor_column >= 1 && cursor_column <= width;
  if (!on_screen) visibility = 0;
  screen_->SetCursorVisibility(visibility);
  leaveok(stdscr, visibility == 0 ? TRUE : FALSE);
  if (on_screen) wmove(stdscr, cursor_row - 1, cursor_column - 1);
}

std::string TerminalTooSmallText() {
  return "Quillpost needs a terminal of at least " + std::to_string(kMinimumColumns) + " columns and " +
         std::to_string(kMinimumRows) + " rows. Esc or F10 leaves a screen, Ctrl-C the program.";
}

std::vector<std::string> WrappedAtBlanks(std::string_view text, int width) {
  const std::size_t limit = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> pieces;
  while (!text.empty()) {
    std::size_t length = std::min(text.size(), limit);
    if (length < text.size()) {
      const std::size_t blank = text.substr(0, length + 1).rfind(' ');
      if (blank != std::string_view::npos && blank > 0) length = blank;
    }
    pieces.emplace_back(text.substr(0, length));
    text.remove_prefix(length);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return pieces;
}

bool MouseWanted(const char* setting) {
  if (setting == nullptr) return true;
  std::string value(setting);
  for (char& ch : value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return value != "off" && value != "0" && value != "no" && value != "n";
}

bool TakenWhileTooSmall(const PcKey& key) {
  constexpr std::uint8_t kCtrlC = 3;
  constexpr std::uint8_t kEsc = 27;
  constexpr std::uint8_t kScanF10 = 68;
  if (key.character == 0) return key.scan == kScanF10;
  switch (key.character) {
    case kCtrlC:
    case kEsc:
    case 'Y':
    case 'y':
    case 'N':
    case 'n':
      return true;
    default:
      return false;
  }
}

// What fits of the screen stays in view, so a question asked meanwhile can
// be read; the notice, broken into lines of the terminal's width, covers
// the last rows.
void CursesTerminal::DrawTooSmallNotice() {
  if (have_console_) {
    DrawConsole(last_console_);
  } else {
    werase(stdscr);
  }
  const int width = std::max(columns_, 1);
  const int height = std::max(rows_, 1);
  std::vector<std::string> notice = WrappedAtBlanks(TerminalTooSmallText(), width);
  if (static_cast<int>(notice.size()) > height) notice.resize(static_cast<std::size_t>(height));
  const int first_row = height - static_cast<int>(notice.size());
  wattrset(stdscr, A_REVERSE);
  for (std::size_t line = 0; line < notice.size(); ++line) {
    const int row = first_row + static_cast<int>(line);
    wmove(stdscr, row, 0);
    wclrtoeol(stdscr);
    mvwaddnstr(stdscr, row, 0, notice[line].c_str(), width);
  }
  wattrset(stdscr, A_NORMAL);
  screen_->SetCursorVisibility(0);
  leaveok(stdscr, TRUE);
}

void CursesTerminal::HandleResize() {
  // A size of 0 says nothing; a size past the largest is drawn on in part.
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(std::min<int>(size.ws_row, kLargestRows), std::min<int>(size.ws_col, kLargestColumns));
  }
  rows_ = std::min(LINES, kLargestRows);
  columns_ = std::min(COLS, kLargestColumns);
  clearok(curscr, TRUE);
  Redraw();
}

bool CursesTerminal::RunMustEnd() const { return g_terminate != 0 || hung_up_; }

bool CursesTerminal::SizeChangeToReport() {
  if (rows_ == reported_rows_ && columns_ == reported_columns_) return false;
  reported_rows_ = rows_;
  reported_columns_ = columns_;
  return true;
}

void CursesTerminal::TakeResize() {
  if (!g_resized) return;
  g_resized = 0;
  HandleResize();
}

std::optional<PcKey> CursesTerminal::ReadKey() {
  if (!screen_) return std::nullopt;
  for (;;) {
    if (RunMustEnd()) return std::nullopt;
    TakeResize();
    // However many SIGWINCH came, the program hears of the size once.
    if (SizeChangeToReport()) return PcKey::Resize();
    if (std::optional<PcKey> key = decoder_.Next()) {
      // Keys typed while the screen cannot be shown would act blindly.
      if (TooSmall() && !TakenWhileTooSmall(*key)) continue;
      return key;
    }
    // An interrupt from outside is the PC's Ctrl-Break: it comes as
    // Ctrl-C, after the keys typed before it.
    if (g_interrupted) {
      g_interrupted = 0;
      return PcKey{3, 0};
    }
    bool settling_escape = decoder_.WaitingForMore();
    switch (ReadInput(settling_escape ? kEscapeTimeoutMs : -1)) {
      case InputResult::kGone:
        hung_up_ = true;
        return std::nullopt;
      case InputResult::kTimedOut:
        if (settling_escape) decoder_.TimeOut();
        break;
      case InputResult::kRead:
        break;
    }
  }
}

CursesTerminal::InputResult CursesTerminal::ReadInput(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {screen_->wake_read, POLLIN, 0}};
  int ready = poll(fds, 2, timeout_ms);
  if (ready < 0) return errno == EINTR ? InputResult::kRead : InputResult::kGone;
  if (ready == 0) return InputResult::kTimedOut;
  if (fds[1].revents & POLLIN) screen_->DrainWakePipe();
  if (fds[0].revents & POLLNVAL) return InputResult::kGone;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buffer[256];
    ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(count)));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      return InputResult::kGone;  // the terminal hung up
    }
  }
  return InputResult::kRead;
}

bool CursesTerminal::KeyWaiting() {
  if (!screen_ || suspended_) return false;
  if (!decoder_.HasKey() && !decoder_.WaitingForMore() && ReadInput(0) == InputResult::kGone) {
    hung_up_ = true;
  }
  // An interrupt is not type-ahead: it stays for the next ReadKey even
  // when waiting keys are being discarded.
  return decoder_.HasKey() || decoder_.WaitingForMore() || RunMustEnd();
}

void CursesTerminal::PlayEffect(int /*kind*/) {
  if (screen_ && !suspended_) beep();
}

void CursesTerminal::Sleep(int milliseconds) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0 || g_terminate) return;
    if (!screen_) {
      poll(nullptr, 0, static_cast<int>(left));
      continue;
    }
    pollfd wake = {screen_->wake_read, POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(left)) > 0) screen_->DrainWakePipe();
    if (!suspended_) TakeResize();
  }
}

void CursesTerminal::Suspend() {
  if (!screen_ || suspended_) return;
  suspended_ = true;
  g_emergency_armed = 0;
  WriteToTerminal(kModesOff);
  def_prog_mode();
  endwin();
  std::fflush(stdout);
}

void CursesTerminal::Resume() {
  if (!screen_ || !suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  g_emergency_armed = 1;
  // A Ctrl-C pressed in the child reached us too; it was the child's.
  g_interrupted = 0;
  decoder_.Reset();
  screen_->cursor_visibility = -1;
  g_resized = 0;
  HandleResize();  // the child may have left the screen any size and state
  TurnModesOn();
}

void CursesTerminal::TurnModesOn() {
  WriteToTerminal(kPasteOn);
  if (mouse_wanted_) WriteToTerminal(kMouseOn);
}

void CursesTerminal::WriteRaw(std::string_view /*bytes*/) {}
