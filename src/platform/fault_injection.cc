// The faults tests have set, the test of a path against them, and the
// hook tests set at the steps of keeping a reply.
#include "platform/fault_injection.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<FileFault>& ActiveFaults() {
  static std::vector<FileFault> faults;
  return faults;
}

// Absolute and lexically normal, so "dir/sub/../F" compares as "dir/F"; links are not resolved.
// When the absolute form fails, the given path is normalized as it stands.
std::string Normalized(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  return (error ? fs::path(path) : absolute).lexically_normal().string();
}

// True for the directory itself or for a path below it at a slash boundary: with "/tmp/a",
// "/tmp/a/x" is under it but "/tmp/ab" is not. The trailing-slash case covers the root "/".
bool IsUnder(const std::string& path, const std::string& directory) {
  const std::string full = Normalized(path);
  if (full == directory) return true;
  return full.size() > directory.size() && full.compare(0, directory.size(), directory) == 0 &&
         (directory.back() == '/' || full[directory.size()] == '/');
}

// The fault set for this operation on this path, if any.
FileFault* FaultFor(FileOperation operation, const std::string& path) {
  std::vector<FileFault>& faults = ActiveFaults();
  if (faults.empty()) return nullptr;
  // The first matching fault in the order they were set wins.
  for (FileFault& fault : faults) {
    if (fault.operation == operation && IsUnder(path, fault.directory)) return &fault;
  }
  return nullptr;
}

std::function<void(ReplyStep)>& StepHook() {
  static std::function<void(ReplyStep)> hook;
  return hook;
}

}  // namespace

void ReachStep(ReplyStep step) {
  if (StepHook()) StepHook()(step);
}

ScopedStepHook::ScopedStepHook(std::function<void(ReplyStep)> hook) { StepHook() = std::move(hook); }

ScopedStepHook::~ScopedStepHook() { StepHook() = nullptr; }

int InjectedError(FileOperation operation, const std::string& path) {
  const FileFault* fault = FaultFor(operation, path);
  return fault ? fault->error : 0;
}

// bytes_allowed is a budget spent across writes. With 2500 left, a 5000-byte write gets 2500, the
// budget drops to 0, error is set, and later writes get no room. error is left alone when all of
// wanted fits.
std::size_t InjectedWriteRoom(const std::string& path, std::size_t wanted, int& error) {
  FileFault* fault = FaultFor(FileOperation::kWrite, path);
  if (!fault) return wanted;
  if (fault->bytes_allowed >= wanted) {
    fault->bytes_allowed -= wanted;
    return wanted;
  }
  const std::size_t room = static_cast<std::size_t>(fault->bytes_allowed);
  fault->bytes_allowed = 0;
  error = fault->error;
  return room;
}

ScopedFileFault::ScopedFileFault(FileFault fault) {
  // Stored normalized with trailing slashes trimmed, keeping a lone "/", so IsUnder always
  // compares one form.
  fault.directory = Normalized(fault.directory);
  while (fault.directory.size() > 1 && fault.directory.back() == '/') fault.directory.pop_back();
  ActiveFaults().push_back(std::move(fault));
}

// Removes the newest fault, which is this guard's own as long as guards end in reverse order of
// creation.
ScopedFileFault::~ScopedFileFault() { ActiveFaults().pop_back(); }
