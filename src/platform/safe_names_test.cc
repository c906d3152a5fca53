// Paths as command arguments and the names a packet may give its files.
#include "platform/safe_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One path and the exact argument ArgumentPath must turn it into.
struct ArgumentCase {
  const char* path;
  const char* argument;
};

class ArgumentPathTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentPathTest, NeverBeginsWithADashAndNamesTheSameFile) {
  const ArgumentCase& c = GetParam();
  const std::string argument = ArgumentPath(c.path);
  EXPECT_EQ(argument, c.argument);
  // Holds for every case, including the empty path, whose result "./" still has a first character.
  EXPECT_NE(argument.front(), '-');
}

// Inputs include names beginning with "-" that an archiver would take as options, a relative path
// with a folder, absolute paths kept as they are even when a later component starts with "-", and
// the empty path.
INSTANTIATE_TEST_SUITE_P(Paths, ArgumentPathTest,
                         testing::Values(ArgumentCase{"-Tn.NDX", "./-Tn.NDX"},
                                         ArgumentCase{"-TTcd ..;id>PWNED;.NDX", "./-TTcd ..;id>PWNED;.NDX"},
                                         ArgumentCase{"000.NDX", "./000.NDX"},
                                         ArgumentCase{"replies/DEMO.REP", "./replies/DEMO.REP"},
                                         ArgumentCase{"/home/u/packets/DEMO.QWK", "/home/u/packets/DEMO.QWK"},
                                         ArgumentCase{"/-x/DEMO.QWK", "/-x/DEMO.QWK"},
                                         ArgumentCase{"", "./"}));

struct NameCase {
  const char* name;
  bool safe;
  const char* made_safe;  // SafeDosName(name, 12)
};

class DosNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DosNameTest, OnlyNamesADosFileCouldBearAndNoOptionAreSafe) {
  const NameCase& c = GetParam();
  EXPECT_EQ(IsSafeDosName(c.name), c.safe);
  const std::string made = SafeDosName(c.name, 12);
  EXPECT_EQ(made, c.made_safe);
  // SafeDosName("", 12) is "", which IsSafeDosName refuses, so only nonempty results are checked
  // to be safe.
  if (!made.empty()) {
    EXPECT_TRUE(IsSafeDosName(made)) << made;
  }
}

// The cases show the long list of marks cut to 12 characters, each refused byte replaced one for
// one, a leading dash replaced, long names cut before replacing ("-TTcd ..;id>" becomes
// "_TTcd_.._id_"), and "." and ".." turned into underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, DosNameTest,
    testing::Values(NameCase{"MESSAGES.DAT", true, "MESSAGES.DAT"}, NameCase{"control.dat", true, "control.dat"},
                    NameCase{"BLT-0.1", true, "BLT-0.1"}, NameCase{"DEMO.$$$", true, "DEMO.$$$"},
                    NameCase{"A!#%&'()@^_`{}~", true, "A!#%&'()@^_`"}, NameCase{"\x80\xE9T.TXT", true, "\x80\xE9T.TXT"},
                    NameCase{"-Tn.NDX", false, "_Tn.NDX"}, NameCase{"-TTcd ..;id>PWNED;.NDX", false, "_TTcd_.._id_"},
                    NameCase{"A B", false, "A_B"}, NameCase{"A;B", false, "A_B"}, NameCase{"*.NDX", false, "_.NDX"},
                    NameCase{"A?[1]", false, "A__1_"}, NameCase{"A\\B", false, "A_B"}, NameCase{"a/b", false, "a_b"},
                    NameCase{"A\x1B]0;x\x07", false, "A__0_x_"}, NameCase{"A|B<C>D", false, "A_B_C_D"},
                    NameCase{"..", false, "__"}, NameCase{".", false, "_"}, NameCase{"", false, ""}));

// Control bytes and bytes above 127 both become '?'; "..." appears only when the text is longer
// than most.
TEST(PrintableNameTest, ShowsOnlyPrintableAsciiAndSaysWhenCut) {
  EXPECT_EQ(PrintableName("-TT\x1B]0;x\x07", 40), "-TT?]0;x?");
  EXPECT_EQ(PrintableName("ABCDEFGHIJ", 4), "ABCD...");
  EXPECT_EQ(PrintableName("\xE9t\xE9", 10), "?t?");
}

}  // namespace
