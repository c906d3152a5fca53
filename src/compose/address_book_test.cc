/*
 * Checks the card record layout and FindAddress directly, then drives AddressBook through a
 * scripted terminal. Each run checks the name handed back, the bytes left in ADDRESS.DAT, the
 * messages shown and the window redrawn after resizes. Fixture tests run with sound on and the
 * book file in their own temporary directory. Tests needing a fresh terminal or a file fault build
 * their own Program or TestRig.
 */
#include "compose/address_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "packet/program.h"
#include "testing/file_faults.h"
#include "testing/marked_background.h"
#include "testing/screen_asserts.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

AddressCard Card(const std::string& name, const std::string& phone = "") {
  AddressCard card;
  card.name = name;
  card.phone = phone;
  return card;
}

class AddressBookTest : public testing::Test {
 protected:
  // The body runs after dir, keep_directory and rig are built, so keep_directory is built before
  // the working directory moves into dir.
  AddressBookTest() {
    fs::current_path(dir.path());
    rig.program.config.AddressBookFile = dir / "ADDRESS.DAT";
    rig.program.config.SoundOn = 1;
  }
  // Writes cards end to end with no trailing bytes, the layout Book::Open reads.
  void WriteBook(const std::vector<AddressCard>& cards) {
    std::string bytes;
    for (const AddressCard& card : cards) bytes += SerializeAddressCard(card);
    WriteFile(dir / "ADDRESS.DAT", bytes);
  }
  // Reads back only whole 512-byte records, as Book does.
  std::vector<AddressCard> Book() {
    std::string bytes = ReadFile(dir / "ADDRESS.DAT");
    std::vector<AddressCard> cards;
    for (std::size_t at = 0; at + 512 <= bytes.size(); at += 512) cards.push_back(ParseAddressCard(bytes.substr(at, 512)));
    return cards;
  }
  // Takes the name by value and returns what AddressBook left in it.
  std::string Open(std::string name) {
    AddressBook(rig.program, name);
    return name;
  }
  TempDir dir;
  CurrentDirGuard keep_directory;
  TestRig rig;
};

// Expects the name at byte 4, address1 cut to 25 characters at byte 30 with its terminator, the
// phone at 108 and the last comment at 298; bytes 339 to 511 (173 bytes) stay zero.
TEST(AddressCardTest, RecordLayout) {
  AddressCard card = Card("ANN SMITH", "555-1234");
  card.address1 = std::string(30, 'a');  // cut to 25
  card.comments[4] = "last";
  std::string record = SerializeAddressCard(card);
  ASSERT_EQ(record.size(), 512u);
  EXPECT_EQ(record.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(record.substr(4, 10), std::string("ANN SMITH\0", 10));
  EXPECT_EQ(record.substr(30, 26), std::string(25, 'a') + '\0');
  EXPECT_EQ(record.substr(108, 9), std::string("555-1234\0", 9));
  EXPECT_EQ(record.substr(298, 5), std::string("last\0", 5));
  EXPECT_EQ(record.substr(339), std::string(173, '\0'));
  card.address1.resize(25);
  // Parsing gives back the card with address1 as stored, cut to 25 characters.
  EXPECT_EQ(ParseAddressCard(record), card);
}

// A prefix misses, start 3 skips the first ANN, an empty name finds the blank card, and lower case
// misses.
TEST(AddressCardTest, FindComparesTheWholeName) {
  std::vector<AddressCard> cards = {Card("SMITH JOHN"), Card(""), Card("ANN"), Card("ANN")};
  EXPECT_EQ(FindAddress(cards, 0, "SMITH"), -1);
  EXPECT_EQ(FindAddress(cards, 0, "ANN"), 2);
  EXPECT_EQ(FindAddress(cards, 3, "ANN"), 3);
  EXPECT_EQ(FindAddress(cards, 0, ""), 1);
  EXPECT_EQ(FindAddress(cards, 0, "ann"), -1);
}

// CARL is not in the book, so the window stands on slot 2 with the name filled in, and F5 appends
// it.
TEST_F(AddressBookTest, UnknownNameIsOfferedAndF5AddsItAtTheEnd) {
  WriteBook({Card("ANN"), Card("BOB")});
  rig.terminal.Key(key::kF5).Key(key::kEsc);
  EXPECT_EQ(Open("CARL"), "CARL") << "Esc leaves the caller's name alone";
  EXPECT_EQ(rig.terminal.sounds.front(), 4) << "the window opens";
  ASSERT_EQ(Book().size(), 3u);
  EXPECT_EQ(Book()[2].name, "CARL");
}

TEST_F(AddressBookTest, F9HandsBackTheNameShownAndPagingWraps) {
  WriteBook({Card("ANN"), Card("BOB"), Card("CARL")});
  rig.terminal.Key(key::kPgUp).Key(key::kF9);  // from CARL (2) forward to card 0
  EXPECT_EQ(Open("CARL"), "ANN");
  rig.terminal.Key(key::kPgDn).Key(key::kF9);  // from ANN (0) back to the last card
  EXPECT_EQ(Open("ANN"), "CARL");
}

// With no file the book is created empty; no search runs, so the card in view is blank and F9
// hands back an empty name.
TEST_F(AddressBookTest, EmptyBookShowsCardZeroWithoutTheName) {
  rig.terminal.Key(key::kF9);
  EXPECT_EQ(Open("ZED"), "");
  EXPECT_TRUE(fs::exists(dir / "ADDRESS.DAT"));
}

TEST_F(AddressBookTest, UpdateAndDeleteRewriteTheirCard) {
  WriteBook({Card("ANN"), Card("BOB")});
  // On BOB: to the phone field, type it, F7.
  rig.terminal.Key(key::kDown).Key(key::kDown).Key(key::kDown).Key(key::kDown).Type("555").Key(key::kF7);
  rig.terminal.Key(key::kEsc);
  Open("BOB");
  EXPECT_EQ(Book()[1].phone, "555");
  // F6 on ANN blanks card 0: the file keeps two records, the first all zeros.
  rig.terminal.Key(key::kF6).Key(key::kEsc);
  Open("ANN");
  ASSERT_EQ(Book().size(), 2u);
  EXPECT_EQ(ReadFile(dir / "ADDRESS.DAT").substr(0, 512), std::string(512, '\0'));
}

TEST_F(AddressBookTest, SearchFindsOrWarns) {
  WriteBook({Card("ANN"), Card("BOB"), Card("CARL")});
  rig.terminal.Key(key::kF8).Type("carl").Key(key::kEnter).Key(key::kF9);
  EXPECT_EQ(Open("ANN"), "CARL");
  // A miss shows a warning that takes the second Enter; the card in view stays BOB.
  rig.terminal.Key(key::kF8).Type("nobody").Key(key::kEnter).Key(key::kEnter).Key(key::kF9);
  EXPECT_EQ(Open("BOB"), "BOB");
}

TEST_F(AddressBookTest, ABookThatCannotBeSavedIsToldAndStaysAsItWas) {
  // Each fault case gets a fresh file and Program: F5 on the offered CARL fails to save, Enter
  // dismisses the error, and Esc leaves.
  for (const testing_faults::NamedFault& c : testing_faults::RewriteFaults(100)) {
    WriteBook({Card("ANN")});
    System system;
    RecordingTerminal terminal;
    Program program(system, terminal);
    program.config.AddressBookFile = dir / "ADDRESS.DAT";
    terminal.Key(key::kF5).Key(key::kEnter).Key(key::kEsc);  // add CARL; the warning; leave
    std::string name = "CARL";
    {
      ScopedFileFault fault(c.At(dir.dir()));
      AddressBook(program, name);
    }
    EXPECT_EQ(terminal.PendingKeys(), 0u) << c.name;
    EXPECT_TRUE(terminal.SawText("Unable to save the address book")) << c.name;
    // The failed rewrite leaves the file holding ANN alone.
    ASSERT_EQ(Book().size(), 1u) << c.name;
    EXPECT_EQ(Book()[0].name, "ANN") << c.name;
  }
}

TEST_F(AddressBookTest, AFileThatCannotBeOpenedIsToldAndTheNameKept) {
  // The file can be neither read nor created in a directory that does not exist, so the open
  // warning takes the Enter and the name comes back untouched.
  rig.program.config.AddressBookFile = dir / "no-such-dir/ADDRESS.DAT";
  rig.terminal.Key(key::kEnter);
  EXPECT_EQ(Open("ANN"), "ANN");
  EXPECT_EQ(rig.terminal.PendingKeys(), 0u);
}

// The book at a new size while a name is typed: it stands again with the
// name as typed (on 24 rows a row higher, so its shadow fits), the field
// still taking keys, and F9 hands the whole name back. F1 shows its keys.
TEST_F(AddressBookTest, TheBookStandsAgainAtANewSizeWithTheTypedName) {
  // top follows min(6, rows - 19), so it is 5 on 24 rows.
  struct Size {
    int columns, rows;
    int top;  // the frame's top row
  };
  for (const Size size : {Size{120, 40, 6}, Size{200, 60, 6}, Size{80, 24, 5}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    {
      // The script runs out while the window waits, so AddressBook throws ScriptExhausted and
      // leaves the resized screen to inspect.
      TestRig local;
      local.program.config.AddressBookFile = rig.program.config.AddressBookFile;
      const MarkedBackground message(local.program);
      local.terminal.Type("ANN").Resize(size.columns, size.rows);
      std::string name;
      EXPECT_THROW(AddressBook(local.program, name), ScriptExhausted);
      const Console& shown = local.terminal.Screen();
      EXPECT_NE(TextAt(shown, 3, size.top, 44).find(" ADDRESS BOOK "), std::string::npos);
      // The inside starts at column 4; Name's field at its column 16.
      EXPECT_EQ(TextAt(shown, 14, size.top + 2, 8), "Name ANN");
      // The last label row is top + 17 and the frame's bottom is top + 18, matching the window's
      // 19 rows.
      EXPECT_EQ(TextAt(shown, 5, size.top + 17, 40), "<Esc> - exit          <F9> - Select name");
      EXPECT_EQ(TextAt(shown, 3, size.top + 18, 1), "\xC8") << "the frame's bottom";
      EXPECT_TRUE(ShowsBackgroundRow(shown, 2));
      // The last screen row shows the background, except on screens under 25 rows.
      EXPECT_TRUE(ShowsBackgroundRow(shown, size.rows - 1) || size.rows < 25);
    }
    {
      TestRig local;
      local.program.config.AddressBookFile = rig.program.config.AddressBookFile;
      const MarkedBackground message(local.program);
      // F1 after the resize opens the help box over the redrawn book.
      local.terminal.Type("ANN").Resize(size.columns, size.rows).Key(key::kF1);
      std::string name;
      EXPECT_THROW(AddressBook(local.program, name), ScriptExhausted);
      EXPECT_NE(local.terminal.ScreenText().find(AddressBookHelp()[0]), std::string::npos);
    }
    TestRig local;
    local.program.config.AddressBookFile = rig.program.config.AddressBookFile;
    // Typing goes on after the resize with ANN still in the field, so F9 returns ANN LEE.
    local.terminal.Type("ANN").Resize(size.columns, size.rows).Type(" LEE").Key(key::kF9);
    std::string name;
    AddressBook(local.program, name);
    EXPECT_EQ(name, "ANN LEE");
  }
}

// The search box at a new size keeps the name typed into it, over the
// book drawn again.
TEST_F(AddressBookTest, TheSearchBoxKeepsItsTextAtANewSize) {
  WriteBook({Card("ANN"), Card("BOB", "555-2")});
  {
    const MarkedBackground message(rig.program);
    // The search box holds BO when the screen resizes, and the run stops there when the script
    // runs out.
    rig.terminal.Key(key::kF8).Type("BO").Resize(120, 40);
    std::string name;
    EXPECT_THROW(AddressBook(rig.program, name), ScriptExhausted);
    const Console& shown = rig.terminal.Screen();
    // The box's inside starts at column 21, row 11.
    EXPECT_EQ(TextAt(shown, 22, 12, 9), "Name: BO ");
    EXPECT_NE(TextAt(shown, 3, 6, 44).find(" ADDRESS BOOK "), std::string::npos);
    EXPECT_EQ(TextAt(shown, 5, 23, 40), "<Esc> - exit          <F9> - Select name");
  }
  TestRig local;
  local.program.config.AddressBookFile = rig.program.config.AddressBookFile;
  // Completing the name after the resize finds BOB, and F9 returns it.
  local.terminal.Key(key::kF8).Type("BO").Resize(120, 40).Type("B").Key(key::kEnter).Key(key::kF9);
  std::string name;
  AddressBook(local.program, name);
  EXPECT_EQ(name, "BOB");
}

}  // namespace
