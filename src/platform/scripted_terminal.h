// A terminal for tests: keys come from a queue the test fills, the screen
// is the last console presented, and sounds, pauses, suspensions and raw
// output are recorded. When the program waits for a key and the queue is
// empty, ReadKey throws ScriptExhausted, so a test that forgot a key fails
// with a clear message instead of hanging.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/terminal.h"

struct ScriptExhausted : std::runtime_error {
  explicit ScriptExhausted(const std::string& screen)
      : std::runtime_error("the program waited for a key but the script has none left; screen:\n" + screen) {}
};

class ScriptedTerminal : public Terminal {
 public:
  explicit ScriptedTerminal(int rows = 25, int columns = 80) : rows_(rows), columns_(columns) {}

  // Queues keys. Type queues ordinary characters; Key queues a key code as
  // the program knows it (1..255 a character, 300 + scan an extended key);
  // Scan queues an extended key by its bare scan code (F2 is 60, Alt-A 30).
  ScriptedTerminal& Type(std::string_view text);
  ScriptedTerminal& Key(int key_code);
  ScriptedTerminal& Scan(int scan_code);
  // Queues the end of the session (hang-up).
  ScriptedTerminal& HangUp();
  // Queues a change of the terminal's size, as a window manager makes it.
  ScriptedTerminal& Resize(int columns, int rows);
  // Queues a click of the mouse's first button on a cell.
  ScriptedTerminal& Click(int column, int row);
  std::size_t PendingKeys() const { return keys_.size(); }

  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  void Present(const Console& console) override;
  std::optional<PcKey> ReadKey() override;
  bool KeyWaiting() override { return false; }
  void PlayEffect(int kind) override { sounds.push_back(kind); }
  void Sleep(int milliseconds) override { pauses.push_back(milliseconds); }
  void Suspend() override { ++suspensions; suspended = true; }
  void Resume() override { suspended = false; }
  void WriteRaw(std::string_view bytes) override { raw_output.append(bytes); }
  void KeepAfterExit(std::string_view message) override { kept_after_exit.append(message); }

  // The last presented screen (empty before the first Present).
  const Console& Screen() const { return screen_; }
  std::string ScreenText() const;

  std::vector<int> sounds;
  std::vector<int> pauses;
  int suspensions = 0;
  bool suspended = false;
  std::string raw_output;
  std::string kept_after_exit;
  int presents = 0;

 private:
  struct Entry {
    PcKey key;
    bool hang_up = false;
    int columns = 0;  // the new size of a resize
    int rows = 0;
  };
  int rows_;
  int columns_;
  std::deque<Entry> keys_;
  Console screen_{80, 25};
};
