/*
 * Checks that SearchMessages finds "café" in every letter case across a code page 437 conference
 * and a UTF-8 one, limited by place and field, and that its progress callback can stop it early.
 * SearchPattern is also tested alone: folding, match places and the raw-byte pre-check. Hits are
 * compared by the message number in their headers; the expected lists show conference 1's six
 * messages numbered 1 to 6 and conference 2's four numbered 7 to 10.
 */
#include "reading/message_search.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packet/program.h"
#include "testing/reading_fixture.h"

namespace {

qwkgen::Message Text(const std::string& line) {
  qwkgen::Message message;
  message.lines = {line};
  return message;
}

qwkgen::Message Utf8Body(const std::string& body) {
  qwkgen::Message message;
  message.utf8 = true;
  message.body = body;
  return message;
}

// Conference 1 in code page 437, conference 2 in UTF-8; "café" in every
// case and form, and places where it must not be found.
qwkgen::PacketSpec CafePacket() {
  qwkgen::PacketSpec contents;
  qwkgen::Message subject = Text("nothing here");
  subject.subject = "caf\x82 talk";
  qwkgen::Message sender = Text("nor here");
  sender.from = "CAF\x90 OWNER";
  // The word here sits only in an @MSGID kludge line, and message 6 is in no expected list, so
  // kludge lines are not searched as text.
  qwkgen::Message kludge = Text("@MSGID: caf\x82 1");
  kludge.lines.push_back("plain text");
  contents.conferences = {
      {1, "Plain", {Text("Un caf\x82 noir"), Text("CAF\x90 AU LAIT"), Text("Cafe without its accent"), subject, sender,
                    kludge}},
      {2, "Utf8", {Utf8Body("Ein Caf\xC3\xA9\n"), Utf8Body("CAF\xC3\x89!\n"), Utf8Body("cafe\n"),
                   Utf8Body("Ca\x01hf\xC3\xA9 with a colour code\n")}},
  };
  return contents;
}

std::vector<long> Numbers(const SearchResult& result) {
  std::vector<long> numbers;
  // Header bytes 1 to 7 hold the message number, parsed as a long.
  for (const SearchHit& hit : result.hits) numbers.push_back(std::stol(std::string(hit.header.begin() + 1, hit.header.begin() + 8)));
  return numbers;
}

TEST(MessageSearchTest, FindsEveryMatchAndNoOtherInEveryCaseAndCharacterSet) {
  ReadingWorkDir work;
  work.OpenPacket(CafePacket());
  struct Case {
    const char* what;
    std::string text;
    SearchPlace place;
    SearchFields fields;
    std::vector<long> expected;
  };
  // Messages 3 and 9 have no accent and are not found for "café"; message 10 is, since its Ctrl-A
  // colour code is dropped in decoding. " cafe " finds 3 and 9, so the outer blanks are trimmed,
  // and blanks alone find nothing.
  const Case cases[] = {
      {"all conferences, every field", "caf\xC3\xA9", SearchPlace::kAllConferences, {}, {1, 2, 4, 5, 7, 8, 10}},
      {"capitals find small letters", "CAF\xC3\x89", SearchPlace::kAllConferences, {true, false, false},
       {1, 2, 7, 8, 10}},
      {"this conference only", "caf\xC3\xA9", SearchPlace::kConference, {true, false, false}, {7, 8, 10}},
      {"subjects only", "caf\xC3\xA9", SearchPlace::kAllConferences, {false, true, false}, {4}},
      {"names only", "caf\xC3\xA9", SearchPlace::kAllConferences, {false, false, true}, {5}},
      {"a plain word", " cafe ", SearchPlace::kAllConferences, {}, {3, 9}},
      {"control bytes find nothing", "\x01\x02", SearchPlace::kAllConferences, {}, {}},
      {"broken UTF-8 finds nothing", "\xFF\xC3", SearchPlace::kAllConferences, {}, {}},
      {"an empty text finds nothing", "  ", SearchPlace::kAllConferences, {}, {}},
  };
  for (const Case& c : cases) {
    // Slot 2 is passed every time but counts only for kConference, which yields just 7, 8 and 10.
    SearchRequest request{c.text, c.place, 2, c.fields};
    EXPECT_EQ(Numbers(SearchMessages(work.program(), work.program().BbsId, request)), c.expected) << c.what;
  }
}

TEST(MessageSearchTest, TheProgressCallbackStopsTheSearch) {
  ReadingWorkDir work;
  work.OpenPacket(CafePacket());
  std::vector<std::size_t> seen;
  const SearchResult result = SearchMessages(work.program(), work.program().BbsId,
                                             {"caf\xC3\xA9", SearchPlace::kAllConferences, 0, {}},
                                             [&seen](std::size_t done, std::size_t total) {
                                               seen.push_back(done);
                                               EXPECT_EQ(total, 10u);
                                               // False at done 2 stops after two messages searched,
                                               // leaving hits 1 and 2 and stopped set.
                                               return done < 2;
                                             });
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(Numbers(result), (std::vector<long>{1, 2}));
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
}

TEST(SearchPatternTest, FindsFoldedTextAndItsPlaces) {
  const SearchPattern pattern("\xC3\x89t\xC3\xA9");  // Été
  // Places are byte ranges: "un " is 3 bytes, then é (2), T (1) and É (2) end at 8; " et " brings
  // the next to 12, ending at 17.
  EXPECT_EQ(pattern.FindAll("un \xC3\xA9T\xC3\x89 et \xC3\x89t\xC3\xA9"),
            (std::vector<TextMatch>{{3, 8}, {12, 17}}));
  // Bytes 90h and 82h are É and é in code page 437; "ete" holds no form of either, so it is
  // refused.
  EXPECT_TRUE(pattern.MayBeIn("\x90t\x82"));           // code page 437
  EXPECT_TRUE(pattern.MayBeIn("x\xC3\xA9T\xC3\x89"));  // UTF-8
  EXPECT_FALSE(pattern.MayBeIn("ete"));
  const SearchPattern greek("\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1");  // Σοφία
  // Capital sigma must match the small σ and Ж must match ж: folding covers Greek and Cyrillic,
  // not only Latin.
  EXPECT_TRUE(greek.FoundIn("\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1"));
  EXPECT_TRUE(SearchPattern("\xD0\x96").FoundIn("\xD0\xB6"));  // Ж, ж
}

}  // namespace
