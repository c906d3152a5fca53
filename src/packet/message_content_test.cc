/*
 * Tests DecodeMessageContent against fixed bodies. Two parameterised tables each pass in a body
 * with a few traits: a UTF-8 mark, or a set named by ftn_charset or Content-Type. They compare the
 * decoded lines, and for sets the name of the set the text was read in. Single tests cover the
 * macro expander, the flowed mark, and how kludge lines go apart from the text with their MSGID
 * and REPLY values.
 */
#include "packet/message_content.h"

#include <gtest/gtest.h>

namespace {

// One body, the board's UTF-8 mark and the lines expected; `name` becomes the test's name through
// the lambda given to INSTANTIATE_TEST_SUITE_P.
struct DecodeCase {
  const char* name;
  std::string body;
  bool utf8;  // the board marked the body UTF-8
  std::vector<std::string> lines;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

// Only traits.utf8 is set, so an unmarked body's set comes from its bytes: "Utf8Detected" decodes
// the euro sign with utf8 false because its bytes form a valid multi-byte sequence.
TEST_P(DecodeTest, LinesAsWritten) {
  const DecodeCase& c = GetParam();
  ExtendedHeader traits;
  traits.utf8 = c.utf8;
  EXPECT_EQ(DecodeMessageContent(c.body, traits).lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTest,
    testing::Values(
        DecodeCase{"QwkLineEnds", "one\xE3two\xE3", false, {"one", "two"}},
        DecodeCase{"BlockFillIsNoLine", "one\xE3tail" + std::string(100, ' '), false, {"one", "tail"}},
        DecodeCase{"LineFeedsWithoutE3", "one\r\ntwo\nthree", false, {"one", "two", "three"}},
        DecodeCase{"Cp437Glyphs", "\x01 \xB0\xE3", false, {"\u263A \u2591"}},
        DecodeCase{"TabsStay", "a\tb\xE3", false, {"a\tb"}},
        // Codes that colour the text stay for the layout; a Ctrl-A that
        // opens none is a glyph.
        DecodeCase{"CtrlACodesStay", "\x01" "Rred\x01Nx\x01\x02\xE3", false, {"\x01Rred\x01Nx\u263A\u263B"}},
        DecodeCase{"CutAtZeroByte", std::string("ab\0cd\xE3", 6), false, {"ab"}},
        DecodeCase{"Utf8Detected", "euro \xE2\x82\xAC\n", false, {"euro \u20AC"}},
        DecodeCase{"Utf8MarkedE3IsALetter", "\xE3\x81\x82\n", true, {"\u3042"}},
        // A stray byte of a body said to be UTF-8 shows as its PC glyph.
        DecodeCase{"InvalidUtf8ShowsWhatItCan", "ok \xFF\x80 ok\n", true, {"ok \u00A0\u00C7 ok"}},
        DecodeCase{"EscapesStayOtherControlsAreGlyphs", "a\x1B[1mb\x07\x01\n", true, {"a\x1B[1mb\u2022\u263A"}},
        DecodeCase{"EscapesStayInCp437", "\x1B[31mred\x18\xE3", false, {"\x1B[31mred\u2191"}},
        DecodeCase{"C1ControlsNeverPass", "a\xC2\x9B" "2Jb\n", true, {"a?2Jb"}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// "@a@" holds two '@' and gets the "!"; "@b" holds one and is left alone. The lowercase letter
// after '@' keeps "@a@" from counting as an "@WORD:" kludge, which would never reach the expander.
TEST(MessageContentTest, MacrosOnlyOnLinesWithTwoAtSigns) {
  const MacroExpander expand = [](std::string& line) { line += "!"; };
  EXPECT_EQ(DecodeMessageContent("@a@\xE3@b\xE3", {}, expand).lines, (std::vector<std::string>{"@a@!", "@b"}));
}

// The mark can come from traits.flowed, from a HEADERS.DAT "Format: flowed" entry or from the
// Content-Type format parameter, which is expected to count even when capitalised and quoted.
TEST(MessageContentTest, FlowedFromHeadersDatOrContentType) {
  EXPECT_FALSE(DecodeMessageContent("a \nb\n", {}).flowed);
  ExtendedHeader traits;
  traits.flowed = true;
  EXPECT_TRUE(DecodeMessageContent("a \nb\n", traits).flowed);
  EXPECT_TRUE(DecodeMessageContent("a \nb\n", ParseHeadersDat("[80]\nFormat: flowed\n").at(0x80)).flowed);
  traits = {};
  traits.content_type = "text/plain; charset=UTF-8; Format=\"Flowed\"";
  EXPECT_TRUE(DecodeMessageContent("a \nb\n", traits).flowed);
}

}  // namespace

namespace {

// A body with the FTN set and Content-Type it is sent with, the last decoded line expected and the
// set name content.charset should hold.
struct CharsetCase {
  const char* name;
  std::string body;
  std::string ftn_charset;
  std::string content_type;
  std::string line;
  std::string charset;
};

class CharsetTest : public testing::TestWithParam<CharsetCase> {};

// Only the last line is compared, so the CHRS kludge line of "Cp850ByChrsKludge" does not disturb
// the check.
TEST_P(CharsetTest, ConvertedExactly) {
  const CharsetCase& c = GetParam();
  ExtendedHeader traits;
  traits.ftn_charset = c.ftn_charset;
  traits.content_type = c.content_type;
  const MessageContent content = DecodeMessageContent(c.body, traits);
  ASSERT_FALSE(content.lines.empty());
  EXPECT_EQ(content.lines.back(), c.line);
  EXPECT_EQ(content.charset, c.charset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetTest,
    testing::Values(
        CharsetCase{"Latin1ByFtnChrs", "caf\xE9 na\xEFve\n", "LATIN-1 2", "", "caf\u00E9 na\u00EFve", "ISO-8859-1"},
        CharsetCase{"Cp866ByFtnChrs", "\x8F\xE0\xA8\xA2\xA5\xE2\n", "CP866 2", "", "\u041F\u0440\u0438\u0432\u0435\u0442",
                    "CP866"},
        CharsetCase{"Koi8ByContentType", "\xF0\xD2\xC9\xD7\xC5\xD4\n", "", "text/plain; charset=koi8-r",
                    "\u041F\u0440\u0438\u0432\u0435\u0442", "KOI8-R"},
        CharsetCase{"Cp850ByChrsKludge", "\x01" "CHRS: CP850 2\n\x82t\x82\n", "", "", "\u00E9t\u00E9", "CP850"},
        CharsetCase{"IbmPcIsCodePage437", "\xC9\xCD\xBB\xE3", "IBMPC 2", "", "\u2554\u2550\u2557", "CP437"},
        // A set no one knows is no set: the bytes speak for themselves.
        CharsetCase{"UnknownSetFallsBack", "\xE2\x82\xAC\n", "MARTIAN 3", "", "\u20AC", "UTF-8"},
        // A set that lies: what it has no character for shows as '?'.
        CharsetCase{"LyingSetShowsWhatItCan", "ok\x81\n", "", "text/plain; charset=windows-1252", "ok?",
                    "WINDOWS-1252"}),
    [](const testing::TestParamInfo<CharsetCase>& info) { return info.param.name; });

}  // namespace

namespace {

// While content.lines is still empty, every line is a head kludge. Once "Hello" is a text line, a
// later "@MSGID:" is text, and "\x01h" is text too, since a Ctrl-A kludge name needs two or more
// characters before its colon. "\x01PATH:" goes to tail_kludges, and Finish then puts the trailing
// "SEEN-BY:" line before it.
TEST(KludgeTest, KludgesGoApartWithTheirValues) {
  const std::string body =
      "@MSGID: 1:2/3 4a5b\xE3@REPLY: 1:2/4 99\xE3@TZ: 0100\xE3\x01PID: Door 1\xE3Hello @TZ: stays.\xE3"
      "@MSGID: not a kludge here\xE3\x01hColour code\xE3SEEN-BY: 1/2 3/4\xE3\x01PATH: 1/2\xE3";
  const MessageContent content = DecodeMessageContent(body, {});
  EXPECT_EQ(content.lines, (std::vector<std::string>{"Hello @TZ: stays.", "@MSGID: not a kludge here", "\x01hColour code"}));
  EXPECT_EQ(content.head_kludges,
            (std::vector<std::string>{"@MSGID: 1:2/3 4a5b", "@REPLY: 1:2/4 99", "@TZ: 0100", "PID: Door 1"}));
  EXPECT_EQ(content.tail_kludges, (std::vector<std::string>{"SEEN-BY: 1/2 3/4", "PATH: 1/2"}));
  // The value after "MSGID:" with the '@' and the surrounding blanks dropped; only the first MSGID
  // is kept.
  EXPECT_EQ(content.message_id, "1:2/3 4a5b");
  EXPECT_EQ(content.reply_id, "1:2/4 99");
}

}  // namespace
