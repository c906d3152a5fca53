/*
 * Test double for a terminal: Type, Key, Scan, HangUp, Resize and Click each append one or more
 * entries to the keys_ queue and return *this, so a script can be chained in one expression.
 * ReadKey hands the entries back in order. Present keeps a copy of the console so ScreenText can
 * show it, including in the ScriptExhausted message.
 */
#include "platform/scripted_terminal.h"

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  for (char c : text) keys_.push_back({PcKey{static_cast<std::uint8_t>(c), 0}});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Key(int key_code) {
  // Codes from 300 up are extended keys: Key(360) queues character 0 with scan 60.
  if (key_code >= 300) return Scan(key_code - 300);
  keys_.push_back({PcKey{static_cast<std::uint8_t>(key_code), 0}});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Scan(int scan_code) {
  keys_.push_back({PcKey{0, static_cast<std::uint8_t>(scan_code)}});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::HangUp() {
  keys_.push_back({PcKey{}, true});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Resize(int columns, int rows) {
  keys_.push_back({PcKey::Resize(), false, columns, rows});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Click(int column, int row) {
  keys_.push_back({PcKey::Click(column, row)});
  return *this;
}

void ScriptedTerminal::Present(const Console& console) {
  screen_ = console;
  ++presents;
}

std::optional<PcKey> ScriptedTerminal::ReadKey() {
  if (keys_.empty()) throw ScriptExhausted(ScreenText());
  Entry entry = keys_.front();
  keys_.pop_front();
  if (entry.hang_up) return std::nullopt;
  // The new size applies only when the resize entry is read, so Rows and Columns change just as
  // the program sees the resize key.
  if (entry.key.resized) {
    columns_ = entry.columns;
    rows_ = entry.rows;
  }
  return entry.key;
}

std::string ScriptedTerminal::ScreenText() const {
  std::string text;
  for (int row = 1; row <= screen_.Height(); ++row) {
    std::string line = screen_.RowText(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}
