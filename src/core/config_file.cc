#include "core/config_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/config.h"
#include "platform/dos_files.h"

namespace {

// The directory the run started in: the current one until the run has
// set up its work directory (StartDir is empty when that was "/").
std::filesystem::path StartDirectory(const ConfigFileParts& parts) {
  std::error_code error;
  if (parts.work_dir.empty()) return std::filesystem::current_path(error);
  return parts.start_dir.empty() ? std::filesystem::path("/") : std::filesystem::path(parts.start_dir);
}

// "QPRDR" names the program directory; it is kept absolute and with exactly
// one '/' at its end because file names are appended to it directly. A
// relative value is taken from where the run started (the current
// directory until the run has entered its work directory), so that the
// configuration still goes back there once the run has moved into WORK.
// Without "QPRDR" (or with it empty) the program directory is the
// configuration folder of the XDG places, or else the directory the file
// is read in.
void SettleProgramDir(const ConfigFileParts& parts) {
  const std::optional<std::string> value = parts.system.GetEnv("QPRDR");
  std::string& program_dir = parts.config.ProgramDir;
  std::error_code error;
  if (!value || value->empty()) {
    // The XDG places keep the configuration in their own folder, whatever
    // directory a file copied there from elsewhere names.
    if (parts.places.kind == PlacesKind::kXdg) program_dir = parts.places.program_dir;
    if (program_dir.empty()) program_dir = std::filesystem::current_path(error).string();
    if (!program_dir.empty() && program_dir.back() != '/') program_dir += '/';
    return;
  }
  std::string dir = *value;
  if (dir.front() != '/') dir = (StartDirectory(parts) / dir).lexically_normal().string();
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  program_dir = dir + "/";
}

std::string ConfigFilePath(const ConfigFileParts& parts) {
  return ResolveFileName(parts.config.ProgramDir + kConfigFileName);
}

}  // namespace

Status ReadConfig(const ConfigFileParts& parts) {
  SettleProgramDir(parts);
  const Status status = ReadConfigFile(ConfigFilePath(parts), parts.config);
  if (status.code() == StatusCode::kMissing) return status;
  if (!status.ok()) return Status::WrongVersion(status.what()).EndsRun(ExitCode::kStopped);
  SettleProgramDir(parts);
  parts.console.direct_video = parts.config.DirectVideo != 0;
  return Status::Ok();
}

int WriteConfig(const ConfigFileParts& parts) {
  // After a version mismatch the record holds the foreign file's version
  // bytes: that file belongs to another release of the setup program and
  // is left as it is rather than overwritten with this run's settings.
  if (!ConfigVersionMatches(parts.config)) return 1;
  return WriteFileAtomically(ConfigFilePath(parts), SerializeConfig(parts.config)).ok() ? 1 : 0;
}
