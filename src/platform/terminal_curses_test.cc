/*
 * Tests the terminal's plain helpers (the notice wrapping, the keys taken while the terminal is
 * too small, the mouse setting) and, where the terminfo database holds the descriptions, that
 * LearnTerminfoKeys adds a description's key sequences to a KeyDecoder while the decoder's
 * built-in sequences still decode.
 */
#include "platform/terminal_curses.h"

#include <gtest/gtest.h>
#include <curses.h>
#include <term.h>

namespace {

TEST(TerminalCursesTest, TheNoticeBreaksAtBlanksIntoTheTerminalsWidth) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> expected;
  };
  // Width 5 shows a word with no blank in reach being cut mid-word ("termi", "nal"); width 0 still
  // gives one character per line rather than none, and empty text gives no lines at all.
  const Case cases[] = {
      {"needs a terminal", 80, {"needs a terminal"}},
      {"needs a terminal", 8, {"needs a", "terminal"}},
      {"needs a terminal", 5, {"needs", "a", "termi", "nal"}},
      {"ab", 0, {"a", "b"}},
      {"", 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrappedAtBlanks(c.text, c.width), c.expected) << c.text << " " << c.width;
  // The notice has to name the minimum size that kMinimumColumns and kMinimumRows set.
  EXPECT_NE(TerminalTooSmallText().find("80 columns and 24 rows"), std::string::npos);
}

TEST(TerminalCursesTest, OnlyTheKeysThatLeaveAreTakenWhileTheTerminalIsTooSmall) {
  struct Case {
    PcKey key;
    bool taken;
  };
  // Taken: Esc, Ctrl-C (3), scan 68, and the answers y and N in either case; dropped: other
  // letters, Enter (13), scans 59 and 72, space and a mouse click.
  const Case cases[] = {
      {{27, 0}, true},  {{3, 0}, true},  {{0, 68}, true},  {{'y', 0}, true}, {{'N', 0}, true},
      {{'k', 0}, false}, {{13, 0}, false}, {{0, 59}, false}, {{0, 72}, false}, {{' ', 0}, false},
      {PcKey::Click(3, 3), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TakenWhileTooSmall(c.key), c.taken) << int(c.key.character) << "/" << int(c.key.scan);
  }
}

TEST(TerminalCursesTest, MouseIsLeftToTheTerminalOnlyWhenTheSettingSaysSo) {
  EXPECT_TRUE(MouseWanted(nullptr));
  // An empty value, and any value outside the off words, keeps the mouse.
  for (const char* on : {"", "on", "1", "yes"}) EXPECT_TRUE(MouseWanted(on)) << on;
  // The off words match in any case, so "OFF" and "N" count.
  for (const char* off : {"off", "OFF", "0", "no", "N"}) EXPECT_FALSE(MouseWanted(off)) << off;
}

}  // namespace

namespace {

// Calls TimeOut before draining, as after a pause with no more input, so a sequence the decoder
// still holds comes out instead of waiting for further bytes.
std::vector<PcKey> DecodeLearnt(KeyDecoder& decoder, std::string_view bytes) {
  decoder.Feed(bytes);
  decoder.TimeOut();
  std::vector<PcKey> keys;
  while (std::optional<PcKey> key = decoder.Next()) keys.push_back(*key);
  return keys;
}

// An extended key: no character, only the scan code.
PcKey ScanKey(int scan) { return PcKey{0, static_cast<std::uint8_t>(scan)}; }

// Keys only the terminal's description knows, from the terminfo database.
TEST(TerminalCursesTest, KeysAreLearntFromTheTerminalsDescription) {
  struct Case {
    const char* term;
    const char* bytes;
    PcKey key;
  };
  const Case cases[] = {
      {"rxvt-unicode", "\x1b[23~", ScanKey(84)},  // Shift-F1
      {"rxvt-unicode", "\x1b[34~", ScanKey(93)},  // Shift-F10
      {"rxvt-unicode", "\x1b[d", ScanKey(75)},    // Shift-Left
      {"rxvt-unicode", "\x1b[7~", ScanKey(71)},   // Home
      {"rxvt-unicode", "\x1b[11~", ScanKey(59)},  // F1
      {"linux", "\x1b[[A", ScanKey(59)},
      {"linux", "\x1b[25~", ScanKey(86)},         // Shift-F3
      {"xterm-256color", "\x1b[1;2P", ScanKey(84)},
      {"xterm-256color", "\x1b[1;5D", ScanKey(115)},
      {"screen-256color", "\x1bOP", ScanKey(59)},
  };
  // Counts the descriptions found, so the test is skipped rather than passing with nothing checked
  // when none is installed.
  int described = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    int error = 0;
    // A successful setupterm makes this description the current one, which LearnTerminfoKeys
    // reads.
    if (setupterm(c.term, -1, &error) != 0) continue;  // not installed here
    ++described;
    // The decoder is built for the same terminal's family, so its built-in table is the one that
    // terminal would get.
    KeyDecoder decoder(TerminalFamilyFromTerm(c.term));
    LearnTerminfoKeys(decoder);
    EXPECT_EQ(DecodeLearnt(decoder, c.bytes), std::vector<PcKey>{c.key});
    // Keys of the built-in table still come through.
    EXPECT_EQ(DecodeLearnt(decoder, "a\x1b[A"), (std::vector<PcKey>{PcKey{'a', 0}, ScanKey(72)}));
    // Frees the description setupterm loaded before the next case loads another.
    del_curterm(cur_term);
  }
  if (described == 0) GTEST_SKIP() << "no terminal descriptions installed";
}

}  // namespace
