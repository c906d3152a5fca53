// The board's own texts that came with the packet: the bulletins
// ("BLT-<conference>.<n>", a pick list of them on the background screen and
// each one in the text viewer), the list of new files ("NEWFILES.DAT", in
// the text viewer) and the news file the control file names (paged through
// the ANSI renderer). Every line goes through the user information macros.
// The main menu and the conference list open these screens. Each one draws
// itself again at a new size of the terminal (the list with its bar, a
// text at its place, the news page shown) and F1 shows its keys.
#pragma once

#include <string>

class Program;

// At most this many bulletins are listed; further files are left out and
// the status line says how many there were.
inline constexpr int kMaxBulletins = 32;
inline constexpr int kBulletinNameWidth = 12;

// Bulletins of one conference, or of every conference for -1.
void ShowBulletins(Program& program, int conference);
void ShowNewFiles(Program& program);
void ShowNews(Program& program);

// Reads up to 200 lines of a board's text file into TextLines the way the
// bulletin and new-files screens take them (at most 80 characters a read,
// the line end removed, cut to 79, macros expanded); returns the count, or
// -1 when the file cannot be opened.
int ReadBoardTextLines(Program& program, const std::string& path);
