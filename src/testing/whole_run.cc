/*
 * Lays out and drives an in-process reader run. PrepareRunFolders creates prog/ and start/ below
 * the root, plus the directories the default configuration names. PrepareWholeRun also points
 * QPRDR at prog/ and makes start current. WholeRun's Run and RunWith write `stored` as the
 * configuration file before calling RunProgram, while RunOnStoredFile uses the file as it is.
 * Other helpers pack and unpack archives with the real zip, unzip and arc through the shell, and
 * build the messages and packets most tests use.
 */
#include "testing/whole_run.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "app/program_entry.h"
#include "exec/command_runner.h"
#include "setup/default_config.h"

namespace fs = std::filesystem;

ConfigRecord PrepareRunFolders(const TempDir& root, System& system) {
  const std::string program_dir = root.dir() + "prog/";
  fs::create_directories(program_dir);
  fs::create_directories(root.path() / "start");
  ConfigRecord config = MakeDefaultConfig(system, program_dir);
  std::string failed_dir;
  // failed_dir is filled by CreateConfiguredDirectories and is used only to name the directory in
  // the exception.
  if (!CreateConfiguredDirectories(config, failed_dir)) throw std::runtime_error("cannot create " + failed_dir);
  return config;
}

ConfigRecord PrepareWholeRun(const TempDir& root, System& system) {
  system.SetEnv("QPRDR", root.dir() + "prog/");
  ConfigRecord config = PrepareRunFolders(root, system);
  fs::current_path(root.path() / "start");
  return config;
}

// Every member is constructed before this body runs, so PrepareWholeRun works on this run's own
// root and system.
WholeRun::WholeRun() { stored = PrepareWholeRun(root, system); }

int WholeRun::Run(const std::vector<std::string>& args) {
  WriteFile(ConfigPath(), SerializeConfig(stored));
  return RunOnStoredFile(args);
}

int WholeRun::RunWith(Terminal& own_terminal, const std::vector<std::string>& args) {
  WriteFile(ConfigPath(), SerializeConfig(stored));
  return RunProgram(args, system, own_terminal);
}

int WholeRun::RunOnStoredFile(const std::vector<std::string>& args) { return RunProgram(args, system, terminal); }

int WholeRun::ZipAsTheyStand(const std::string& dir, const std::vector<std::string>& names,
                             const std::string& archive) {
  // Each path and name is shell-quoted; -y stores symbolic links as links rather than the files
  // they point to, and -q keeps zip quiet.
  std::string command = "cd " + ShellQuote(dir) + " && zip -q -y " + ShellQuote(archive);
  for (const std::string& name : names) command += " " + ShellQuote(name);
  return system.RunShell(command + " > /dev/null");
}

bool WholeRun::WriteMailPacket(const qwkgen::PacketSpec& contents, const std::string& name,
                               qwkgen::ArchiveMethod method) {
  return qwkgen::WritePacket(contents, PacketDir(), name, method);
}

std::string WholeRun::Unpacked(const std::string& archive, const std::string& name) {
  TempDir out;
  const std::string into = ShellQuote(out.path().string());
  // An archive whose first byte is 1Ah goes to arc x, which is run from inside the output
  // directory; any other archive goes to unzip with -d.
  const bool arc = ReadFile(archive).starts_with('\x1A');
  const std::string command = arc ? "cd " + into + " && arc x " + ShellQuote(archive) + " >/dev/null"
                                  : "unzip -qq -o " + ShellQuote(archive) + " -d " + into;
  if (system.RunShell(command) != 0) throw std::runtime_error("cannot unpack " + archive);
  // A failing extractor throws, but a successful one that produced no `name` gives "missing"
  // instead.
  return fs::exists(out / name) ? ReadFile(out / name) : "missing";
}

qwkgen::Message LunchMessage() {
  qwkgen::Message message;
  message.number = 7;
  message.from = "JOHN Q SMITH";
  message.subject = "Lunch";
  message.lines = {"Hello."};
  return message;
}

qwkgen::Message PlainMessage(const std::string& subject) {
  qwkgen::Message message;
  message.subject = subject;
  message.lines = {"Text of " + subject + "."};
  return message;
}

qwkgen::PacketSpec MainBoardPacket(std::vector<qwkgen::Message> messages, int conference) {
  qwkgen::PacketSpec packet;
  packet.conferences = {{conference, "Main Board", std::move(messages)}};
  return packet;
}
