/*
 * Decides where a run keeps its configuration, data and work directory, and creates those folders
 * when needed. ChooseFilePlaces checks, in order, for a non-empty "QPRDR", then for a
 * configuration file in the start directory, and otherwise uses XdgPlaces. For the first two, WORK
 * goes below the start directory. XdgPlaces builds three folders through XdgFolder and reports a
 * problem when any of them is missing. MakeFilePlaces creates folders only for kXdg, and
 * ChangeToWorkDir then enters the work directory.
 */
#include "core/file_places.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/config.h"
#include "platform/dos_files.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFolderName[] = "quillpost";

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string WithoutSlash(std::string dir) {
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

std::optional<std::string> NonEmptyEnv(const System& system, const char* name) {
  std::optional<std::string> value = system.GetEnv(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

// One XDG base directory with "quillpost" below it: the variable when it
// holds an absolute path (a relative one is to be ignored, as the base
// directory rules say), else HOME with the default below it. `from` names
// what it came from; nullopt when neither gives a path.
std::optional<std::string> XdgFolder(const System& system, const char* variable, const char* below_home,
                                     std::string& from) {
  std::optional<std::string> base = NonEmptyEnv(system, variable);
  // A relative value such as "rel" falls through to HOME. With XDG_DATA_HOME set to "/data/", the
  // result is "/data/quillpost/".
  if (base && base->front() == '/') {
    from = variable;
    return WithSlash(WithSlash(*base) + kFolderName);
  }
  std::optional<std::string> home = NonEmptyEnv(system, "HOME");
  // With XDG_CONFIG_HOME unset and HOME set to "/home/u", the result is
  // "/home/u/.config/quillpost/" and `from` is "HOME". A relative or empty HOME gives nullopt.
  if (!home || home->front() != '/') return std::nullopt;
  from = "HOME";
  return WithSlash(WithSlash(*home) + below_home + "/" + kFolderName);
}

bool StartDirHoldsConfig(const std::string& start_dir) {
  std::error_code error;
  return fs::is_regular_file(ResolveFileName(WithSlash(start_dir) + kConfigFileName), error);
}

// Returns "" when the folder exists and is writable. Otherwise it returns a message led by `from`.
// is_directory is checked after create_directories, so a folder that already existed also passes.
std::string MakeOneFolder(const std::string& folder, const std::string& from) {
  const std::string dir = WithoutSlash(folder);
  std::error_code error;
  fs::create_directories(dir, error);
  if (!fs::is_directory(dir)) {
    if (error) return from + ": cannot make the folder " + dir + ": " + error.message();
    return from + ": " + dir + " is not a folder";
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) return from + ": cannot write in the folder " + dir;
  return "";
}

}  // namespace

PlacesChoice ChooseFilePlaces(const System& system, const std::string& start_dir) {
  PlacesChoice choice;
  FilePlaces& places = choice.places;
  // The trailing slash is removed, so a start directory of "/" gives "", which is the spelling
  // FilePlaces expects for the root.
  places.work_parent = WithoutSlash(start_dir);
  if (NonEmptyEnv(system, "QPRDR")) {
    places.kind = PlacesKind::kNamedByQprdr;
    return choice;
  }
  // Only a regular file counts. A directory with the configuration's name does not select
  // kStartDir.
  if (StartDirHoldsConfig(start_dir)) {
    places.kind = PlacesKind::kStartDir;
    places.program_dir = WithSlash(start_dir);
    places.data_dir = places.program_dir;
    return choice;
  }
  return XdgPlaces(system);
}

PlacesChoice XdgPlaces(const System& system) {
  PlacesChoice choice;
  FilePlaces& places = choice.places;
  places.kind = PlacesKind::kXdg;
  const std::optional<std::string> config = XdgFolder(system, "XDG_CONFIG_HOME", ".config", places.config_from);
  const std::optional<std::string> data = XdgFolder(system, "XDG_DATA_HOME", ".local/share", places.data_from);
  const std::optional<std::string> cache = XdgFolder(system, "XDG_CACHE_HOME", ".cache", places.cache_from);
  // If any one of the three folders has no source, the choice is unusable, because each of them
  // falls back to the same HOME.
  if (!config || !data || !cache) {
    choice.problem = "HOME is not set to an absolute path, so there is no folder for the configuration; "
                     "set HOME, or QPRDR to the program directory";
    return choice;
  }
  places.program_dir = *config;
  places.data_dir = *data;
  places.work_parent = WithoutSlash(*cache);
  return choice;
}

std::string MakeFilePlaces(const FilePlaces& places) {
  if (places.kind != PlacesKind::kXdg) return "";
  // The folders are created in the order configuration, data, cache. The first failure is returned
  // and the rest are not attempted.
  for (const auto& [folder, from] : {std::pair{places.program_dir, places.config_from},
                                     std::pair{places.data_dir, places.data_from},
                                     std::pair{places.work_parent, places.cache_from}}) {
    std::string problem = MakeOneFolder(folder, from);
    if (!problem.empty()) return problem;
  }
  return "";
}

Status ChangeToWorkDir(std::string& work_dir) {
  // Trailing slashes are stripped from the caller's string itself, so `work_dir` keeps that
  // spelling after the call. An empty result ends the run with code 4.
  StripTrailingSlashes(work_dir);
  if (work_dir.empty()) return Status::Missing("the work directory").EndsRun(ExitCode::kNoWorkDir);
  std::error_code error;
  std::filesystem::current_path(work_dir, error);
  if (error) return Status::IoError(work_dir, error.value()).EndsRun(ExitCode::kNoWorkDir);
  return Status::Ok();
}
