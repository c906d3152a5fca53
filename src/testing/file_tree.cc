/*
 * Snapshots a directory tree as a map from path to its kind and contents, so a test can compare
 * the tree before and after a run and catch writes outside the folders the run may touch.
 */
#include "testing/file_tree.h"

#include <algorithm>
#include <cctype>

#include "testing/test_support.h"

namespace fs = std::filesystem;

std::map<std::string, std::string> TreeOf(const fs::path& root, const std::vector<fs::path>& skip_dirs,
                                          const fs::path& skip_file) {
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    if (std::find(skip_dirs.begin(), skip_dirs.end(), path) != skip_dirs.end()) {
      // A skipped directory is neither listed nor entered, so nothing beneath it appears in the
      // map.
      it.disable_recursion_pending();
    } else if (path != skip_file) {
      // Links are tested first and recorded by their target, so a link to a directory reads "link
      // ...", not "dir".
      tree[path.string()] = it->is_symlink()     ? "link " + fs::read_symlink(path).string()
                            : it->is_directory() ? "dir"
                                                 : "file " + ReadFile(path.string());
    }
  }
  return tree;
}

std::map<std::string, std::string> TreeOutsideTheRun(const fs::path& root, const ConfigRecord& config) {
  const fs::path work = root / "start" / "WORK";
  const fs::path packets = fs::path(config.PacketDir).parent_path();
  const fs::path replies = fs::path(config.ReplyDir).parent_path();
  return TreeOf(root, {work, packets, replies}, root / "prog" / kConfigFileName);
}

std::string TestNameOf(const std::string& description) {
  std::string name;
  // Every character that is not a letter or digit becomes '_', e.g. "disk full" gives "disk_full".
  for (char c : description) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}
