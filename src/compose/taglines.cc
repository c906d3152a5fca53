/*
 * Builds the tag block that ends a saved message part and keeps the current tagline pointer in the
 * configuration record. BuildTagBlock counts the part, then prefers a one-off tagline from the
 * companion program's file and otherwise uses the stored current tagline. The companion's file
 * name comes from the area file in the program directory. That file is deleted once read, so its
 * tagline is used only once. The stepping functions and AddTagline change CurrentTagline, which is
 * 1-based into TaglineTable.
 */
#include "compose/taglines.h"

#include <cstdio>
#include <fstream>

#include "packet/macros.h"
#include "packet/program.h"
#include "platform/dos_files.h"
#include "ui/boxes.h"
#include "ui/field_editor.h"
#include "ui/keys.h"

namespace {

constexpr char kLineEnd = '\xE3';
constexpr int kCompanionNameLength = 7;
constexpr std::size_t kCompanionLineLimit = 50;

std::tm LocalNow(const System& system) {
  std::time_t now = system.Now();
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The companion's tagline file named in the stand-in area, or "".
std::string CompanionFileName(const Program& program) {
  std::string area;
  // Any read failure of the area file means no companion tagline, not an error.
  if (!ReadWholeFile(ResolveFileName(program.config.ProgramDir + kCompanionAreaFile), area).ok()) return "";
  // Only the first 7 bytes name the file, and a NUL ends the name early: "KVTAG01" followed by
  // zeros gives "KVTAG01".
  area = area.substr(0, kCompanionNameLength);
  area = area.substr(0, area.find('\0'));
  // The name must start with "KV" and pass IsPlainFileName, so "KV/../x" is refused even though it
  // is 7 bytes and starts with "KV".
  if (area.rfind("KV", 0) != 0 || !IsPlainFileName(area)) return "";
  return area;
}

// The first line of the companion's file (the file is then deleted); false
// when there is no such file. A file of that name that came with the
// packet is not the companion's: the board does not write the user's
// taglines.
bool TakeCompanionTagline(const Program& program, std::string& tagline) {
  std::string name = CompanionFileName(program);
  // Names are compared in upper case against PacketFileNames, so a board file of the same name is
  // left alone.
  if (name.empty() || !FileExists(name) || program.PacketFileNames.contains(AsciiUpperCase(name))) return false;
  std::string path = ResolveFileName(name);
  std::ifstream file(path, std::ios::binary);
  tagline.clear();
  // The open failed, so the file is not deleted and the tagline stays empty.
  if (!file) return true;  // there, but unreadable: an empty tagline
  std::getline(file, tagline);
  tagline = tagline.substr(0, kCompanionLineLimit);
  // getline drops the '\n' but not a '\r', so "Word\r\n" first gives "Word\r" and then "Word" once
  // this cut is made.
  tagline = tagline.substr(0, tagline.find_first_of("\r\n"));
  // The stream is closed before std::remove deletes the file.
  file.close();
  std::remove(path.c_str());
  return true;
}

void FillTaglineMacros(const Program& program, std::string& tagline) {
  // Without an '@' no macro can match, so the clock is not read.
  if (tagline.find('@') == std::string::npos) return;
  std::tm now = LocalNow(program.system);
  ReplaceMacro(tagline, "@DAY@", DayNameText(now));
  ReplaceMacro(tagline, "@DATE@", DateText(now));
  ReplaceMacro(tagline, "@TIME@", TimeText(now));
}

// Edits a stored tagline; Esc empties it. True when Esc ended the edit.
bool EditTaglineInPlace(Program& program, int index, int column, int row) {
  // This is a reference into the table, so EditField writes straight into the stored tagline.
  std::string& text = program.config.TaglineTable[index];
  int key = EditField(program, column, row, text, kTaglineTextWidth, program.Colour(kWindowText), false,
                      program.config.SoundOn != 0);
  if (key == key::kEsc) text.clear();
  return key == key::kEsc;
}

}  // namespace

std::string CurrentTaglineText(const ConfigRecord& config) {
  int current = config.CurrentTagline;
  const auto& table = config.TaglineTable;
  // CurrentTagline is 1-based; 0 or a value past the table gives "".
  if (current < 1 || current > static_cast<int>(table.size())) return "";
  return table[current - 1];
}

std::string BuildTagBlock(Program& program) {
  ConfigRecord& config = program.config;
  // The count goes up before the TaglineOn check, so parts saved with taglines off are counted and
  // the count is reset only when a block is built.
  ++config.UntaggedCount;
  if (config.TaglineOn != 1) return "";
  config.UntaggedCount = 0;
  std::string block = std::string("---") + kLineEnd + program.TaglineMark + " ";
  std::string tagline;
  if (TakeCompanionTagline(program, tagline)) {
    if (!program.PlainTaglineMark) {
      std::size_t point = block.find('.');
      // Only the first '.' of the block is swapped for 0xFA, which marks a companion tagline. With
      // mark "\xFE QP 1.38 \xFE" the block becomes "QP 1\xFA" "38".
      if (point != std::string::npos) block[point] = '\xFA';
    }
  } else {
    tagline = CurrentTaglineText(program.config);
  }
  FillTaglineMacros(program, tagline);
  return block + tagline + kLineEnd;
}

void PreviousTagline(ConfigRecord& config) {
  int& current = config.CurrentTagline;
  // Stepping back from 1, or from 0, wraps to the last tagline; with 2 taglines, 1 becomes 2.
  current = current < 2 ? config.TaglineCount : current - 1;
}

void NextTagline(ConfigRecord& config) {
  int& current = config.CurrentTagline;
  // Stepping on from the last tagline, or past it, wraps to 1.
  current = current < config.TaglineCount ? current + 1 : 1;
}

void AdvanceTagline(ConfigRecord& config) {
  if (config.AutoTagline && config.TaglineOn) NextTagline(config);
}

void AddTagline(Program& program, int column, int row) {
  ConfigRecord& config = program.config;
  int remembered = config.CurrentTagline;
  if (config.TaglineCount < kTaglineCapacity) {
    // The table is cut or padded to TaglineCount entries so that the new entry lands at index
    // TaglineCount, the slot the new count points at.
    config.TaglineTable.resize(static_cast<std::size_t>(config.TaglineCount));
    config.TaglineTable.emplace_back();
    ++config.TaglineCount;
    config.CurrentTagline = config.TaglineCount;
    // Esc keeps the new, empty entry but puts CurrentTagline back where it was.
    if (EditTaglineInPlace(program, config.TaglineCount - 1, column, row)) config.CurrentTagline = remembered;
    return;
  }
  // With the table full, only answer 1 lets the user edit the current tagline in place.
  if (AskQuestion(program, Question::kNoRoomForTagline) != 1) return;
  if (config.CurrentTagline >= 1 && config.CurrentTagline <= config.TaglineCount) {
    EditTaglineInPlace(program, config.CurrentTagline - 1, column, row);
  }
}

std::string DayNameText(const std::tm& now) {
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // The double modulo keeps the index within 0..6 even for a negative tm_wday.
  return kDays[((now.tm_wday % 7) + 7) % 7];
}

std::string DateText(const std::tm& now) {
  char text[32];
  // Two digits of the year, as the packet list shows dates: "126" for 2026
  // is no date a reader recognises.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", now.tm_mon + 1, now.tm_mday, (now.tm_year + 1900) % 100);
  return text;
}

std::string TimeText(const std::tm& now) {
  char text[32];
  // Hour 0 is shown as 12 am and 13..23 lose 12, while "%2u" pads single digits with a space:
  // 14:05 gives " 2:05 pm".
  unsigned hour = static_cast<unsigned>(now.tm_hour);
  unsigned minute = static_cast<unsigned>(now.tm_min);
  if (hour == 0) {
    std::snprintf(text, sizeof text, "12:%02u am", minute);
  } else if (hour < 12) {
    std::snprintf(text, sizeof text, "%2u:%02u am", hour, minute);
  } else if (hour == 12) {
    std::snprintf(text, sizeof text, "%2u:%02u pm", hour, minute);
  } else {
    std::snprintf(text, sizeof text, "%2u:%02u pm", hour - 12, minute);
  }
  return text;
}
