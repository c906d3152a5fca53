/*
 * Checks a path named on the command line as a mail packet and brings it into the configured
 * packet folder. NamedPacketProblem returns a message for the first check the path fails, or an
 * empty string when it passes. BringNamedPacket runs those checks first, then compares the file
 * with any packet of the same name already in the folder. An identical packet is reused where it
 * is. Otherwise the older one is renamed aside and the new one is copied in. The result carries a
 * problem message, the file name to open and any older packet's new name.
 */
#include "app/named_packet.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/config.h"
#include "platform/dos_files.h"
#include "platform/safe_names.h"

namespace fs = std::filesystem;

namespace {

// Caps how much of a path a message shows.
constexpr std::size_t kShownPathChars = 200;

std::string Shown(const std::string& path) { return "'" + PrintableName(path, kShownPathChars) + "'"; }

// "BOARD.QWK" passes; "-B.QWK", ".QWK" and "A B.QWK" fail, the last for its space.
bool PlainPacketName(const std::string& name) {
  if (name.empty() || name.front() == '-' || name.front() == '.') return false;
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

bool EndsInQwk(const std::string& name) {
  // Compared in upper case, so "board.qwk" is accepted too.
  return name.size() > 4 && AsciiUpperCase(name.substr(name.size() - 4)) == ".QWK";
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code error;
  // Files of different sizes are told apart without reading either; a failed size lookup also
  // counts as different.
  if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(second));
}

// The first of "NAME.OLD", "NAME.OLD.2", ... that names nothing.
std::string FreeOldName(const std::string& path) {
  std::error_code error;
  std::string candidate = path + ".OLD";
  // symlink_status makes a dangling link count as taken, so it is never overwritten.
  for (int number = 2; fs::exists(fs::symlink_status(candidate, error)); ++number) {
    candidate = path + ".OLD." + std::to_string(number);
  }
  return candidate;
}

// Copies through a hidden temporary name and a rename, so the packet
// folder never shows half a packet; the copy keeps the packet's date.
bool CopyWhole(const std::string& source, const std::string& destination_dir, const std::string& name) {
  // A leftover temporary from an earlier failed copy is removed first.
  const std::string temporary = destination_dir + "." + name + ".part";
  std::error_code error;
  fs::remove(temporary, error);
  fs::copy_file(source, temporary, error);
  if (error) return false;
  // The packet list shows when the packet was made or fetched, not when
  // it was copied.
  fs::last_write_time(temporary, fs::last_write_time(source, error), error);
  fs::rename(temporary, destination_dir + name, error);
  if (error) fs::remove(temporary, error);
  return !error;
}

}  // namespace

std::string NamedPacketProblem(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Every other check needs an existing entry, so a missing path is reported before anything else.
  if (!fs::exists(status)) return "qprdr: there is no packet " + Shown(path);
  if (fs::is_directory(status)) return "qprdr: " + Shown(path) + " is a folder; name a packet file (NAME.QWK)";
  if (!fs::is_regular_file(status)) return "qprdr: " + Shown(path) + " is not a file";
  const std::string name = fs::path(path).filename().string();
  if (!EndsInQwk(name)) return "qprdr: " + Shown(path) + " is not a mail packet: its name must end in .QWK";
  if (!PlainPacketName(name)) {
    return "qprdr: the name " + Shown(name) +
           " holds characters a packet name cannot have; rename it to letters, digits, '_', '-' and '.'";
  }
  if (access(path.c_str(), R_OK) != 0) return "qprdr: " + Shown(path) + " cannot be read";
  return "";
}

BroughtPacket BringNamedPacket(const ConfigRecord& config, const std::string& path) {
  BroughtPacket brought;
  brought.problem = NamedPacketProblem(path);
  if (!brought.problem.empty()) return brought;
  std::string folder = config.PacketDir;
  // A trailing slash is added so that the file name can be appended directly.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string name = fs::path(path).filename().string();
  // A packet of this name in any case is the one the packet list shows.
  const std::string there = ResolveFileName(folder + name);
  std::error_code error;
  if (fs::exists(there, error)) {
    // For the same file, or identical bytes, nothing is copied, and the name already in the folder
    // is returned, whose case may differ.
    if (fs::equivalent(there, path, error) || SameBytes(there, path)) {
      brought.file_name = fs::path(there).filename().string();
      return brought;
    }
    // For example, an older BOARD.QWK becomes BOARD.QWK.OLD, or BOARD.QWK.OLD.2 if that name is
    // taken.
    brought.kept_older = FreeOldName(there);
    fs::rename(there, brought.kept_older, error);
    if (error) {
      brought.problem = "qprdr: cannot keep the older packet " + Shown(there) + ": " + error.message();
      return brought;
    }
  }
  if (!CopyWhole(path, folder, name)) {
    brought.problem = "qprdr: cannot copy the packet into the packet folder " + Shown(folder);
    return brought;
  }
  // The copy keeps the spelling the user gave.
  brought.file_name = name;
  return brought;
}
