// What the whole-run tests of hostile packets compare before and after a
// run to prove that nothing outside the work directory was touched: every
// entry below a directory with its kind and content; and the name a row of
// such a table-driven test gets from its description.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Every entry below `root`, as "dir", "file <content>" or "link <target>"
// by path, leaving out the subtrees `skip_dirs` and the file `skip_file`.
std::map<std::string, std::string> TreeOf(const std::filesystem::path& root,
                                          const std::vector<std::filesystem::path>& skip_dirs,
                                          const std::filesystem::path& skip_file);

// A test name made of a row's description: letters and digits kept, every
// other character an underscore.
std::string TestNameOf(const std::string& description);
