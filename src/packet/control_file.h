// Reads the packet's control file "CONTROL.DAT": ParseControlFile is a
// plain function from the file's bytes to what they say (fuzz targets call
// it directly), LoadControlFile the same from the directory's file, and
// ReadControlFile applies that to the run-wide state: board
// and sysop names, the board identifier, the user's name, the conference
// table and the user information table. The packet loop calls it once per
// packet, after unpacking and after the MarkMail test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/status.h"

class Program;

struct ControlConference {
  int number = 0;    // 0 to 65535
  std::string line;  // the whole name line, as read
};

// What the control file's lines say, before any of it is judged against
// the run: a line the file did not reach is absent.
struct ControlFileContents {
  std::optional<std::string> board_line;         // line 1, up to 80 characters
  std::optional<std::string> sysop_line;         // line 4
  std::optional<std::string> registration_line;  // line 5
  std::optional<std::string> user_line;          // line 7
  std::optional<std::string> menu_file_line;     // line 8
  std::vector<ControlConference> conferences;    // in file order
  int highest_conference = 0;  // the highest number in range, named or not
  std::optional<std::string> welcome_line, news_line, goodbye_line;
  std::vector<std::string> user_info;  // at most 25 values
};

// Damaged input reads as far as it goes: a count that is not a number
// reads as 0, conference numbers outside 0 to 65535 are skipped with their
// names, and the pairs end with the file whatever the count says.
ControlFileContents ParseControlFile(std::string bytes);

// The control file of `dir` (empty for the current directory, else ending
// with '/'), found in any case and read by ParseControlFile: kMissing when
// there is none.
Status LoadControlFile(const std::string& dir, ControlFileContents& contents);

// Applies the current directory's control file to the run state. Without
// one the run state is left alone and kMissing returned: the packet loop
// then ends the run with code 2.
Status ReadControlFile(Program& program);
