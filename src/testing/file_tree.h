// What the whole-run tests of hostile packets compare before and after a
// run to prove that nothing outside the work directory was touched: every
// entry below a directory with its kind and content; and the name a row of
// such a table-driven test gets from its description.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/config.h"

// Every entry below `root`, as "dir", "file <content>" or "link <target>"
// by path, leaving out the subtrees `skip_dirs` and the file `skip_file`.
std::map<std::string, std::string> TreeOf(const std::filesystem::path& root,
                                          const std::vector<std::filesystem::path>& skip_dirs,
                                          const std::filesystem::path& skip_file);

// The tree a whole run below `root` (program directory "prog", start
// directory "start") must leave as it was: everything but the work
// directory, the packet and reply folders of `config` (the run may rewrite
// the mail packet and write a reply packet) and the configuration file,
// which every run writes back.
std::map<std::string, std::string> TreeOutsideTheRun(const std::filesystem::path& root, const ConfigRecord& config);

// A test name made of a row's description: letters and digits kept, every
// other character an underscore.
std::string TestNameOf(const std::string& description);
