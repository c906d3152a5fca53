// The " Conferences " screen: every entry of the conference table (the
// Personal and Replies pseudo-conferences first, then conference 0 onwards)
// in pages of 100, five columns of twenty, with marks for bulletins and
// mail, a highlight bar, the message count of the entry under the bar in
// the status line, and one-key commands. A packet with a name longer than
// the grid's ten characters gets a list of whole names instead, one a row
// with the conference's number and its total and unread counts. The reading loop calls it and
// reads the conference it returns.
//
// S saves the marked messages. Adding, dropping and resetting conferences
// and the bulletin, new-files, news and user statistics screens are not
// part of this screen's code yet: their keys do nothing for now, except
// that A, D and R still refuse the Personal and Replies entries with a
// WARNING.
#pragma once

#include <string>
#include <vector>

class Program;

// The chosen slot (a conference number, PersonalConference or
// RepliesConference), or -1 when the user leaves with Esc or E.
int ShowConferenceList(Program& program, int start, const std::string& bbs_id);

// The help box of the screen: title first, then the lines.
const std::vector<std::string>& ConferenceListHelp();

// Where the bar goes in the grid for Left and Right from a position among
// n entries (before the page and bar are brought back into range). In the
// full-name list Left and Right turn the pages as PgUp and PgDn do.
int PositionLeftOf(int position, int n);
int PositionRightOf(int position, int n);
