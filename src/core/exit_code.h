// How a run of the reader ends, as the process's exit status. The numbers
// are the ones the manual page and the README list; scripts rely on them.
// Everything may include it.
#pragma once

enum class ExitCode : int {
  kNormal = 0,
  kNoMail = 1,             // no mail packet found
  kUnopenableFile = 1,     // a file the reading needs cannot be opened (ends at once)
  kNoControlFile = 2,      // the packet holds no CONTROL.DAT
  kNoWorkDir = 4,          // the work directory cannot be entered
  kNoReplyFile = 6,        // the reply file cannot be created
  kStopped = 7,            // stopped by the user, or an archiver failed
  kArchiveFailed = 8,      // a packet could not be opened or archived
  kUnknownArchive = 9,     // the packet's archive method is not known
  kSwitchFailed = 10,      // the command swapper failed
  kUsage = 64,             // a command line not understood
  kNamedPacket = 66,       // the packet named on the command line cannot be read
  kNoTerminal = 69,        // no terminal
  kNoFolders = 73,         // the folders for settings, mail or work cannot be made
  kNoMemory = 99,          // out of memory
};

constexpr int ExitStatus(ExitCode code) { return static_cast<int>(code); }
