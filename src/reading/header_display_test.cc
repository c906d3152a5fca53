/*
 * Checks the header that ShowHeader draws at the top of the reader: where each field stands, which
 * colour slot paints it, and how the rows grow when values are long. The fixture gives every
 * colour slot its own attribute, so a cell's colour names the slot that drew it. Each HeaderView
 * is built as the reader builds it, through MessageInViewHeader, and then the place of the reading
 * is filled in. LongHeaderValuesTest sizes the window from HeaderHeight before drawing, so the
 * separator lands on the last row only when height and drawing agree.
 */
#include "reading/header_display.h"

#include <gtest/gtest.h>

#include "packet/indexes.h"
#include "testing/reading_fixture.h"
#include "testing/test_support.h"

namespace {

// A sample header whose read status is `status`; the other cases change only this byte.
MessageHeader Header(char status = ' ') { return SampleHeader("JOHN DOE", "ALICE SMITH", status); }

class HeaderDisplayTest : public testing::Test {
 protected:
  HeaderDisplayTest() {
    // Slot n is drawn in attribute 0x20 + n, so Slot() turns a cell's colour back into its slot:
    // 0x25 means slot 5.
    for (int slot = 0; slot < 12; ++slot) program.config.ColourTable[slot] = static_cast<std::uint16_t>(0x20 + slot);
    // The conference shown as "(12)" in the Conf field.
    program.MessageConference = 12;
    // Six rows: four field rows, the separator on row 5, and one spare row.
    program.console.SetWindow(1, 1, 80, 6);
  }

  // Show passes no flags by default, unlike ViewOf, so a bare Show(Header()) differs from
  // ShowWhole in the read mark.
  void Show(const MessageHeader& header, std::uint8_t flags = 0, int slot = 12, int last_command = '+',
            int direction = kReadForward, int position = 0, int count = 12) {
    ShowHeader(program, ViewOf(header, ConferenceRecord{"Cooking", 3, 0}, flags, slot, last_command, direction,
                               position, count));
  }
  // The header of the message in view at a place of the reading, as the
  // reader builds it.
  HeaderView ViewOf(const MessageHeader& header, const ConferenceRecord& record, std::uint8_t flags = kFlagRead,
                    int slot = 12, int last_command = '+', int direction = kReadForward, int position = 0,
                    int count = 12) const {
    HeaderView view = MessageInViewHeader(program, header, record);
    view.position = position;
    view.count = count;
    view.read_direction = direction;
    view.flags = flags;
    // Only the replies slot counts as replies, which is what lets a killed message show as killed.
    view.in_replies = slot == program.RepliesConference;
    view.last_command = last_command;
    return view;
  }
  // Columns are 1-based, like the console's, so column 1 is index 0 of the row.
  std::string Text(int column, int row, int length) const {
    return program.console.RowText(row).substr(column - 1, length);
  }
  int Slot(int column, int row) const { return program.console.GetCellColour(column, row) - 0x20; }

  TestRig rig;
  // Declared after rig so that it binds to an already built program.
  Program& program = rig.program;
};

TEST_F(HeaderDisplayTest, QMailLayoutAndColours) {
  Show(Header());
  EXPECT_EQ(Text(1, 1, 22), "Date: 06-15-94 (12:34)");
  EXPECT_EQ(Text(1, 2, 31), "  To: JOHN DOE                 ");
  EXPECT_EQ(Text(1, 3, 31), "From: ALICE SMITH              ");
  EXPECT_EQ(Text(1, 4, 31), "Subj: Lunch plans              ");
  EXPECT_EQ(program.console.RowText(5), std::string(80, '-'));
  EXPECT_EQ(Text(36, 1, 15), "Number: 4711   ");
  EXPECT_EQ(Text(36, 2, 15), "Refer#: 4700   ");
  EXPECT_EQ(Text(36, 3, 18), "  Read: YES       ");
  EXPECT_EQ(Text(36, 4, 20), "  Conf: (12) Cooking");
  // Position 0 shows as "Message 1": the view's position counts from zero.
  EXPECT_EQ(Text(61, 1, 20), "Message 1    of 12  ");
  EXPECT_EQ(Text(61, 2, 10), "FORWARD -\xAF");

  struct Expect {
    int column, row, slot;
  };
  // Column 69 holds the position figure (slot 10) and column 77 the count (slot 11); the direction
  // on row 2 shares slot 7 with the read value.
  for (Expect e : {Expect{1, 1, 0}, Expect{7, 1, 1}, Expect{7, 2, 2}, Expect{7, 3, 3}, Expect{7, 4, 4},
                   Expect{44, 1, 5}, Expect{44, 2, 6}, Expect{44, 3, 7}, Expect{61, 2, 7}, Expect{44, 4, 9},
                   Expect{61, 1, 0}, Expect{69, 1, 10}, Expect{77, 1, 11}, Expect{20, 5, 0}}) {
    EXPECT_EQ(Slot(e.column, e.row), e.slot) << "column " << e.column << " row " << e.row;
  }
}

// On a screen wider than 80 columns the separator runs to the last column,
// as the text below it does.
TEST_F(HeaderDisplayTest, TheSeparatorRunsTheWholeWidth) {
  for (const int width : {80, 120, 200}) {
    program.console.Resize(width, 25);
    program.console.SetWindow(1, 1, width, 6);
    Show(Header());
    EXPECT_EQ(program.console.RowText(5), std::string(static_cast<std::size_t>(width), '-')) << width;
  }
}

// The TomCat door order puts From above To, and each value keeps its own slot (From 3, To 2)
// whatever row it is on.
TEST_F(HeaderDisplayTest, TomCatPacketShowsFromFirst) {
  program.DoorType = kDoorTomCat;
  Show(Header());
  EXPECT_EQ(Text(1, 2, 17), "From: ALICE SMITH");
  EXPECT_EQ(Slot(7, 2), 3);
  EXPECT_EQ(Text(1, 3, 14), "  To: JOHN DOE");
  EXPECT_EQ(Slot(7, 3), 2);
}

TEST_F(HeaderDisplayTest, ReadStatusFlagsAndPrivateMark) {
  struct Case {
    char status;
    std::uint8_t flags;
    std::string row3;  // columns 44 to 54
    bool private_mark;
  };
  // Statuses '`', '*', '+' and '~' put the private mark at column 54 in slot 8 and sound 7; '%'
  // shows neither YES nor NO.
  for (const Case& c : {Case{' ', 0, "YES        ", false}, Case{'`', kFlagRead, "YES \xFB     \x9E", true},
                        Case{'-', kFlagMarked, "NO    M    ", false},
                        Case{'*', kFlagRead | kFlagMarked | kFlagReplied, "NO  \xFB M * \x9E", true},
                        Case{'+', 0, "NO        \x9E", true}, Case{'~', 0, "NO        \x9E", true},
                        Case{'%', kFlagReplied, "        *  ", false}}) {
    // The rig keeps every sound, so each case starts from none.
    rig.terminal.sounds.clear();
    Show(Header(c.status), c.flags);
    EXPECT_EQ(Text(44, 3, 11), c.row3) << "status " << c.status;
    if (c.private_mark) {
      EXPECT_EQ(Slot(54, 3), 8) << "status " << c.status;
    }
    EXPECT_EQ(rig.terminal.sounds, c.private_mark ? std::vector<int>{7} : std::vector<int>{}) << c.status;
  }
}

TEST_F(HeaderDisplayTest, PrivateMarkIsSilentWithSoundOff) {
  program.config.SoundOn = 0;
  Show(Header('*'));
  // The mark is still drawn; only the sound depends on SoundOn.
  EXPECT_EQ(Text(54, 3, 1), "\x9E");
  EXPECT_TRUE(rig.terminal.sounds.empty());
}

TEST_F(HeaderDisplayTest, KilledOnlyInReplies) {
  MessageHeader header = Header('*');
  // With this byte set, KILLED replaces the read value only when the view is in the replies slot.
  header[122] = 0xE2;
  Show(header, kFlagRead, kRepliesSlot);
  EXPECT_EQ(Text(44, 3, 11), "KILLED\x9E    ");
  Show(header, kFlagRead, 12);
  EXPECT_EQ(Text(44, 3, 11), "NO  \xFB     \x9E");
}

TEST_F(HeaderDisplayTest, ReferenceStartingWithZeroOrBlankIsNone) {
  for (const char* reference : {"0815   ", " 815   "}) {
    MessageHeader header = Header();
    // The reference is the 7 bytes at offset 108 of the header.
    std::copy(reference, reference + 7, header.begin() + 108);
    Show(header);
    EXPECT_EQ(Text(44, 2, 7), "NONE   ") << reference;
  }
}

TEST_F(HeaderDisplayTest, DirectionArrowFollowsTheLastStep) {
  struct Case {
    int direction, last_command;
    std::string text;
  };
  for (const Case& c : {Case{kReadForward, '+', "FORWARD -\xAF"}, Case{kReadForward, '=', "FORWARD -\xAF"},
                        Case{kReadForward, '-', "FORWARD \xAE-"}, Case{kReadForward, 'G', "FORWARD   "},
                        Case{1, '+', "REVERSE \xAE-"}, Case{1, '_', "REVERSE -\xAF"}, Case{0, 'T', "REVERSE   "}}) {
    Show(Header(), 0, 12, c.last_command, c.direction);
    EXPECT_EQ(Text(61, 2, 10), c.text) << c.direction << " " << static_cast<char>(c.last_command);
  }
}

TEST_F(HeaderDisplayTest, PositionAndCountForLargeConferences) {
  // Position 399 of 400 shows as "Message 400".
  Show(Header(), 0, 12, '+', kReadForward, 399, 400);
  EXPECT_EQ(Text(61, 1, 20), "Message 400  of 400 ");
}

// Figures of five digits never run together: the text then ends at the
// last column with a blank on each side of "of", in the same colours.
TEST_F(HeaderDisplayTest, FiveDigitPositionsAndCountsKeepTheirBlanks) {
  struct Case {
    int position, count;
    std::string tail;  // columns 57 to 80
  };
  for (const Case& c : {Case{9998, 9999, "    Message 9999 of 9999"}, Case{0, 10000, "      Message 1 of 10000"},
                        Case{9999, 10000, "  Message 10000 of 10000"}, Case{32766, 32767, "  Message 32767 of 32767"}}) {
    Show(Header(), 0, 12, '+', kReadForward, c.position, c.count);
    EXPECT_EQ(Text(57, 1, 24), c.tail) << c.count;
    // rfind finds the 0-based index of the blank before "of", so column of+2 is the 'o' and column
    // of is the last digit of the position. For "Message 10000 of 10000" ending at column 80, that
    // blank is index 71: column 73 is slot 0 and column 71 is slot 10.
    const std::size_t of = program.console.RowText(1).rfind(" of ");
    EXPECT_EQ(Slot(static_cast<int>(of) + 2, 1), 0);
    EXPECT_EQ(Slot(static_cast<int>(of), 1), 10);
    EXPECT_EQ(Slot(80, 1), 11);
  }
  // The wider figures leave the Number field in its place.
  EXPECT_EQ(Text(36, 1, 15), "Number: 4711   ");
}

class LongHeaderValuesTest : public HeaderDisplayTest {
 protected:
  // Shows the header in a window as tall as HeaderHeight says, as the
  // reader does; returns that height.
  int ShowWhole(const MessageHeader& header, const ConferenceRecord& record) {
    const HeaderView view = ViewOf(header, record);
    const int height = HeaderHeight(view);
    // HeaderHeight counts the separator row, which RowText(height) checks, and the window gets one
    // row more, as in the fixture's 5 rows in a window of 6.
    program.console.SetWindow(1, 1, 80, height + 1);
    ShowHeader(program, view);
    return height;
  }
  ConferenceRecord Cooking() const { return ConferenceRecord{"Cooking", 3, 0}; }
};

TEST_F(LongHeaderValuesTest, ValuesThatFitKeepTheClassicFiveRows) {
  program.CurrentExtended.subject = "Twenty-eight characters, ok";  // 27: fits beside the middle column
  EXPECT_EQ(ShowWhole(Header(), Cooking()), 5);
  EXPECT_EQ(Text(1, 4, 35), "Subj: Twenty-eight characters, ok  ");
  EXPECT_EQ(Text(36, 4, 20), "  Conf: (12) Cooking");
  EXPECT_EQ(program.console.RowText(5), std::string(80, '-'));
}

// A 60-character subject takes the row from column 7 to the end; the
// conference follows on the row below it, in its classic columns.
TEST_F(LongHeaderValuesTest, ASixtyCharacterSubjectIsShownWhole) {
  // Sixty characters fill columns 7 to 66 of row 4, so the Conf field moves to row 5 and the
  // separator to row 6.
  const std::string subject = "A subject of sixty characters, longer than its place: 123456";
  ASSERT_EQ(subject.size(), 60u);
  program.CurrentExtended.subject = subject;
  EXPECT_EQ(ShowWhole(Header(), Cooking()), 6);
  EXPECT_EQ(Text(1, 4, 66), "Subj: " + subject);
  EXPECT_EQ(Slot(66, 4), 4);
  EXPECT_EQ(Text(1, 5, 56), std::string(35, ' ') + "  Conf: (12) Cooking ");
  EXPECT_EQ(Slot(44, 5), 9);
  EXPECT_EQ(program.console.RowText(6), std::string(80, '-'));
  EXPECT_EQ(Text(1, 2, 14), "  To: JOHN DOE");
  EXPECT_EQ(Text(36, 3, 14), "  Read: YES \xFB ");
}

TEST_F(LongHeaderValuesTest, LongNamesGetRowsOfTheirOwnAndTheMiddleColumnFollows) {
  // The To value is 52 characters, so it takes row 2 alone and pushes Refer# and the direction
  // down to row 3.
  program.CurrentExtended.to = "Johnathan Q. Doe-Smithington <johnathan@example.org>";
  // Row 4 holds 74 of the F's; the other 26 continue on row 5 after six blanks, in line with the
  // value above them.
  program.CurrentExtended.from = std::string(100, 'F');  // two rows
  EXPECT_EQ(ShowWhole(Header(), Cooking()), 8);
  EXPECT_EQ(Text(1, 2, 58), "  To: Johnathan Q. Doe-Smithington <johnathan@example.org>");
  EXPECT_EQ(Text(36, 3, 12), "Refer#: 4700");
  EXPECT_EQ(Text(61, 3, 10), "FORWARD -\xAF");
  EXPECT_EQ(Text(1, 4, 80), "From: " + std::string(74, 'F'));
  EXPECT_EQ(Text(1, 5, 32), "      " + std::string(26, 'F'));
  EXPECT_EQ(Text(36, 6, 8), "  Read: ");
  EXPECT_EQ(Text(1, 7, 17), "Subj: Lunch plans");
  EXPECT_EQ(Text(36, 7, 20), "  Conf: (12) Cooking");
  EXPECT_EQ(program.console.RowText(8), std::string(80, '-'));
}

TEST_F(LongHeaderValuesTest, TomCatOrderHoldsForLongNames) {
  program.DoorType = kDoorTomCat;
  program.CurrentExtended.from = "Alice Smith, Head Chef of the Kitchen";
  EXPECT_EQ(ShowWhole(Header(), Cooking()), 6);
  EXPECT_EQ(Text(1, 2, 43), "From: Alice Smith, Head Chef of the Kitchen");
  // Slot 3 stays on the From value while it stands first.
  EXPECT_EQ(Slot(7, 2), 3);
  EXPECT_EQ(Text(36, 3, 7), "Refer#:");
  EXPECT_EQ(Text(1, 4, 14), "  To: JOHN DOE");
}

// A 47-character conference name is shown whole, running on below itself.
TEST_F(LongHeaderValuesTest, ALongConferenceNameRunsOnBelowItself) {
  ConferenceRecord record = Cooking();
  record.full_name = "Fidonet [*] International Recipes Exchange Echo";
  ASSERT_EQ(record.full_name.size(), 47u);
  record.listed = true;
  EXPECT_EQ(ShowWhole(Header(), record), 6);
  // Broken after the last blank that fits the row.
  EXPECT_EQ(Text(36, 4, 45), "  Conf: " + LeftAligned("(12) Fidonet [*] International", 37));
  // The continuation starts at column 44, under the name, and leaves columns 1 to 43 of row 5
  // blank.
  EXPECT_EQ(Text(44, 5, 37), LeftAligned("Recipes Exchange Echo", 37));
  EXPECT_EQ(Text(1, 5, 43), std::string(43, ' '));
  EXPECT_EQ(program.console.RowText(6), std::string(80, '-'));
}

// Whatever a value holds (control bytes, nothing, the longest the board
// may send) the header stays within its rows and says when it cut.
TEST_F(LongHeaderValuesTest, HostileValuesStayInTheirRows) {
  program.CurrentExtended.subject = std::string(kMaxExtendedValue, 'S');
  program.CurrentExtended.to = std::string("Ctrl\x01\x07\x1B[2Jbytes and more to be long") + std::string(30, '\x1B');
  program.CurrentExtended.from = std::string(kMaxExtendedValue, 'F');
  ConferenceRecord record = Cooking();
  record.full_name = std::string(5000, 'N');
  record.listed = true;
  const int height = ShowWhole(Header(), record);
  EXPECT_EQ(height, 11);  // two rows for each long value, two for the conference
  // A value too long for its two rows ends in "..." at columns 78 to 80; rows 5, 8 and 10 end the
  // From, the subject and the conference.
  EXPECT_EQ(Text(78, 5, 3), "...");
  EXPECT_EQ(Text(78, 8, 3), "...");
  EXPECT_EQ(Text(78, 10, 3), "...");
  EXPECT_EQ(program.console.RowText(height), std::string(80, '-'));
  EXPECT_EQ(Text(7, 2, 6), "Ctrl??");  // control bytes are shown as "?"

  MessageHeader empty;
  empty.fill(' ');
  // Without extended values and with a blank header, the classic five rows come back.
  program.CurrentExtended = ExtendedHeader{};
  EXPECT_EQ(ShowWhole(empty, Cooking()), 5);
  EXPECT_EQ(Text(1, 4, 31), "Subj:                          ");
}

}  // namespace

namespace {

// To, From and Subject are read in the set the message's text is in, as
// the text is; code page 437 stays code page 437.
TEST_F(HeaderDisplayTest, FieldsFollowTheCharacterSetOfTheText) {
  struct Case {
    const char* name;
    std::string charset;  // the text's set
    bool named;
    std::string to;       // the header's bytes
    std::string shown;    // UTF-8
  };
  // The same bytes read differently by set: CP437 named by the board stays CP437, while CP437 that
  // nobody named gives way to bytes that form UTF-8.
  const Case cases[] = {
      {"Cp437Glyphs", "CP437", false, "M\x81LLER \xB0", "M\u00FCLLER \u2591"},
      {"NamedCp437StaysCp437", "CP437", true, "\xC3\xA9t\xC3\xA9", "\u251C\u2310t\u251C\u2310"},
      {"Utf8ByItsBytes", "CP437", false, "\xC3\xA9t\xC3\xA9", "\u00E9t\u00E9"},
      {"Utf8Text", "UTF-8", false, "\xD0\x9F\xD1\x80\xD0\xB8", "\u041F\u0440\u0438"},
      {"Utf8TextLatin1Name", "UTF-8", false, "Ren\xE9", "Ren\u00E9"},
      {"Koi8r", "KOI8-R", true, "\xF0\xD2\xC9\xD7\xC5\xD4", "\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"Cp866", "CP866", true, "\x8F\xE0\xA8\xA2\xA5\xE2", "\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"Latin1", "ISO-8859-1", true, "Ren\xE9", "Ren\u00E9"},
      {"ControlsAreQuestionMarks", "UTF-8", false, "a\x1B[2Jb", "a?[2Jb"},
  };
  for (const Case& c : cases) {
    // The set comes from the current message, not from the header passed to Show.
    program.CurrentMessage.charset = c.charset;
    program.CurrentMessage.charset_named = c.named;
    Show(SampleHeader(c.to, "ALICE SMITH", ' '));
    // The comparison is in UTF-8 because one shown character may take several bytes.
    EXPECT_EQ(program.console.RowUtf8(2).substr(0, 6 + c.shown.size()), "  To: " + c.shown) << c.name;
    EXPECT_EQ(Slot(7, 2), 2) << c.name;
    // The middle column goes by cells, so multi-byte characters do not push Refer# off column 36.
    EXPECT_EQ(Text(36, 2, 7), "Refer#:") << c.name << ": the middle column stays in its place";
  }
}

}  // namespace
