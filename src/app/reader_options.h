// The reader's own command-line words, apart from its switches: "--help"
// and "--version" print their text and end the program before anything
// else happens (no terminal, no configuration, no work directory), and
// any other word that begins with "--" is refused with a message instead
// of being read as a row of switch letters. The program's main calls
// this first; the switches themselves are the program entry's.
#pragma once

#include <string>
#include <vector>

enum class ReaderRequest {
  kRun,      // start the reader with these words as switches
  kHelp,     // print ReaderUsage() and end with status 0
  kVersion,  // print ReaderVersion() and end with status 0
  kUnknown,  // print ReaderUnknownOption() and end with ExitCode::kUsage
};

struct ReaderCommandLine {
  ReaderRequest request = ReaderRequest::kRun;
  std::string word;  // the word that was not understood
};

// Looks at the words after the program name, in order, as the switch
// reading does: the first word without a leading "-" ends the look.
ReaderCommandLine ParseReaderCommandLine(const std::vector<std::string>& args);

// The packet named on the command line: the first word without a leading
// "-" (the switches end there; later words are ignored), or "" for none.
std::string NamedPacketPath(const std::vector<std::string>& args);

std::string ReaderUsage();
std::string ReaderVersion();
std::string ReaderUnknownOption(const std::string& word);

