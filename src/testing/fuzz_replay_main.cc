// Runs a fuzz target's entry point over saved inputs without libFuzzer, so
// that every build (not only the clang fuzz build) keeps the seeds and the
// inputs of past findings as a test. Arguments are files or directories;
// directories are walked recursively. Ends with status 0 when every input
// went through (a fault aborts the process on the way, under the
// sanitizers with a report), 1 when nothing could be read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool RunOne(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg = argv[i];
    std::error_code error;
    if (std::filesystem::is_directory(arg, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, error)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else {
      inputs.push_back(arg);
    }
  }
  int ran = 0;
  for (const auto& input : inputs) {
    if (RunOne(input)) {
      ++ran;
    } else {
      std::cerr << "cannot read " << input << "\n";
    }
  }
  std::cout << ran << " inputs ran\n";
  return ran > 0 ? 0 : 1;
}
