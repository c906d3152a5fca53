// The printer ("LPT1") on a system without one: a print command, taken
// from System::PrinterCommand (QPRDR_PRINTER, default "lpr"), receives the
// whole print job on its standard input when the job is closed. The
// printer counts as ready when the command's program can be started: its
// first word is an executable file, named by a path or found on PATH.
//
// The command runs through /bin/sh without suspending the terminal: its
// standard output and standard error go to /dev/null, so it cannot draw
// over the screen, and a print command is not expected to talk to the user.
// Printing (FormatMessage) is the only caller.
#pragma once

#include <string>
#include <string_view>

class System;

// True when the print command's program can be started.
bool PrinterReady(const System& system);
// Why it cannot ("No print command lpr (QPRDR_PRINTER names another)"),
// at most 70 characters; "" when it is ready.
std::string PrinterProblem(const System& system);

// Collects the output of one print job and hands it to the print command
// when closed: the command's exit status, or -1 when it could not be run.
class PrintJob {
 public:
  explicit PrintJob(const System& system) : system_(system) {}
  void Write(std::string_view bytes) { output_.append(bytes); }
  int Close();

 private:
  const System& system_;
  std::string output_;
};
