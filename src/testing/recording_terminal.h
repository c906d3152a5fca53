// A scripted terminal that also keeps the screen as it stood at every key
// wait, for tests that need to see a box the program has since closed (the
// WARNING of an exit, a question answered long ago). Used by the tests of
// the program's start, exit and packet loop.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/scripted_terminal.h"

class RecordingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;

  std::optional<PcKey> ReadKey() override {
    screens_at_keys.push_back(Screen());
    texts_at_keys.push_back(ScreenText());
    return ScriptedTerminal::ReadKey();
  }

  // True when some key wait had text on the screen.
  bool SawText(std::string_view text) const {
    for (const std::string& screen : texts_at_keys) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<Console> screens_at_keys;
  std::vector<std::string> texts_at_keys;
};
