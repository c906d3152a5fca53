/*
 * Checks that TrimmedRight removes only the fill characters at the end, with single and
 * multi-character fill sets including a NUL, and that the default fill is the blank alone.
 */
#include "platform/trimming.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimmedRightTest, TakesOnlyTheFillAtTheEnd) {
  struct Case {
    std::string text;
    std::string fill;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", " ", ""},
      {"   ", " ", ""},
      {"JOHN SMITH   ", " ", "JOHN SMITH"},
      {"  indented", " ", "  indented"},
      {"tab\t ", " ", "tab\t"},
      {"tab\t \r", " \t\r", "tab"},
      {std::string("zero\0 ", 6), std::string(" \0", 2), "zero"},
      {"no fill", " ", "no fill"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimmedRight(c.text, c.fill), c.trimmed) << c.text;
}

TEST(TrimmedRightTest, TrimsBlanksUnlessToldOtherwise) { EXPECT_EQ(TrimmedRight("a b \t  "), "a b \t"); }

}  // namespace
