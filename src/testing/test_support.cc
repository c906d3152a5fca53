/*
 * Implements the shared test helpers: a mkdtemp-made directory removed with its contents, the
 * fixed test clock handed to the rig's System, rigs that install the run hooks, whole-file reads
 * and writes that throw on failure, and small shell-script builders.
 */
#include "testing/test_support.h"

#include "packet/conference_table.h"

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qp-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then names the new directory.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::time_t TestDayNoon() {
  std::tm when{};
  when.tm_year = 94;
  // tm_year counts from 1900 and tm_mon from 0, so 94 and 5 mean June 1994; tm_isdst -1 lets
  // mktime decide daylight saving for the local zone.
  when.tm_mon = 5;
  when.tm_mday = 15;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

TestRig::TestRig() {
  system.FixClock(TestDayNoon());
  InstallRunHooks(program);
}

ScratchRig::ScratchRig() {
  // guard is declared first, so it saved the old directory before this change.
  std::filesystem::current_path(dir.path());
  AllocateConferenceTable(rig.program);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReadFlagFile(const std::string& path, std::size_t count) {
  // A missing file reads as count zero bytes.
  return std::filesystem::exists(path) ? ReadFile(path) : std::string(count, '\0');
}

std::string WriteShellScript(const std::string& path, std::string_view body) {
  WriteFile(path, "#!/bin/sh\n" + std::string(body));
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

std::string EditorAppending(std::string_view line) { return "echo '" + std::string(line) + "' >> \"$1\"\n"; }

std::string PrinterAppendingTo(const std::string& printed) { return "cat >> '" + printed + "'\n"; }
