/*
 * Tests the extended header readers and writer: ParseHeadersDat, which reads HEADERS.DAT sections
 * keyed by hexadecimal offset; HeadersDatText, which writes them; ReadHeadersDat, which reads them
 * from a stream; ParseQwkeKludges, which takes kludge lines from the top of a message text; and
 * ExtendedValueFits, which matches a long value against the short header field. Writer tests read
 * their own output back, so the writer and reader are checked as a pair. The damage and limit
 * tests pin what is dropped or cut: overlong values come back as exactly kMaxExtendedValue bytes,
 * and sections outside the offsets or budget are left out.
 */
#include "packet/extended_headers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

TEST(HeadersDat, SectionsByHexOffsetWithTheirValues) {
  // Headings are hexadecimal, so [80] is offset 0x80 and [1a00] is 0x1A00; lines end in CR LF, and
  // the second section's subject is UTF-8 under Utf8: true.
  const std::string text =
      "[80]\r\nMessage-ID: <4.1@testbbs>\r\nSubject: This is a very long subject!!!\r\nTo: All\r\n"
      "From: Felonius\r\n[1a00]\r\nUtf8: true\r\nSubject: Gr\xC3\xBC\xC3\x9F" "e\r\n";
  const auto headers = ParseHeadersDat(text);
  ASSERT_EQ(headers.size(), 2u);
  // The braces give to, from, subject, the utf8 flag and then the message identifier, so the
  // Message-ID line fills the fifth field.
  EXPECT_EQ(headers.at(0x80), (ExtendedHeader{"All", "Felonius", "This is a very long subject!!!", false, "<4.1@testbbs>"}));
  EXPECT_EQ(headers.at(0x1A00), (ExtendedHeader{"", "", "Gr\xC3\xBC\xC3\x9F" "e", true}));
}

// What a reply packet carries: written sections read back as written, in
// offset order, whatever the values hold.
TEST(HeadersDat, WrittenSectionsReadBackWhatWasWritten) {
  ExtendedHeader reply{"JOHN Q SMITH OF THE VERY LONG NAMES CLUB", "TEST USER",
                       "A subject far longer than the twenty-five characters", false, "", "<4.1@testbbs>"};
  ExtendedHeader utf8{"Ann", "Test User", "\xE2\x82\xAC \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", true};
  const std::map<std::uint32_t, ExtendedHeader> headers = {{0x1a80, reply}, {0x80, utf8}};
  const std::string text = HeadersDatText(headers);
  EXPECT_EQ(text.substr(0, 6), "[80]\r\n");
  EXPECT_NE(text.find("[1a80]\r\nTo: JOHN Q SMITH OF THE VERY LONG NAMES CLUB\r\nFrom: TEST USER\r\n"), std::string::npos);
  EXPECT_NE(text.find("In-Reply-To: <4.1@testbbs>\r\n"), std::string::npos);
  EXPECT_NE(text.find("Utf8: true\r\n"), std::string::npos);
  EXPECT_EQ(ParseHeadersDat(text), headers);
}

// Values that could break the file's structure: brackets, line ends,
// control bytes, quotes, huge or broken identifiers. Each section still
// reads back under its own offset, and nothing spills into another.
TEST(HeadersDat, HostileValuesNeverBreakTheStructure) {
  struct Case {
    const char* what;
    ExtendedHeader given;
    ExtendedHeader read;
  };
  const std::string huge_id = "<" + std::string(10 * 1024, 'x') + "@bbs>";
  const Case cases[] = {
      {"brackets", {"[80]", "]", "[1a00] Subject: x", false}, {"[80]", "]", "[1a00] Subject: x", false}},
      {"line ends", {"A\r\n[100]\r\nTo: B", "C\nD", "E\rF", false}, {"A??[100]??To: B", "C?D", "E?F", false}},
      {"control bytes", {"\x01\x1B[2J", "\x7F", "a\tb", false}, {"??[2J", "?", "a?b", false}},
      {"quotes and blanks", {"  \"Q\" 'R'  ", "x", "y", false}, {"\"Q\" 'R'", "x", "y", false}},
      {"a 10 KB identifier", {"x", "y", "z", false, huge_id, huge_id}, {"x", "y", "z", false}},
      {"an identifier with a line end", {"x", "y", "z", false, "<a\r\n[80]>", "<b\x01>"}, {"x", "y", "z", false}},
      {"an identifier with blanks and quotes", {"x", "y", "z", false, "<a b \"c\">", ""},
       {"x", "y", "z", false, "<a b \"c\">", ""}},
      {"a long value", {std::string(1000, 't'), "y", "z", false}, {std::string(kMaxExtendedValue, 't'), "y", "z", false}},
  };
  for (const Case& c : cases) {
    // The plain section at 0x100 must come back intact, which shows no hostile value at 0x80
    // spilled into it.
    const std::map<std::uint32_t, ExtendedHeader> written = {{0x80, c.given}, {0x100, {"N", "M", "S", false}}};
    const auto read = ParseHeadersDat(HeadersDatText(written));
    ASSERT_EQ(read.size(), 2u) << c.what;
    EXPECT_EQ(read.at(0x80), c.read) << c.what;
    EXPECT_EQ(read.at(0x100), (ExtendedHeader{"N", "M", "S", false})) << c.what;
  }
}

// Damaged input: each case keeps what can be read and never more.
TEST(HeadersDat, DamagedInputGivesWhatCanBeRead) {
  // A heading without its closing bracket, or with non-hex or nine digits, drops its lines.
  // Unknown keys, stray lines and lines before any heading are skipped. A last line with no line
  // end is still read.
  struct Case {
    const char* what;
    std::string text;
    std::size_t sections;
    std::string subject_at_80;
  } cases[] = {
      {"unknown keys", "[80]\nX-Foo: bar\nSubject: Kept\nGarbage line\n", 1, "Kept"},
      {"no closing bracket", "[80\nSubject: Lost\n[100]\nSubject: Other\n", 1, ""},
      {"not hexadecimal", "[zz]\nSubject: Lost\n", 0, ""},
      {"too many digits", "[123456789]\nSubject: Lost\n", 0, ""},
      {"values before any section", "Subject: Lost\n[80]\n", 1, ""},
      {"a huge value", "[80]\nSubject: " + std::string(100000, 'x') + "\n", 1, std::string(kMaxExtendedValue, 'x')},
      {"no line end at all", "[80]\nSubject: Last", 1, "Last"},
      {"empty", "", 0, ""},
  };
  for (const Case& c : cases) {
    const auto headers = ParseHeadersDat(c.text);
    EXPECT_EQ(headers.size(), c.sections) << c.what;
    const auto at = headers.find(0x80);
    EXPECT_EQ(at == headers.end() ? std::string() : at->second.subject, c.subject_at_80) << c.what;
  }
}

// With the message file's size known, only offsets where a header can
// start keep a section: a multiple of 128, past the door's first block,
// inside the file.
TEST(HeadersDat, OnlyOffsetsWhereAHeaderCanStartAreKept) {
  // With a 0x200-byte message file, [0] lies below the first 128-byte block and [81] is no
  // multiple of 128. [200] ends past the file, while [180] ends exactly at 0x200 and is kept.
  const std::string text =
      "[0]\nSubject: door block\n[80]\nSubject: kept\n[81]\nSubject: odd\n[180]\nSubject: last\n"
      "[200]\nSubject: past the end\n";
  HeadersDatLimits limits;
  limits.message_file_size = 0x200;
  const auto headers = ParseHeadersDat(text, limits);
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers.at(0x80).subject, "kept");
  EXPECT_EQ(headers.at(0x180).subject, "last");
}

// Whatever the file holds, what is kept stays within the budget: the
// first sections are taken, later ones left out.
TEST(HeadersDat, WhatIsKeptStaysWithinTheBudget) {
  std::string text;
  // One thousand sections at offsets 128 to 128000, each with a 300-byte subject cut to
  // kMaxExtendedValue, far exceed the 10 KB budget.
  for (int i = 1; i <= 1000; ++i) {
    char heading[32];
    std::snprintf(heading, sizeof heading, "[%x]\n", i * 128);
    text += heading + std::string("Subject: ") + std::string(300, 'x') + "\n";
  }
  HeadersDatLimits limits;
  limits.budget = 10 * 1024;
  const auto headers = ParseHeadersDat(text, limits);
  std::size_t kept = 0;
  for (const auto& [offset, header] : headers) kept += header.subject.size();
  EXPECT_LE(kept, limits.budget);
  EXPECT_GT(headers.size(), 10u);
  EXPECT_LT(headers.size(), 1000u);
  EXPECT_EQ(headers.begin()->first, 128u);
  EXPECT_EQ(headers.begin()->second.subject.size(), kMaxExtendedValue);
}

TEST(HeadersDat, ReadFromAStreamAsFromBytes) {
  // The input mixes CR LF and bare LF, has no final line end, and carries a subject longer than
  // the cut; the stream must give what the bytes give.
  const std::string text = "[80]\r\nSubject: " + std::string(5000, 's') + "\r\nTo: All\r\n[100]\nFrom: Me";
  std::istringstream stream(text);
  const auto read = ReadHeadersDat(stream);
  EXPECT_EQ(read, ParseHeadersDat(text));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.at(0x80).to, "All");
  EXPECT_EQ(read.at(0x80).subject, std::string(kMaxExtendedValue, 's'));
  EXPECT_EQ(read.at(0x100).from, "Me");
}

TEST(QwkeKludges, LinesAtTheTopOfTheTextGiveTheLongValues) {
  // The byte 0xE3 ends each line. The blank line after the kludges is consumed, so the text left
  // starts at the body.
  const std::string text = "To: Somebody With A Very Long Name Indeed\xE3" "Subject: A long subject line here\xE3\xE3" "Body\xE3";
  ExtendedHeader header;
  const std::size_t used = ParseQwkeKludges(text, header);
  EXPECT_EQ(text.substr(used), "Body\xE3");
  EXPECT_EQ(header.to, "Somebody With A Very Long Name Indeed");
  EXPECT_EQ(header.subject, "A long subject line here");
  EXPECT_EQ(header.from, "");
}

TEST(QwkeKludges, OnlyKludgesAtTheVeryTopCount) {
  struct Case {
    std::string text;
    std::size_t used;
    std::string to;
  } cases[] = {
      {"Hello\xE3To: Later\xE3", 0, ""},                    // not at the top
      {"To:\xE3" "Body\xE3", 4, ""},                         // a kludge without a value
      {"From: Line feed ended\nBody\n", 22, ""},           // line feeds end them too
      {"To: Unended", 0, ""},                               // no line end: not a kludge line
      {"Todo: not a kludge\xE3", 0, ""},
      {"TO: Upper Case\xE3", 15, "Upper Case"},
  };
  for (const Case& c : cases) {
    ExtendedHeader header;
    EXPECT_EQ(ParseQwkeKludges(c.text, header), c.used) << c.text;
    EXPECT_EQ(header.to, c.to) << c.text;
  }
}

// A value fits when the field, without trailing blanks and ignoring case, is the value or its
// start. An empty value fits any field. A field holding more than the value does not fit it
// ("Short").
TEST(ExtendedValues, FitOnlyWhereTheHeaderFieldBeginsThem) {
  EXPECT_TRUE(ExtendedValueFits("This is a very long subject!!!", "This is a very long subje"));
  EXPECT_TRUE(ExtendedValueFits("All", "ALL                      "));
  EXPECT_TRUE(ExtendedValueFits("", "Anything"));
  EXPECT_FALSE(ExtendedValueFits("Another subject entirely", "This is a very long subje"));
  EXPECT_FALSE(ExtendedValueFits("Short", "Shorter than the field"));
}

}  // namespace
