// The reply tree builder on messages made from bytes, four a message: its
// identifier, the identifier it answers, the number its reference names
// and its date, all from a small range so that links, loops, self-links
// and duplicate identifiers abound. Whatever they say, every message must
// stand in the tree exactly once, after its parent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "packet/reply_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<MessageLinks> messages;
  for (std::size_t at = 0; at + 4 <= size && messages.size() < 4096; at += 4) {
    MessageLinks links;
    links.number = static_cast<long>(messages.size()) + 1;
    if (data[at] % 8 != 0) links.id = std::to_string(data[at] % 64);
    if (data[at + 1] % 4 != 0) links.parents.push_back(std::to_string(data[at + 1] % 64));
    links.reference = data[at + 2] % 32;
    links.date = data[at + 3] % 16;
    messages.push_back(links);
  }
  const ReplyTree tree = BuildReplyTree(messages);
  if (tree.size() != messages.size()) __builtin_trap();
  std::vector<bool> ranked(tree.size(), false);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const ReplyTreePlace& place = tree[i];
    if (place.rank < 0 || static_cast<std::size_t>(place.rank) >= tree.size() || ranked[place.rank]) __builtin_trap();
    ranked[place.rank] = true;
    if (place.parent >= 0 && tree[place.parent].rank >= place.rank) __builtin_trap();
    if (place.parent >= 0 && tree[place.parent].depth + 1 != place.depth) __builtin_trap();
  }
  ReplyTree copy = tree;
  if (!CompleteReplyTree(copy) || copy != tree) __builtin_trap();
  const std::vector<bool> last = LastReplies(tree);
  for (std::size_t i = 0; i < tree.size(); ++i) TreeBranches(tree, last, static_cast<int>(i), i % 2 == 0, 8);
  ReplyTree parsed;
  if (!ParseReplyTree(SerializeReplyTree(tree), static_cast<int>(tree.size()), parsed) && tree.size() < 32768) {
    __builtin_trap();
  }
  return 0;
}
