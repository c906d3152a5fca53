// A whole run of the reader, in-process: a start directory (made current),
// a program directory named by QPRDR with the setup program's default
// configuration and its packet directory, and a recording terminal; with
// the mail packets the runs open and the messages most of them hold. Tests
// of the information screens, the setup program, reading, opening packets,
// hostile packets and replies drive runs with it, either as a member or as
// a base of their fixture (tests that script several runs, or keep more of
// the screen, bring a terminal of their own to each); fixtures that need
// other directories lay out the same ones with PrepareWholeRun.
#pragma once

#include <string>
#include <vector>

#include "core/config.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "qwkgen/packet_writer.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"

// Below root: "start" (made current, the work directory goes below it) and
// the program directory "prog/" (named by QPRDR in `system`), with the
// directories of the setup program's default configuration created.
// Returns that configuration; writing it is left to the caller, which may
// change it first. Throws when a directory cannot be created.
ConfigRecord PrepareWholeRun(const TempDir& root, System& system);

// The same folders and configuration without touching the current
// directory or the environment: for runs of the built reader in a terminal
// of their own.
ConfigRecord PrepareRunFolders(const TempDir& root, System& system);

// The message most runs answer: number 7 from JOHN Q SMITH, "Lunch",
// the one line "Hello.".
qwkgen::Message LunchMessage();
// A message to all about `subject`, the one line "Text of <subject>.".
qwkgen::Message PlainMessage(const std::string& subject);
// A packet of one conference "Main Board" holding `messages`.
qwkgen::PacketSpec MainBoardPacket(std::vector<qwkgen::Message> messages, int conference = 0);

class WholeRun {
 public:
  WholeRun();

  std::string ProgDir() const { return root.dir() + "prog/"; }
  std::string ConfigPath() const { return ProgDir() + kConfigFileName; }
  std::string PacketDir() const { return stored.PacketDir; }
  std::string StartDir() const { return (root.path() / "start").string(); }
  std::string WorkDir() const { return StartDir() + "/WORK"; }
  std::string InWork(const std::string& name) const { return WorkDir() + "/" + name; }

  // Writes `stored` as the configuration file and runs the reader.
  int Run(const std::vector<std::string>& args = {});
  // The same with a terminal of the caller's.
  int RunWith(Terminal& terminal, const std::vector<std::string>& args);
  // Runs the reader on the configuration file as it stands.
  int RunOnStoredFile(const std::vector<std::string>& args = {});

  // A file of an archive as the real unzip or arc gives it (an ARC archive
  // starts with 1Ah); "missing" when the archive does not hold it.
  std::string Unpacked(const std::string& archive, const std::string& name);

  // Zips the entries `names` of `dir` into `archive` as they stand (paths
  // as given, links as links) with the real zip, as a hostile board could;
  // the exit status of zip.
  int ZipAsTheyStand(const std::string& dir, const std::vector<std::string>& names, const std::string& archive);

  // Writes the mail packet NAME.QWK into the packet directory; false when
  // the archiver failed.
  bool WriteMailPacket(const qwkgen::PacketSpec& contents, const std::string& name = "DEMO",
                       qwkgen::ArchiveMethod method = qwkgen::ArchiveMethod::kZip);

  // Everything of the run lies below root.
  TempDir root;

  System system;
  RecordingTerminal terminal;
  ConfigRecord stored;

 private:
  CurrentDirGuard keep_directory_;
};
