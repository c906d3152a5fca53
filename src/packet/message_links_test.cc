/*
 * Drives ParseMessageLinks with hand-built 128-byte headers and texts. One table of cases checks
 * which identifier and parents each source yields, and in what order. A second test checks the
 * header's numbers, conference and date key.
 */
#include "packet/message_links.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace {

// A header with the message number, reference, date and conference given.
std::array<std::uint8_t, 128> Header(const std::string& number, const std::string& reference,
                                     const std::string& date = "06-15-94", const std::string& time = "12:00",
                                     int conference = 7) {
  std::array<std::uint8_t, 128> header;
  // Blanks fill every field not given, as in a real header.
  header.fill(' ');
  auto put = [&header](int at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) header[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  put(1, number);
  put(8, date);
  put(16, time);
  put(108, reference);
  // The conference goes in low byte first; 4017 is stored as 0xB1 and 0x0F.
  header[123] = static_cast<std::uint8_t>(conference & 0xFF);
  header[124] = static_cast<std::uint8_t>(conference >> 8);
  return header;
}

TEST(MessageLinksTest, TakesEachWayABoardSaysWhoAnswersWhom) {
  struct Case {
    const char* what;
    ExtendedHeader headers_dat;
    bool has_headers_dat;
    std::string text;
    std::string id;
    std::vector<std::string> parents;
  };
  ExtendedHeader full;
  full.message_id = "<5@B>";
  full.in_reply_to = "<4@B>";
  // In-Reply-To "<4@B>" also ends References, so the expected parents hold it once, in front.
  full.references = "<1@B> <2@B>\t<3@B>  <4@B>";
  ExtendedHeader overlong;
  // The leading "1@B>" has no "<" and is skipped, and the 302-byte token is too long, so only
  // "<3@B>" and "<2@B>" remain, last first.
  overlong.references = "1@B> <2@B> <" + std::string(300, 'x') + "> <3@B>";
  const Case cases[] = {
      {"HEADERS.DAT: In-Reply-To, then References nearest first", full, true, "", "<5@B>",
       {"<4@B>", "<3@B>", "<2@B>", "<1@B>"}},
      {"kludges at the top", {}, false, "@MSGID: 1:2/3 0001\xE3@REPLY: 1:2/3 0000\xE3Hello\xE3", "1:2/3 0001",
       {"1:2/3 0000"}},
      {"Ctrl-A kludges, line feeds", {}, false, "\x01MSGID: a b\n\x01REPLY: c d\r\ntext\n", "a b", {"c d"}},
      {"below QWKE lines", {}, false, "To: A LONG NAME\xE3\xE3@MSGID: x\xE3@REPLY: y\xE3", "x", {"y"}},
      {"only at the top", {}, false, "Hello\xE3@MSGID: x\xE3@REPLY: y\xE3", "", {}},
      {"an unfinished line is not taken", {}, false, "@MSGID: x\xE3@REPLY: y", "x", {}},
      {"HEADERS.DAT before the kludges", full, true, "@MSGID: k\xE3@REPLY: r\xE3", "<5@B>",
       {"<4@B>", "<3@B>", "<2@B>", "<1@B>", "r"}},
      {"cut and overlong references left out", overlong, true, "", "", {"<3@B>", "<2@B>"}},
      {"a 10 KB identifier is none", {}, false, "@MSGID: " + std::string(10240, 'i') + "\xE3@REPLY: " +
                                                    std::string(300, 'r') + "\xE3",
       "", {}},
  };
  for (const Case& c : cases) {
    const auto header = Header("12", "0");
    // Every case uses the same header with reference 0, so all parents come from HEADERS.DAT or
    // the kludges.
    const MessageLinks links = ParseMessageLinks(header.data(), c.has_headers_dat ? &c.headers_dat : nullptr, c.text);
    EXPECT_EQ(links.id, c.id) << c.what;
    EXPECT_EQ(links.parents, c.parents) << c.what;
  }
}

TEST(MessageLinksTest, ReadsTheHeadersNumbersDateAndConference) {
  // A seven-digit number and a blank-padded reference fill their fields to the full width.
  const auto header = Header("1234567", "1200    ", "12-31-99", "23:59", 4017);
  const MessageLinks links = ParseMessageLinks(header.data(), nullptr, "");
  EXPECT_EQ(links.number, 1234567);
  EXPECT_EQ(links.reference, 1200);
  EXPECT_EQ(links.conference, 4017);
  EXPECT_EQ(links.date, 199912312359LL);
  EXPECT_TRUE(HasAnyLink(links));
  EXPECT_EQ(HeaderDateKey(Header("1", "", "01-02-03", "04:05").data()), 200301020405LL);
  EXPECT_EQ(HeaderDateKey(Header("1", "", "13-02-03").data()), 0);
  EXPECT_EQ(HeaderDateKey(Header("1", "", "xx-02-03").data()), 0);
  // The reference "-5" becomes 0, and with no parents there is no link.
  EXPECT_FALSE(HasAnyLink(ParseMessageLinks(Header("1", "-5").data(), nullptr, "")));
}

}  // namespace
