#include "screens/user_stats.h"

#include <algorithm>
#include <string>
#include <vector>

#include "packet/macros.h"
#include "packet/program.h"
#include "ui/boxes.h"
#include "ui/screen_layers.h"

namespace {

constexpr int kPageRows = 24;
constexpr std::size_t kLineLimit = 80;

constexpr int kRuleWidth = 78;
constexpr char kRuleLine[] = "";  // stands for a rule of 78 line characters (C4h)

constexpr std::array<const char*, kUserStatsLines> kLines = {
    kRuleLine,
    "Statistics for @USER@, first name @FIRST@, at @SYSDATE@ at @SYSTIME@.",
    kRuleLine,
    "You are calling from              : @CITY@",
    "Your business/data phone number is: @DATAPHONE@",
    "Your home/voice phone number is   : @HOMEPHONE@",
    "Your security level is            : @SECURITY@ and expires on @EXPDATE@",
    "You last logged on                : @LASTDATEON@ at @LASTTIMEON@",
    "You have called                   : @NUMTIMESON@ times",
    "You are currently in the          : @INCONF@ conference",
    "You have downloaded               : @DLFILES@ files totalling @DLBYTES@K bytes",
    "You have uploaded                 : @UPFILES@ files totalling @UPBYTES@K bytes",
    "You have                          : @TIMELIMIT@ minutes allowed per day",
    "You have used                     : @TIMEUSED@ minutes this call",
    "   and have                       : @TIMELEFT@ minutes left",
    "You are allowed to download       : @BYTELIMIT@K bytes per day",
    "You have downloaded               : @DAYBYTES@K bytes today",
    "   and have                       : @BYTESLEFT@K bytes left",
    kRuleLine,
};

}  // namespace

const std::array<std::string, kUserStatsLines>& UserStatsTemplate() {
  static const std::array<std::string, kUserStatsLines> lines = [] {
    std::array<std::string, kUserStatsLines> result;
    for (int i = 0; i < kUserStatsLines; ++i) result[i] = *kLines[i] ? kLines[i] : std::string(kRuleWidth, '\xC4');
    return result;
  }();
  return lines;
}

namespace {

const std::vector<std::string>& UserStatsHelp() {
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " User Statistics Help ",
      " \r\n",
      " Any other key or a click - Back\r\n",
  });
  return help;
}

// The page over the whole screen above the status line: on a screen taller
// than the page the rows below it are cleared too, so nothing of the screen
// before stays.
void DrawUserStatistics(Program& program) {
  Console& console = program.console;
  const int page_rows = std::min(kPageRows, program.screen_info.height - 1);
  console.SetWindow(1, 1, program.screen_info.width, program.screen_info.height - 1);
  console.SetAttribute(program.Colour(kMessageText));
  console.Clear();
  console.SetWindow(1, 1, program.screen_info.width, page_rows);
  // Each line is written cell by cell, so a value from the packet never
  // moves the cursor or acts as a control code. A line that fills its row
  // is followed by an empty one, as a line end after a full row gives.
  int row = 1;
  for (std::string text : UserStatsTemplate()) {
    ExpandMacros(program, text, kLineLimit);
    if (row > page_rows) break;
    console.WriteAt(1, row, text);
    row += text.size() >= kLineLimit ? 2 : 1;
  }
  ShowStatus(program, " Press any key to continue");
}

}  // namespace

void ShowUserStatistics(Program& program) {
  DrawUserStatistics(program);
  const ScreenLayer layer(program, Covers::kWholeScreen, [&program] { DrawUserStatistics(program); });
  WaitForAnyKey(program, &UserStatsHelp());
}
