#include "platform/key_decoder.h"

#include <gtest/gtest.h>
#include <curses.h>
#include <term.h>

#include <ostream>
#include <string>
#include <vector>

// Printed by GoogleTest when a comparison fails.
void PrintTo(const PcKey& key, std::ostream* out) {
  if (key.clicked) {
    *out << "click " << key.column << "," << key.row;
  } else if (key.character != 0) {
    *out << "char " << int(key.character);
  } else {
    *out << "scan " << int(key.scan);
  }
}

namespace {

PcKey Ch(int ch) { return PcKey{static_cast<std::uint8_t>(ch), 0}; }
PcKey Scan(int scan) { return PcKey{0, static_cast<std::uint8_t>(scan)}; }

// Feeds the bytes, lets the escape time-out pass and collects every key.
std::vector<PcKey> Decode(std::string_view bytes, TerminalFamily family = TerminalFamily::kXterm) {
  KeyDecoder decoder(family);
  decoder.Feed(bytes);
  decoder.TimeOut();
  std::vector<PcKey> keys;
  while (std::optional<PcKey> key = decoder.Next()) keys.push_back(*key);
  EXPECT_FALSE(decoder.WaitingForMore());
  return keys;
}

std::string Printable(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B) {
      text += "\\e";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

struct TermCase {
  const char* term;
  std::string bytes;
  std::vector<PcKey> keys;
};

// What each terminal sends for the PC's keys (from the terminals' key
// descriptions and what they send with modifiers).
const std::vector<TermCase>& TermCases() {
  static const std::vector<TermCase> cases = {
      // xterm, in normal and in application cursor mode.
      {"xterm-256color", "\eOP", {Scan(59)}},
      {"xterm-256color", "\eOS", {Scan(62)}},
      {"xterm-256color", "\e[15~", {Scan(63)}},
      {"xterm-256color", "\e[21~", {Scan(68)}},
      {"xterm-256color", "\e[1;2P", {Scan(84)}},
      {"xterm-256color", "\e[21;2~", {Scan(93)}},
      {"xterm-256color", "\e[1;5Q", {Scan(95)}},
      {"xterm-256color", "\e[21;5~", {Scan(103)}},
      {"xterm-256color", "\e[1;3P", {Scan(104)}},
      {"xterm-256color", "\e[21;3~", {Scan(113)}},
      {"xterm-256color", "\eO2P", {Scan(84)}},  // older xterm
      {"xterm-256color", "\e[A", {Scan(72)}},
      {"xterm-256color", "\eOA", {Scan(72)}},
      {"xterm-256color", "\eOB", {Scan(80)}},
      {"xterm-256color", "\eOC", {Scan(77)}},
      {"xterm-256color", "\eOD", {Scan(75)}},
      {"xterm-256color", "\e[H", {Scan(71)}},
      {"xterm-256color", "\eOH", {Scan(71)}},
      {"xterm-256color", "\e[F", {Scan(79)}},
      {"xterm-256color", "\eOF", {Scan(79)}},
      {"xterm-256color", "\e[2~", {Scan(82)}},
      {"xterm-256color", "\e[3~", {Scan(83)}},
      {"xterm-256color", "\e[5~", {Scan(73)}},
      {"xterm-256color", "\e[6~", {Scan(81)}},
      {"xterm-256color", "\e[Z", {Scan(15)}},
      {"xterm-256color", "\e[1;5D", {Scan(115)}},
      {"xterm-256color", "\e[1;5C", {Scan(116)}},
      {"xterm-256color", "\e[1;5H", {Scan(119)}},
      {"xterm-256color", "\e[1;5F", {Scan(117)}},
      {"xterm-256color", "\e[5;5~", {Scan(132)}},
      {"xterm-256color", "\e[6;5~", {Scan(118)}},
      {"xterm-256color", "\eOM", {Ch(13)}},
      {"xterm-256color", "\x7f", {Ch(8)}},
      {"xterm-256color", "\e[23~", {}},  // F11: no PC key
      {"xterm-256color", "\e\t", {Ch(27), Ch(9)}},
      // tmux: Home and End as VT220 keys, modifiers as xterm.
      {"tmux-256color", "\eOP", {Scan(59)}},
      {"tmux-256color", "\e[21~", {Scan(68)}},
      {"tmux-256color", "\e[1~", {Scan(71)}},
      {"tmux-256color", "\e[4~", {Scan(79)}},
      {"tmux-256color", "\e[1;5H", {Scan(119)}},
      {"tmux-256color", "\e[1;5F", {Scan(117)}},
      {"tmux-256color", "\e[5;5~", {Scan(132)}},
      {"tmux-256color", "\e[6;5~", {Scan(118)}},
      {"tmux-256color", "\e[1;5D", {Scan(115)}},
      {"tmux-256color", "\e[1;2Q", {Scan(85)}},
      {"tmux-256color", "\e[20;3~", {Scan(112)}},
      {"tmux-256color", "\e[Z", {Scan(15)}},
      {"tmux-256color", "\eOA", {Scan(72)}},
      {"tmux-256color", "\ea", {Scan(30)}},
      // screen
      {"screen-256color", "\eOQ", {Scan(60)}},
      {"screen-256color", "\e[17~", {Scan(64)}},
      {"screen-256color", "\e[1~", {Scan(71)}},
      {"screen-256color", "\e[4~", {Scan(79)}},
      {"screen-256color", "\e[5~", {Scan(73)}},
      {"screen-256color", "\e[6~", {Scan(81)}},
      {"screen-256color", "\eOD", {Scan(75)}},
      {"screen-256color", "\e[Z", {Scan(15)}},
      // The Linux console.
      {"linux", "\e[[A", {Scan(59)}},
      {"linux", "\e[[B", {Scan(60)}},
      {"linux", "\e[[E", {Scan(63)}},
      {"linux", "\e[17~", {Scan(64)}},
      {"linux", "\e[21~", {Scan(68)}},
      {"linux", "\e[23~", {Scan(84)}},
      {"linux", "\e[24~", {Scan(85)}},
      {"linux", "\e[25~", {Scan(86)}},
      {"linux", "\e[26~", {Scan(87)}},
      {"linux", "\e[28~", {Scan(88)}},
      {"linux", "\e[29~", {Scan(89)}},
      {"linux", "\e[31~", {Scan(90)}},
      {"linux", "\e[32~", {Scan(91)}},
      {"linux", "\e[33~", {Scan(92)}},
      {"linux", "\e[34~", {Scan(93)}},
      {"linux", "\e[1~", {Scan(71)}},
      {"linux", "\e[4~", {Scan(79)}},
      {"linux", "\e[A", {Scan(72)}},
      {"linux", "\e[D", {Scan(75)}},
      {"linux", "\e\t", {Scan(15)}},
      {"linux", "\x7f", {Ch(8)}},
      {"linux", "\em", {Scan(50)}},
  };
  return cases;
}

TEST(KeyDecoderTest, EachTerminalsSequences) {
  for (const TermCase& test : TermCases()) {
    SCOPED_TRACE(std::string(test.term) + " " + Printable(test.bytes));
    EXPECT_EQ(Decode(test.bytes, TerminalFamilyFromTerm(test.term)), test.keys);
  }
}

TEST(KeyDecoderTest, FamilyOfTerm) {
  EXPECT_EQ(TerminalFamilyFromTerm("linux"), TerminalFamily::kLinuxConsole);
  EXPECT_EQ(TerminalFamilyFromTerm("linux-16color"), TerminalFamily::kLinuxConsole);
  EXPECT_EQ(TerminalFamilyFromTerm("xterm-256color"), TerminalFamily::kXterm);
  EXPECT_EQ(TerminalFamilyFromTerm("tmux-256color"), TerminalFamily::kXterm);
  EXPECT_EQ(TerminalFamilyFromTerm("screen-256color"), TerminalFamily::kXterm);
  EXPECT_EQ(TerminalFamilyFromTerm(""), TerminalFamily::kXterm);
}

// Every function key with every modifier, in the xterm encoding: plain
// 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113.
TEST(KeyDecoderTest, FunctionKeysWithModifiers) {
  const std::vector<std::string> plain = {"\eOP",   "\eOQ",   "\eOR",   "\eOS",   "\e[15~",
                                          "\e[17~", "\e[18~", "\e[19~", "\e[20~", "\e[21~"};
  const std::vector<std::string> with_modifier = {"\e[1;%dP",  "\e[1;%dQ",  "\e[1;%dR",  "\e[1;%dS",
                                                  "\e[15;%d~", "\e[17;%d~", "\e[18;%d~", "\e[19;%d~",
                                                  "\e[20;%d~", "\e[21;%d~"};
  struct Modifier {
    int parameter;
    int first_scan;
  };
  const Modifier modifiers[] = {{2, 84}, {5, 94}, {3, 104}, {6, 94}, {7, 104}, {9, 104}};
  for (int f = 0; f < 10; ++f) {
    EXPECT_EQ(Decode(plain[f]), std::vector<PcKey>{Scan(59 + f)}) << "F" << f + 1;
    for (const Modifier& modifier : modifiers) {
      char bytes[32];
      std::snprintf(bytes, sizeof bytes, with_modifier[f].c_str(), modifier.parameter);
      EXPECT_EQ(Decode(bytes), std::vector<PcKey>{Scan(modifier.first_scan + f)}) << Printable(bytes);
    }
  }
}

// Alt with a letter sends ESC and the letter; the scan codes follow the
// keyboard rows, not the alphabet.
TEST(KeyDecoderTest, AltLettersAndDigits) {
  const int letter_scans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    char lower = static_cast<char>('a' + i);
    EXPECT_EQ(Decode(std::string("\e") + lower), std::vector<PcKey>{Scan(letter_scans[i])}) << "Alt-" << lower;
    char upper = static_cast<char>('A' + i);
    if (upper == 'O') continue;  // ESC O starts a sequence: see below
    EXPECT_EQ(Decode(std::string("\e") + upper), std::vector<PcKey>{Scan(letter_scans[i])}) << "Alt-" << upper;
  }
  const int digit_scans[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};
  for (int digit = 0; digit <= 9; ++digit) {
    EXPECT_EQ(Decode(std::string("\e") + char('0' + digit)), std::vector<PcKey>{Scan(digit_scans[digit])})
        << "Alt-" << digit;
  }
  EXPECT_EQ(Decode("\e="), std::vector<PcKey>{Scan(131)});
  EXPECT_EQ(Decode("\e-"), std::vector<PcKey>{Scan(130)});
  EXPECT_EQ(Decode("\e;"), std::vector<PcKey>{Scan(39)});
}

TEST(KeyDecoderTest, CursorBlockWithModifiers) {
  const std::vector<std::pair<std::string, std::vector<PcKey>>> cases = {
      {"\e[1;2A", {Scan(72)}},   // Shift leaves the cursor keys alone
      {"\e[5;2~", {Scan(73)}},   //
      {"\e[1;6D", {Scan(115)}},  // Ctrl-Shift-Left is Ctrl-Left
      {"\e[1;5A", {}},           // Ctrl-Up: no PC key
      {"\e[1;3A", {}},           // Alt-Up: no PC key
      {"\e[3;5~", {}},           // Ctrl-Del: no PC key
      {"\e[1;2Z", {Scan(15)}},   //
      {"\e[7~", {Scan(71)}},     // rxvt Home
      {"\e[8~", {Scan(79)}},     // rxvt End
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(Decode(bytes), keys) << Printable(bytes);
}

TEST(KeyDecoderTest, ControlKeys) {
  const std::vector<std::pair<std::string, std::vector<PcKey>>> cases = {
      {"\x7f", {Ch(8)}},         {"\x08", {Ch(8)}},
      {"\r", {Ch(13)}},          {"\n", {Ch(13)}},
      {"\r\n", {Ch(13)}},        {"\r\r", {Ch(13), Ch(13)}},
      {"\t", {Ch(9)}},           {"\x03", {Ch(3)}},
      {"\x1a", {Ch(26)}},        {std::string(1, '\0'), {}},
      {"ab C", {Ch('a'), Ch('b'), Ch(' '), Ch('C')}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(Decode(bytes), keys) << Printable(bytes);
}

TEST(KeyDecoderTest, Utf8BecomesCp437) {
  const std::vector<std::pair<std::string, std::vector<PcKey>>> cases = {
      {"\xc3\xa9", {Ch(0x82)}},               // e acute
      {"\xc3\x9c", {Ch(0x9A)}},               // U umlaut
      {"\xe2\x96\xa0", {Ch(0xFE)}},           // small square
      {"\xc2\xbd", {Ch(0xAB)}},               // one half
      {"\xe2\x82\xac", {}},                   // euro sign: not in CP437
      {"\xe4\xb8\xad", {}},                   // a CJK character
      {"\xf0\x9f\x98\x80x", {Ch('x')}},       // an emoji, then x
      {"\xe2\x98\xba", {}},                   // a smiley would be Ctrl-A
      {"\xff" "a", {Ch('a')}},                // not UTF-8
      {"\xc3(", {Ch('(')}},                   // broken sequence
      {"\xe0\x80\xaf", {}},                   // overlong '/'
      {"\xed\xa0\x80", {}},                   // a surrogate
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(Decode(bytes), keys) << Printable(bytes);
}

// Text typed on a Cyrillic keyboard layout: code page 437 has none of
// these letters, so every one is dropped. None may come out as a command
// letter or a control key (a Cyrillic "К" must never act as K), and the
// keys around them arrive untouched.
TEST(KeyDecoderTest, CyrillicLettersAreDroppedNeverTurnedIntoKeys) {
  for (char32_t code_point = 0x400; code_point <= 0x4FF; ++code_point) {
    std::string typed = "y";
    typed += static_cast<char>(0xC0 | (code_point >> 6));
    typed += static_cast<char>(0x80 | (code_point & 0x3F));
    typed += "n";
    EXPECT_EQ(Decode(typed), (std::vector<PcKey>{Ch('y'), Ch('n')})) << "U+" << std::hex << int(code_point);
  }
}

TEST(KeyDecoderTest, SequencesWithoutAKeyAreDropped) {
  const std::vector<std::pair<std::string, std::vector<PcKey>>> cases = {
      {"\e[201~a", {Ch('a')}},   // the end of a paste that never began
      {"\e[Ib", {Ch('b')}},      // focus event
      {"\e[?1;2cc", {Ch('c')}},  // device attributes answer
      {"\e[>0;95;0cd", {Ch('d')}},
      {"\e[12\x01", {Ch(1)}},    // broken sequence: the control key survives
      {"\e[99~", {}},
      {"\e[[Z", {}},
      {"\eOx", {}},
      {"\e[" + std::string(40, '1') + "~e", {Ch('e')}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(Decode(bytes), keys) << Printable(bytes);
}

// The mouse in xterm's SGR form: the wheel scrolls as the cursor keys do,
// a press of the first button is a click on its cell, all else is dropped
// without disturbing the keys around it.
TEST(KeyDecoderTest, MouseReports) {
  const std::vector<std::pair<std::string, std::vector<PcKey>>> cases = {
      {"\e[<64;10;5M", {Scan(72)}},                 // wheel up
      {"\e[<65;10;5Ma", {Scan(80), Ch('a')}},       // wheel down
      {"\e[<0;12;7M\e[<0;12;7m", {PcKey::Click(12, 7)}},  // press, release
      {"\e[<4;300;200M", {PcKey::Click(300, 200)}},  // Shift held, wide terminal
      {"\e[<2;3;4Mb", {Ch('b')}},                   // right button
      {"\e[<1;3;4M", {}},                           // middle button
      {"\e[<32;3;4M", {}},                          // drag
      {"\e[<66;3;4M", {}},                          // sideways wheel
      {"\e[<0;0;4M", {}},                           // no such cell
      {"\e[<0;3M", {}},                             // a number short
      {"\e[<0;99999999999;4Mc", {Ch('c')}},         // nonsense number
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(Decode(bytes), keys) << Printable(bytes);

  // A report split across reads waits for its end.
  KeyDecoder decoder;
  decoder.Feed("\e[<0;5");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed(";6M");
  EXPECT_EQ(decoder.Next(), PcKey::Click(5, 6));
}

// An ESC alone may be the start of a sequence: the decoder holds it until
// more bytes come or the time-out settles it.
TEST(KeyDecoderTest, LoneEscapeWaitsForTheTimeOut) {
  KeyDecoder decoder;
  decoder.Feed("\e");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_TRUE(decoder.WaitingForMore());
  decoder.TimeOut();
  EXPECT_EQ(decoder.Next(), Ch(27));
  EXPECT_FALSE(decoder.WaitingForMore());
}

TEST(KeyDecoderTest, EscapeBeforeAnotherKeyIsEsc) {
  EXPECT_EQ(Decode("\e\e"), (std::vector<PcKey>{Ch(27), Ch(27)}));
  EXPECT_EQ(Decode("\e\eOP"), (std::vector<PcKey>{Ch(27), Scan(59)}));
  EXPECT_EQ(Decode("\e\r"), (std::vector<PcKey>{Ch(27), Ch(13)}));
  EXPECT_EQ(Decode("\e!"), (std::vector<PcKey>{Ch(27), Ch('!')}));
}

TEST(KeyDecoderTest, PrefixAloneAtTheTimeOutIsAnAltKey) {
  EXPECT_EQ(Decode("\e["), std::vector<PcKey>{Scan(26)});  // Alt-[
  EXPECT_EQ(Decode("\eO"), std::vector<PcKey>{Scan(24)});  // Alt-O
  EXPECT_EQ(Decode("\e[1;"), std::vector<PcKey>{});       // cut short: dropped
  EXPECT_EQ(Decode("\xc3"), std::vector<PcKey>{});        // half a character
}

// Terminals may hand a sequence over in pieces; nothing comes out until
// it is complete.
TEST(KeyDecoderTest, SequenceSplitAcrossReads) {
  KeyDecoder decoder;
  for (std::string_view piece : {"\e", "[", "5", ";5", "~"}) {
    EXPECT_EQ(decoder.Next(), std::nullopt);
    decoder.Feed(piece);
  }
  EXPECT_EQ(decoder.Next(), Scan(132));
  decoder.Feed("\xc3");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed("\xa4q\eOR");
  EXPECT_EQ(decoder.Next(), Ch(0x84));
  EXPECT_EQ(decoder.Next(), Ch('q'));
  EXPECT_EQ(decoder.Next(), Scan(61));
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_FALSE(decoder.WaitingForMore());
}

TEST(KeyDecoderTest, ResetForgetsEverything) {
  KeyDecoder decoder;
  decoder.Feed("ab\e[1");
  decoder.Reset();
  EXPECT_FALSE(decoder.WaitingForMore());
  EXPECT_EQ(decoder.Next(), std::nullopt);
  decoder.Feed("~");
  EXPECT_EQ(decoder.Next(), Ch('~'));
}

TEST(KeyDecoderTest, LearntSequencesWinAndWaitForTheirRest) {
  KeyDecoder decoder;
  decoder.Learn("\x1b[23~", Scan(84));      // rxvt's Shift-F1, F11 on xterm
  decoder.Learn("\x1b[d", Scan(75));        // rxvt's Shift-Left
  decoder.Learn("\x1b[23~", Scan(84));      // learnt twice: still one entry
  decoder.Learn("q", Scan(59));             // not a sequence: ignored
  decoder.Learn("\x1b", Scan(59));          // too short
  decoder.Learn(std::string("\x1b[") + std::string(20, '1') + "~", Scan(59));  // too long
  decoder.Feed("\x1b[2");
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.WaitingForMore());
  decoder.Feed("3~q\x1b[d\x1b[A");
  std::vector<PcKey> keys;
  while (std::optional<PcKey> key = decoder.Next()) keys.push_back(*key);
  EXPECT_EQ(keys, (std::vector<PcKey>{Scan(84), Ch('q'), Scan(75), Scan(72)}));
  EXPECT_FALSE(decoder.WaitingForMore());
}

TEST(KeyDecoderTest, LearntTableIsBounded) {
  KeyDecoder decoder;
  for (int i = 0; i < 1000; ++i) decoder.Learn("\x1b[" + std::to_string(i) + "z", Scan(59));
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "\x1b[" + std::to_string(i) + "z";
  decoder.Feed(bytes);
  decoder.TimeOut();
  int learnt = 0;
  while (std::optional<PcKey> key = decoder.Next()) learnt += *key == Scan(59);
  EXPECT_EQ(learnt, static_cast<int>(KeyDecoder::kMaxLearnt));
}

PcKey Pasted(int ch) { return PcKey::Pasted(static_cast<std::uint8_t>(ch)); }

TEST(KeyDecoderTest, PasteGivesMarkedCharactersAndNoControlKeys) {
  // Line ends and tabs become blanks; Esc, Ctrl-C and the bytes of a
  // sequence inside the paste are no keys; UTF-8 becomes CP437.
  EXPECT_EQ(Decode("\x1b[200~ab\r\nc\td\x1b\x03\xC3\xA9\x1b[201~x"),
            (std::vector<PcKey>{Pasted('a'), Pasted('b'), Pasted(' '), Pasted('c'), Pasted(' '), Pasted('d'),
                                Pasted(0x82), Ch('x')}));
  // The marks and a character split between reads.
  KeyDecoder decoder;
  for (std::string_view piece : {"\x1b[20", "0~k\xC3", "\xA9m\x1b[2", "01~", "\x1b[A"}) decoder.Feed(piece);
  std::vector<PcKey> keys;
  while (std::optional<PcKey> key = decoder.Next()) keys.push_back(*key);
  EXPECT_EQ(keys, (std::vector<PcKey>{Pasted('k'), Pasted(0x82), Pasted('m'), Scan(72)}));
  // A paste whose end never comes is settled at the time-out.
  EXPECT_EQ(Decode("\x1b[200~yes\x1b[20"), (std::vector<PcKey>{Pasted('y'), Pasted('e'), Pasted('s'), Pasted('['),
                                                               Pasted('2'), Pasted('0')}));
}

// The sequences the installed terminal descriptions name for the PC's keys
// must all decode: a cross-check against the terminfo database.
struct CapabilityKey {
  const char* name;
  PcKey key;
};

std::vector<CapabilityKey> CapabilitiesFor(TerminalFamily family) {
  std::vector<CapabilityKey> caps = {
      {"khome", Scan(71)}, {"kend", Scan(79)},  {"kpp", Scan(73)},   {"knp", Scan(81)},
      {"kich1", Scan(82)}, {"kdch1", Scan(83)}, {"kcuu1", Scan(72)}, {"kcud1", Scan(80)},
      {"kcub1", Scan(75)}, {"kcuf1", Scan(77)}, {"kcbt", Scan(15)},  {"kbs", Ch(8)},
      {"kent", Ch(13)},    {"kLFT5", Scan(115)}, {"kRIT5", Scan(116)}, {"kHOM5", Scan(119)},
      {"kEND5", Scan(117)}, {"kPRV5", Scan(132)}, {"kNXT5", Scan(118)},
  };
  static const char* const kFunctionCaps[] = {"kf1", "kf2", "kf3", "kf4", "kf5", "kf6", "kf7",
                                              "kf8", "kf9", "kf10", "kf11", "kf12", "kf13", "kf14",
                                              "kf15", "kf16", "kf17", "kf18", "kf19", "kf20", "kf21",
                                              "kf22", "kf23", "kf24", "kf25", "kf26", "kf27", "kf28",
                                              "kf29", "kf30", "kf31", "kf32", "kf33", "kf34", "kf35",
                                              "kf36", "kf37", "kf38", "kf39", "kf40", "kf41", "kf42",
                                              "kf43", "kf44", "kf45", "kf46", "kf47", "kf48", "kf49",
                                              "kf50", "kf51", "kf52", "kf53", "kf54", "kf55", "kf56",
                                              "kf57", "kf58"};
  auto add_range = [&](int first_cap, int first_scan) {
    for (int i = 0; i < 10; ++i) caps.push_back({kFunctionCaps[first_cap - 1 + i], Scan(first_scan + i)});
  };
  add_range(1, 59);
  if (family == TerminalFamily::kLinuxConsole) {
    add_range(11, 84);  // the console's F11-F20 are its Shift-F1 .. Shift-F10
  } else {
    add_range(13, 84);  // xterm numbering: 12 keys to a modifier
    add_range(25, 94);
    add_range(49, 104);
  }
  return caps;
}

TEST(KeyDecoderTest, TerminfoKeysDecode) {
  int described = 0;
  for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color", "linux"}) {
    SCOPED_TRACE(term);
    int error = 0;
    if (setupterm(term, -1, &error) != 0) continue;  // not installed here
    ++described;
    TerminalFamily family = TerminalFamilyFromTerm(term);
    int checked = 0;
    for (const CapabilityKey& cap : CapabilitiesFor(family)) {
      char* sequence = tigetstr(const_cast<char*>(cap.name));
      if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
      EXPECT_EQ(Decode(sequence, family), std::vector<PcKey>{cap.key}) << cap.name << " " << Printable(sequence);
      ++checked;
    }
    EXPECT_GE(checked, 20) << "too few key capabilities found";
    del_curterm(cur_term);
  }
  if (described == 0) GTEST_SKIP() << "no terminal descriptions installed";
}

}  // namespace
