// Message entry with a scripted editor: a shell script that appends a
// prepared text to the message file and keeps a copy of the quote file.
#include "compose/message_entry.h"

#include <gtest/gtest.h>

#include <algorithm>


#include <filesystem>
#include <string>
#include <vector>

#include "packet/conference_table.h"
#include "packet/program.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "reading/threads.h"
#include "testing/reading_fixture.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

// `count` lines "line 1", "line 2", ...
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class MessageEntryTest : public testing::Test {
 protected:
  MessageEntryTest() {
    // The temporary directory becomes the current one before anything else is set, so the relative
    // names the code opens, such as MSG.TXT and QUOTE.TXT, are the files the tests read through
    // `dir`.
    fs::current_path(dir.path());
    Program& program = rig.program;
    program.WorkDir = dir.path().string();
    program.config.ProgramDir = dir.dir();
    program.config.MessageFileName = "MSG.TXT";
    fs::create_directories(dir / "replies");
    // A text the entry gives up on is kept here; the tests read it back as
    // replies/DEMO.TXT.UNSAVED.
    program.config.ReplyDir = dir.dir() + "replies/";
    program.StartDir = dir.path().string();
    program.config.QuoteFileName = "QUOTE.TXT";
    program.config.UserName = "TEST USER";
    program.config.QuoteToEditor = "Y";
    // With 0 the header form is shown only before the editor (Run shows it for 0 and 2, EditText
    // after the editor for 1 and 2), so a test's first F9 accepts the form before the editor runs.
    program.config.HeaderFormWhen = 0;
    // Tagline settings that make the tag block end with "First tag"; a saved entry moves
    // CurrentTagline from 1 to 2.
    program.config.TaglineOn = 1;
    program.config.AutoTagline = 1;
    program.config.TaglineTable = {"First tag", "Second tag"};
    program.config.TaglineCount = 2;
    program.config.CurrentTagline = 1;
    program.config.SoundOn = 1;
    program.ConferenceLimit = 14;
    AllocateConferenceTable(program);
    for (int i = 0; i < 12; ++i) program.ConferenceTable[i].name = "-empty-";
    program.ConferenceTable[5].name = "Five";
    program.ConferenceTable[12].name = "Twelve";
    // Conference 12 is not the Replies conference, so a reply's To is taken from the From of the
    // message answered.
    program.CurrentConference = 12;
    // After this the reply file is 128 bytes; tests that expect nothing saved check that it is
    // still that size.
    EndRunIfAskedFor(program, CreateReplyFile("DEMO"));

    // The scripted editor gets the message file as $1 and, when quoting is on, the quote file as
    // $2. It copies the quote file, appends any message file it found to text.seen (so text.seen
    // exists only when a message file was there), logs its arguments, appends the prepared text to
    // the message file and exits with QP_STATUS, 0 when unset.
    program.config.EditorCommand = WriteShellScript(dir / "editor.sh",
                                                    "[ -n \"$2\" ] && cp \"$2\" \"$QP_SEEN_QUOTE\"\n"
                                                    "[ -f \"$1\" ] && cat \"$1\" >> \"$QP_SEEN_TEXT\"\n"
                                                    "echo \"$@\" >> \"$QP_ARGS\"\n"
                                                    "cat \"$QP_TEXT\" >> \"$1\"\n"
                                                    "exit ${QP_STATUS:-0}\n");
    rig.system.SetEnv("QP_TEXT", dir / "text.in");
    rig.system.SetEnv("QP_SEEN_QUOTE", dir / "quote.seen");
    rig.system.SetEnv("QP_SEEN_TEXT", dir / "text.seen");
    rig.system.SetEnv("QP_ARGS", dir / "args.seen");
    // A plain C locale here; the UTF-8 test switches it to a UTF-8 one.
    rig.system.SetEnv("LC_ALL", "C");
    // The text every test's editor writes unless the test sets another.
    EditorWrites("Hello there.\n");
  }

  void EditorWrites(const std::string& text) { WriteFile(dir / "text.in", text); }

  int Replies() { return rig.program.ConferenceTable[kRepliesSlot].message_count; }
  std::string ReplyFile() { return ReadFile(dir / "DEMO.MSG"); }
  // The header block of message i of the reply file, by its index entry.
  std::string HeaderOf(int i) {
    // Each index entry is 5 bytes, and its first 4 hold the message's offset in the reply file,
    // least significant byte first.
    std::string index = ReadFile(dir / "REPLY.NDX");
    std::uint32_t offset = 0;
    // Bytes are taken from the fourth down to the first, each shifting the value 8 bits: an entry
    // beginning "\x80\0\0\0" gives offset 128, the block right after the reply file's first block.
    for (int b = 3; b >= 0; --b) offset = offset << 8 | static_cast<std::uint8_t>(index[i * 5 + b]);
    return ReplyFile().substr(offset, 128);
  }
  std::string TextOf(int i) {
    std::string index = ReadFile(dir / "REPLY.NDX");
    std::uint32_t offset = 0;
    for (int b = 3; b >= 0; --b) offset = offset << 8 | static_cast<std::uint8_t>(index[i * 5 + b]);
    std::string header = ReplyFile().substr(offset, 128);
    // The block count covers the header block too, so the text is count - 1 blocks of 128 bytes; a
    // count of 2 means one text block.
    long blocks = HeaderBlockCount(reinterpret_cast<const std::uint8_t*>(header.data()));
    return ReplyFile().substr(offset + 128, static_cast<std::size_t>(blocks - 1) * 128);
  }
  static std::string Field(const std::string& header, int offset, int width) { return header.substr(offset, width); }
  // Pads with blanks, or cuts, to exactly `width`, as the fixed header fields are stored.
  static std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  }

  TempDir dir;
  CurrentDirGuard keep_directory;
  TestRig rig;
};

TEST(SavedTextLinesTest, LinesAsTheEditorSavedThem) {
  std::string long_line(200, 'x');
  // A carriage return is dropped, trailing blanks and the tab go, an empty line stays, and a
  // 200-character line comes in pieces of the default 128: 128 then 72.
  EXPECT_EQ(SavedTextLines("one\r\ntwo  \t\n\nthree"), (std::vector<std::string>{"one", "two", "", "three"}));
  EXPECT_EQ(SavedTextLines(long_line + "\n"), (std::vector<std::string>{std::string(128, 'x'), std::string(72, 'x')}));
  EXPECT_EQ(SavedTextLines("\x1A"), std::vector<std::string>{});
  // The Ctrl-Z ends the text, so "g" after it is never read.
  EXPECT_EQ(SavedTextLines("a\nb\x1Ag\n"), (std::vector<std::string>{"a", "b"}));
}

TEST(SavedTextLinesTest, QuotedLines) {
  EXPECT_TRUE(IsQuotedLine(">x"));
  EXPECT_TRUE(IsQuotedLine("JQ> text"));
  // Only the first three characters are looked at: '>' at index 2 makes the line quoted, at index
  // 3 it does not.
  EXPECT_TRUE(IsQuotedLine("  >"));
  EXPECT_FALSE(IsQuotedLine("   >"));
  // In code page 437 text, any byte above 127 among the first three counts as a quote mark.
  EXPECT_TRUE(IsQuotedLine("\xB3 box"));
  EXPECT_FALSE(IsQuotedLine("plain"));
}

TEST(SplitIntoPartsTest, LongTextsContinueInNumberedParts) {
  struct Case {
    int lines;
    std::vector<std::size_t> sizes;
  };
  for (const Case& c : {Case{94, {94}}, Case{95, {95, 1}}, Case{96, {96, 1}}, Case{200, {96, 96, 10}},
                        Case{0, {}}}) {
    std::vector<std::string> lines = SavedTextLines(NumberedLines(c.lines));
    auto parts = SplitIntoParts(lines);
    std::vector<std::size_t> sizes;
    for (const auto& part : parts) sizes.push_back(part.size());
    EXPECT_EQ(sizes, c.sizes) << c.lines;
    // Every part except the last ends with the continuation line.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) EXPECT_EQ(parts[i].back(), kContinuationLine) << c.lines;
    // Every line of the text appears once, in order.
    std::vector<std::string> joined;
    for (const auto& part : parts) {
      for (const auto& line : part) {
        if (line != kContinuationLine) joined.push_back(line);
      }
    }
    EXPECT_EQ(joined, lines) << c.lines;
  }
}

TEST_F(MessageEntryTest, ReplyHeaderFromTheMessageAnswered) {
  MessageHeader given = SampleHeader("TEST USER", "JOHN Q SMITH", '*');
  MessageHeader header = PrepareEntryHeader(rig.program, kReplyKey, given, rig.system.Now());
  std::string bytes(header.begin(), header.end());
  // Offset 8 holds the date and time from the test clock, 21 the To, 46 the From, 71 the subject
  // and 108 the reference.
  EXPECT_EQ(Field(bytes, 8, 13), "06-15-9412:00");
  // The To of a reply is the From of the message answered, and its From is the configured user
  // name.
  EXPECT_EQ(Field(bytes, 21, 25), Padded("JOHN Q SMITH", 25));
  EXPECT_EQ(Field(bytes, 46, 25), Padded("TEST USER", 25));
  EXPECT_EQ(Field(bytes, 71, 25), Padded("Lunch plans", 25));
  EXPECT_EQ(Field(bytes, 108, 8), "4711    ");
  // The status byte is copied from the message answered.
  EXPECT_EQ(bytes[0], '*');
  EXPECT_EQ(Field(bytes, 1, 7), "12     ");
  EXPECT_EQ(Field(bytes, 123, 2), std::string("\x0C\0", 2));

  // Answering one's own reply keeps its To and its reference.
  rig.program.CurrentConference = kRepliesSlot;
  header = PrepareEntryHeader(rig.program, kReplyKey, given, rig.system.Now());
  bytes.assign(header.begin(), header.end());
  EXPECT_EQ(Field(bytes, 21, 25), Padded("TEST USER", 25));
  EXPECT_EQ(Field(bytes, 108, 8), "4700    ");
}

TEST_F(MessageEntryTest, ReplyGoesToTheSenderWithQuoteTextAndTagBlock) {
  WriteFile(dir / "QUOTE.TXT", "JQ> quoted\r\n");
  // One F9 accepts the form before the editor; the rest of the entry needs no key.
  rig.terminal.Key(key::kF9);  // the form as prefilled
  MessageHeader given = SampleHeader("TEST USER", "JOHN Q SMITH");
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, given, "DEMO").saved, 1);

  EXPECT_EQ(ReadFile(dir / "quote.seen"), "JQ> quoted\r\n");
  // A reply with QuoteToEditor "Y" gives the editor the quote file after the message file.
  EXPECT_EQ(ReadFile(dir / "args.seen"), "MSG.TXT QUOTE.TXT\n");
  ASSERT_EQ(Replies(), 1);
  std::string header = HeaderOf(0);
  EXPECT_EQ(header.substr(0, 8), " 12     ");
  EXPECT_EQ(Field(header, 8, 88), "06-15-9412:00" + Padded("JOHN Q SMITH", 25) + Padded("TEST USER", 25) +
                                       Padded("Lunch plans", 25));
  EXPECT_EQ(Field(header, 96, 20), std::string(12, ' ') + "4711    ");
  EXPECT_EQ(Field(header, 116, 12), std::string("2     \xE1\x0C\0   ", 12));
  std::string text = "Hello there.\xE3---\xE3 \xFE QP 1.38 \xFE First tag\xE3";
  // The text is padded with blanks to whole 128-byte blocks; each line, including those of the tag
  // block, ends with the E3h line end.
  EXPECT_EQ(TextOf(0), Padded(text, 128));
  EXPECT_EQ(ReadFile(dir / "REPLY.NDX"), std::string("\x80\0\0\0\x0C", 5));
  EXPECT_EQ(ReadFile(dir / "REPLY.RD"), "\xE1");
  // The work files are gone, the tagline moved on, the thread file holds the reply.
  EXPECT_FALSE(fs::exists(dir / "MSG.TXT"));
  EXPECT_FALSE(fs::exists(dir / "QUOTE.TXT"));
  EXPECT_EQ(rig.program.config.CurrentTagline, 2);
  ThreadTables threads;
  ASSERT_TRUE(LoadThreadFile(dir / "REPLY.THD", 1, threads));
  EXPECT_EQ(threads.numbers, (std::vector<std::string>{"12     "}));
  EXPECT_EQ(threads.to_names, (std::vector<std::string>{Padded("JOHN Q SMITH", 25)}));
}

TEST_F(MessageEntryTest, NewMessageWithAnEmptyToGoesToAll) {
  // An empty To becomes ALL; the form refuses to close without a subject, so a second F9 follows
  // the typed one.
  rig.terminal.Key(key::kF9);                                 // To left empty: ALL; no subject yet
  rig.terminal.Type("Greetings").Key(key::kF9);              // the subject, then accepted
  MessageHeader given;
  given.fill(' ');
  SetReplyConference(given, 5);
  ASSERT_EQ(EditMessage(rig.program, kNewMessageKey, given, "DEMO").saved, 1);
  EXPECT_EQ(rig.terminal.sounds, (std::vector<int>{4, 3, 5}));  // window, refused subject, window
  // A new message gets no quote file, whatever QuoteToEditor says.
  EXPECT_EQ(ReadFile(dir / "args.seen"), "MSG.TXT\n") << "no quote file for a new message";
  std::string header = HeaderOf(0);
  EXPECT_EQ(Field(header, 21, 25), Padded("ALL", 25));
  EXPECT_EQ(Field(header, 71, 25), Padded("Greetings", 25));
  // Nothing is copied from `given` for a new message except its conference, so the reference stays
  // blank.
  EXPECT_EQ(Field(header, 108, 8), std::string(8, ' '));
  EXPECT_EQ(Field(header, 0, 8), " 5      ");
}

TEST_F(MessageEntryTest, CarbonCopiesAndAMailingListGiveOneCopyEach) {
  // The list ends in an empty line: "carl\r\ndave\n\n" gives the names CARL, DAVE and an empty
  // one, each upper-cased and each getting a copy.
  WriteFile(dir / "FRIENDS", "carl\r\ndave\n\n");
  rig.terminal.Key(key::kTab).Key(key::kTab).Key(key::kTab).Key(key::kTab);  // To .. Send Copies
  rig.terminal.Type("Y").Key(key::kF9);
  rig.terminal.Key(key::kDown).Type("BOB").Key(key::kDown).Type("#FRIENDS").Key(key::kDown);
  // The copy entries end at the empty one, so NOT COUNTED gets nothing.
  rig.terminal.Key(key::kDown).Type("NOT COUNTED").Key(key::kF9);  // after an empty entry
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  ASSERT_EQ(Replies(), 5);
  std::vector<std::string> tos;
  for (int i = 0; i < 5; ++i) tos.push_back(Field(HeaderOf(i), 21, 25));
  // Five copies: the prefilled ANN, BOB, the two list names and one with an empty To.
  EXPECT_EQ(tos, (std::vector<std::string>{Padded("ANN", 25), Padded("BOB", 25), Padded("CARL", 25),
                                           Padded("DAVE", 25), Padded("", 25)}));
  // The body is built once per part, so every copy carries the same text.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(TextOf(i), TextOf(0));
  ThreadTables threads;
  EXPECT_TRUE(LoadThreadFile(dir / "REPLY.THD", 5, threads));
}

TEST_F(MessageEntryTest, AMissingMailingListIsToldAndTheOthersStillGetTheirCopies) {
  for (int i = 0; i < 4; ++i) rig.terminal.Key(key::kTab);
  rig.terminal.Type("Y").Key(key::kF9);
  // The missing list gets a warning and no names; the other recipients still get their copies.
  rig.terminal.Key(key::kDown).Type("#NOSUCH").Key(key::kDown).Type("BOB").Key(key::kF9);
  rig.terminal.Key(key::kEnter);  // the warning
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  EXPECT_EQ(Replies(), 2);
  EXPECT_EQ(Field(HeaderOf(1), 21, 25), Padded("BOB", 25));
}

TEST_F(MessageEntryTest, ALongTextSplitsIntoPartsEachWithItsTagBlock) {
  // 200 lines split into 96, 96 and 10 lines, as SplitIntoParts traces.
  EditorWrites(NumberedLines(200));
  rig.terminal.Key(key::kF9);
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  ASSERT_EQ(Replies(), 3);
  for (int i = 0; i < 3; ++i) {
    std::string text = TextOf(i);
    // WritePart adds the tag block to every part, not only the last.
    EXPECT_NE(text.find("---\xE3 \xFE QP 1.38 \xFE First tag\xE3"), std::string::npos) << i;
    EXPECT_EQ(text.find(kContinuationLine) != std::string::npos, i < 2) << i;
  }
  EXPECT_EQ(TextOf(1).substr(0, 7), "line 96");
  // AdvanceTagline runs once after all parts were written.
  EXPECT_EQ(rig.program.config.CurrentTagline, 2) << "advanced once per entry";
}

// 80 characters is the longest line there is no question about.
TEST_F(MessageEntryTest, AnEightyCharacterLinePassesWithoutTheQuestion) {
  const std::string line(80, 'e');
  EditorWrites(line + "\n");
  rig.terminal.Key(key::kF9);
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  // No question is asked at exactly 80 characters, since a line up to kLineLimit passes unchanged,
  // so only the F9 was used.
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
  EXPECT_EQ(TextOf(0).substr(0, 81), line + "\xE3");
}

// Answered N, the user's long lines are wrapped at word boundaries (a word
// longer than a line is broken at 80); the quoted text answered is still
// cut to 80 characters.
TEST_F(MessageEntryTest, LongLineQuestionAnsweredNoWrapsTheLines) {
  std::string paragraph;
  for (int i = 0; i < 30; ++i) paragraph += "word" + std::to_string(i) + " ";  // 170 characters
  // The first line, 81 characters of 'a', is the one that asks; after N it becomes 80 'a' and a
  // piece of "a", cut at the width because it has no blank. The quoted line of 102 characters is
  // cut silently to "> " and 78 'q'.
  EditorWrites(std::string(81, 'a') + "\n" + paragraph + "\n> " + std::string(100, 'q') + "\n");
  rig.terminal.Key(key::kF9).Type("N");
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  std::string text = TextOf(0);
  std::string wrapped;
  // SavedTextLines trims the paragraph's trailing blank, so the expected wrapping is worked out
  // from the paragraph without it.
  for (const std::string& line : WrappedLine(paragraph.substr(0, paragraph.size() - 1), 80)) wrapped += line + "\xE3";
  const std::string expected = std::string(80, 'a') + "\xE3" + "a\xE3" + wrapped + "> " + std::string(78, 'q') + "\xE3";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  // Every word the user typed is there, in order.
  std::string words = wrapped;
  // Each break drops exactly one blank, so turning the line ends back into blanks gives the
  // paragraph again, its last blank included.
  std::replace(words.begin(), words.end(), '\xE3', ' ');
  EXPECT_EQ(words, paragraph);
}

TEST(WrappedLineTest, BreaksAtTheLastBlankThatFits) {
  struct Case {
    std::string line;
    std::size_t width;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"short", 10, {"short"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"abcdefghijkl mn", 5, {"abcde", "fghij", "kl mn"}},
      {"exactly ten", 10, {"exactly", "ten"}},
      {"0123456789 x", 10, {"0123456789", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrappedLine(c.line, c.width), c.pieces) << c.line;
}

TEST_F(MessageEntryTest, LongLineQuestionAnsweredYesRunsTheEditorAgain) {
  EditorWrites(std::string(81, 'a') + "\n");
  // Y asks to edit again: FitLongLines returns false before writing anything, a warning is shown
  // and the editor runs a second time.
  rig.terminal.Key(key::kF9).Type("Y").Key(key::kEnter);  // form, question, the warning
  rig.terminal.Type("N");                                  // second reading: asked no more
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  // The second reading does not ask again, as the long-line question is asked only once per entry.
  EXPECT_EQ(ReadFile(dir / "args.seen"), "MSG.TXT QUOTE.TXT\nMSG.TXT QUOTE.TXT\n");
  EXPECT_EQ(Replies(), 1) << "nothing was written before the question";
}

TEST_F(MessageEntryTest, NothingSavedWhenTheEditorSavesNothing) {
  EditorWrites("");
  rig.terminal.Key(key::kF9);
  // An empty saved text ends the entry as saved 0 and removes the work files; the reply file stays
  // at its first block.
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 0);
  EXPECT_EQ(Replies(), 0);
  EXPECT_EQ(ReplyFile().size(), 128u);
  EXPECT_FALSE(fs::exists(dir / "MSG.TXT"));

  // Only an end-of-file mark: no line, nothing written, and still saved.
  EditorWrites("\x1A");
  rig.terminal.Key(key::kF9);
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  EXPECT_EQ(Replies(), 0);
}

// An editor that ends with an error status after changing the text (vim
// after any error of its session, even when :wq wrote the file) asks
// whether to save it: Y saves it, N keeps it in a named copy outside the
// work directory. An editor that cannot start asks nothing.
TEST_F(MessageEntryTest, AFailingEditorAsksWhetherToSaveAChangedText) {
  // Status 1 counts as an editor that started, and the message file it wrote did not exist before,
  // so the text counts as changed and the question is asked.
  rig.system.SetEnv("QP_STATUS", "1");
  rig.terminal.Key(key::kF9).Type("Y");  // the form, the question
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  EXPECT_EQ(Replies(), 1);
  EXPECT_EQ(TextOf(0).substr(0, 13), "Hello there.\xE3");

  rig.terminal.Key(key::kF9).Type("N").Key(key::kEnter);  // the form, the question, the note
  // After N the text goes to the named copy, the work files go, and the note takes the Enter.
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 0);
  EXPECT_EQ(Replies(), 1);
  EXPECT_FALSE(fs::exists(dir / "MSG.TXT"));
  EXPECT_EQ(ReadFile(dir / "replies/DEMO.TXT.UNSAVED"), "Hello there.\n");

  rig.program.config.EditorCommand = dir / "no-such-editor";
  // An editor that cannot be started asks nothing; only the note takes a key, and none is left
  // over.
  rig.terminal.Key(key::kF9).Key(key::kEnter);  // the form, the note: no question
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 0);
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
  EXPECT_EQ(Replies(), 1);
}

// R on one message, the editor quits with an error (:cq); R on another,
// the editor quits without writing (:q!): the second entry never starts
// with the first one's text, and nothing goes to the second author.
TEST_F(MessageEntryTest, AFailedEntrysTextNeverStartsAnotherEntry) {
  rig.system.SetEnv("QP_STATUS", "1");
  EditorWrites("Meant for Ann.\n");
  rig.terminal.Key(key::kF9).Type("N").Key(key::kEnter);
  // The first entry's text is kept outside the work directory and its message file is removed.
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 0);

  EditorWrites("");
  rig.terminal.Key(key::kF9).Key(key::kEnter);
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "BOB"), "DEMO").saved, 0);
  // text.seen is written only when the editor found a message file, so its absence shows the
  // second entry started without one.
  EXPECT_FALSE(fs::exists(dir / "text.seen")) << "the editor was given an earlier text";
  EXPECT_EQ(Replies(), 0);
  EXPECT_EQ(ReplyFile().size(), 128u);
  // The second entry had no text to keep, so the named copy still holds only the first entry's
  // text.
  EXPECT_EQ(ReadFile(dir / "replies/DEMO.TXT.UNSAVED"), "Meant for Ann.\n");
}

// Cancelling the form that follows the editor keeps the text in a named
// copy outside the work directory, never in the work files.
TEST_F(MessageEntryTest, CancelledFormAfterTheEditorKeepsTheTextOutsideTheWorkDirectory) {
  // The form shows only after the editor, so Esc there cancels an entry that already has a text,
  // which GiveUp keeps.
  rig.program.config.HeaderFormWhen = 1;
  rig.terminal.Key(key::kEsc).Key(key::kEnter);  // the form, the note
  MessageHeader given;
  given.fill(' ');
  SetReplyConference(given, 5);
  EXPECT_EQ(EditMessage(rig.program, kNewMessageKey, given, "DEMO").saved, 0);
  EXPECT_FALSE(fs::exists(dir / "MSG.TXT"));
  EXPECT_EQ(ReadFile(dir / "replies/DEMO.TXT.UNSAVED"), "Hello there.\n");

  // A reply cancelled there too.
  EditorWrites("Second thoughts.\n");
  rig.terminal.Key(key::kEsc).Key(key::kEnter);
  // The quote file is written just before this entry runs; giving up removes it with the message
  // file.
  WriteFile(dir / "QUOTE.TXT", "> q\r\n");
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 0);
  EXPECT_FALSE(fs::exists(dir / "MSG.TXT"));
  EXPECT_FALSE(fs::exists(dir / "QUOTE.TXT"));
  // The second kept text is added to the first instead of replacing it, with an empty line between
  // them.
  EXPECT_EQ(ReadFile(dir / "replies/DEMO.TXT.UNSAVED"), "Hello there.\n\nSecond thoughts.\n");
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
  EXPECT_EQ(Replies(), 0);
}

TEST_F(MessageEntryTest, FormBeforeAndAfterTheEditor) {
  // The form is shown before and after the editor; the second one can still change the subject.
  rig.program.config.HeaderFormWhen = 2;
  rig.terminal.Key(key::kF9);                                          // before: as filled in
  rig.terminal.Key(key::kTab);                                         // after: to the subject
  // Eleven deletes clear "Lunch plans", the subject the form was filled with.
  for (int i = 0; i < 11; ++i) rig.terminal.Key(key::kDel);
  rig.terminal.Type("Changed later").Key(key::kF9);
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  EXPECT_EQ(Field(HeaderOf(0), 71, 25), Padded("Changed later", 25));
  EXPECT_EQ(Field(HeaderOf(0), 21, 25), Padded("ANN", 25));
}

TEST_F(MessageEntryTest, UnwritableReplyFilesKeepTheTextAndSayWhy) {
  // A directory where the index should be makes the reply file impossible to append to; Failed
  // clears the saved note and GiveUp keeps the text and says why.
  fs::create_directory(dir / "REPLY.NDX");  // cannot be opened for appending, not even by root
  rig.terminal.Key(key::kF9).Key(key::kEnter);  // the form, the warning
  EXPECT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 0);
  EXPECT_FALSE(fs::exists(dir / "MSG.TXT"));
  EXPECT_EQ(ReadFile(dir / "replies/DEMO.TXT.UNSAVED"), "Hello there.\n");
  // Nothing reached the reply file, which is still its first 128 bytes.
  EXPECT_EQ(ReplyFile().size(), 128u);
  EXPECT_EQ(Replies(), 0);
}

TEST_F(MessageEntryTest, Utf8EditorTextLandsAsCodePage437) {
  rig.system.SetEnv("LC_ALL", "en_US.UTF-8");
  // The quote file goes to the editor as UTF-8.
  WriteFile(dir / "QUOTE.TXT", "");
  EditorWrites("caf\xC3\xA9 \xC2\xBD \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE2\x82\xAC \xF0\x9F\x98\x80\n");
  // Characters that have a code page 437 form are converted, those without one become "?", and the
  // warning with their count takes the Enter.
  rig.terminal.Key(key::kF9).Key(key::kEnter);  // the form, the count of replaced characters
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
  EXPECT_EQ(TextOf(0).substr(0, 15), "caf\x82 \xAB \xDA\xC4\xBF ? ?\xE3");
}

TEST_F(MessageEntryTest, ShellCharactersInNamesAndSubjectsRunNothing) {
  MessageHeader given = SampleHeader("TEST USER", "$(touch PWNED)`id`;'\"");
  std::string subject = "x;touch PWNED2 `id` $(id)";
  std::copy(subject.begin(), subject.end(), given.begin() + qwk::kSubject);
  rig.program.CurrentTo = "$(touch PWNED3)";
  // The editor options carry the @TO@ placeholder as well, so the To is also placed on the command
  // line.
  rig.program.config.EditorOptions = "@TO@";
  rig.terminal.Key(key::kF9);
  ASSERT_EQ(EditMessage(rig.program, kReplyKey, given, "DEMO").saved, 1);
  // None of the marker files appears, so nothing in the names or subject was run by the shell.
  EXPECT_FALSE(fs::exists(dir / "PWNED"));
  EXPECT_FALSE(fs::exists(dir / "PWNED2"));
  EXPECT_FALSE(fs::exists(dir / "PWNED3"));
  // The name lands in the header as data, cut to its field.
  EXPECT_EQ(Field(HeaderOf(0), 21, 25), Padded("$(touch PWNED)`id`;'\"", 25));
  EXPECT_EQ(Field(HeaderOf(0), 71, 25), subject.substr(0, 25));
}

// A reply's To comes from the message answered: "#" at its start never
// makes it a mailing list, whatever file it names.
TEST_F(MessageEntryTest, AReplysToFromThePacketIsANameNeverAList) {
  const fs::path prog = dir / "prog";
  fs::create_directories(prog);
  rig.program.config.ProgramDir = prog.string() + "/";
  WriteFile(prog / "FRIENDS", "carl\ndave\n");
  WriteFile(dir / "OUTSIDE", "secret one\nsecret two\n");
  // A reply's To matches the prefilled To, ignoring case, so RecipientsOf takes it as one name and
  // never reads a list, whatever path follows the '#'.
  for (const char* from : {"#FRIENDS", "#../OUTSIDE", "#/etc/passwd", "#../../../../dev/zero"}) {
    SCOPED_TRACE(from);
    const int before = Replies();
    rig.terminal.Key(key::kF9);
    ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", from), "DEMO").saved, 1);
    ASSERT_EQ(Replies(), before + 1);
    EXPECT_EQ(Field(HeaderOf(before), 21, 25), Padded(from, 25));
  }
  EXPECT_EQ(ReplyFile().find("SECRET"), std::string::npos);
  // No list contents reached the reply file, not even the real list in the program directory.
  EXPECT_EQ(ReplyFile().find("CARL"), std::string::npos);
}

// A list the user types is a plain name of a regular file in the program
// directory, within its limits; anything else gets a warning and no copy.
TEST_F(MessageEntryTest, ATypedMailingListMustBeABoundedFileOfTheProgramDirectory) {
  const fs::path prog = dir / "prog";
  fs::create_directories(prog);
  rig.program.config.ProgramDir = prog.string() + "/";
  WriteFile(dir / "OUTSIDE", "secret\n");
  fs::create_symlink("/dev/zero", prog / "ZERO");
  fs::create_directories(prog / "FOLDER");
  WriteFile(prog / "HUGE", std::string(kMailingListByteLimit + 1, 'x'));
  std::string many;
  // i runs from 0 through the limit, so MANY has one line more than a list may hold.
  for (int i = 0; i <= kMailingListNameLimit; ++i) many += "n" + std::to_string(i) + "\n";
  WriteFile(prog / "MANY", many);
  const struct {
    const char* name;
    MailingList read;
  } cases[] = {
      {"../OUTSIDE", MailingList::kNotFound}, {"ZERO", MailingList::kNotFound}, {"FOLDER", MailingList::kNotFound},
      {"HUGE", MailingList::kTooLarge},       {"MANY", MailingList::kTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string list;
    EXPECT_EQ(ReadMailingList(rig.program.config.ProgramDir, c.name, list), c.read);
    // The file is read only up to the byte limit, even when it is larger.
    EXPECT_LE(list.size(), kMailingListByteLimit);
    for (int i = 0; i < 4; ++i) rig.terminal.Key(key::kTab);  // To .. Send Copies
    rig.terminal.Type("Y").Key(key::kF9);
    rig.terminal.Key(key::kDown).Type(std::string("#") + c.name).Key(key::kDown).Type("BOB").Key(key::kF9);
    rig.terminal.Key(key::kEnter);  // the warning
    const int before = Replies();
    ASSERT_EQ(EditMessage(rig.program, kReplyKey, SampleHeader("TEST USER", "ANN"), "DEMO").saved, 1);
    EXPECT_EQ(rig.terminal.PendingKeys(), 0u) << "the warning was shown";
    // A refused list gives no copy, but ANN and BOB still get theirs.
    ASSERT_EQ(Replies(), before + 2) << "ANN and BOB";
    EXPECT_EQ(Field(HeaderOf(before + 1), 21, 25), Padded("BOB", 25));
  }
  EXPECT_EQ(ReplyFile().find("SECRET"), std::string::npos);
}

TEST(MailingListTest, AListWithinItsLimitsIsRead) {
  TempDir dir;
  std::string names;
  // Exactly the name limit, with CR LF line ends, is still read whole.
  for (int i = 0; i < kMailingListNameLimit; ++i) names += "n\r\n";
  WriteFile(dir / "FULL", names);
  std::string list;
  // The test expects a lower-case name to find the file written as FULL.
  EXPECT_EQ(ReadMailingList(dir.dir(), "full", list), MailingList::kRead) << "any case";
  EXPECT_EQ(list, names);
  EXPECT_EQ(ReadMailingList(dir.dir(), "NOSUCH", list), MailingList::kNotFound);
  // ".." is not a plain file name, so it is not found.
  EXPECT_EQ(ReadMailingList(dir.dir(), "..", list), MailingList::kNotFound);
}

}  // namespace
