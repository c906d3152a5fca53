/*
 * Builds a conference's reply tree from message links in three passes: FindParents picks each
 * message's parent, CutLoops clears one parent in every loop, and CollectChildren groups children
 * under their parent in date order. BuildReplyTree then walks that forest depth first with an
 * explicit stack, giving ranks in pre-order along with root and depth. The thread-file section
 * stores only parent and rank; ParseReplyTree validates them and CompleteReplyTree rebuilds root
 * and depth. LastReplies, TreeBranches and SameTopic work on a finished tree or on subjects, for
 * drawing the message list.
 */
#include "packet/reply_tree.h"
#include "platform/byte_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace {

// Messages in their order among siblings: by date, then index.
struct DateOrder {
  const std::vector<MessageLinks>& messages;
  bool operator()(int a, int b) const {
    if (messages[a].date != messages[b].date) return messages[a].date < messages[b].date;
    return a < b;
  }
};

// The conference fills the high 32 bits and the number its low 32 bits, so conference 5, number 1
// becomes (5 << 32) | 1, and the same number in two conferences never collides.
long long NumberKey(int conference, long number) {
  return static_cast<long long>(conference) << 32 | (static_cast<unsigned long long>(number) & 0xFFFFFFFFULL);
}

// Each message's parent: the first named identifier that belongs to
// another message of the conference, else the message its reference
// number names in its own conference.
std::vector<int> FindParents(const std::vector<MessageLinks>& messages) {
  const int count = static_cast<int>(messages.size());
  // Keys are views into the messages' own id strings, so the map is valid only while `messages`
  // is.
  std::unordered_map<std::string_view, int> by_id;
  std::unordered_map<long long, int> by_number;
  by_id.reserve(messages.size());
  by_number.reserve(messages.size());
  for (int i = 0; i < count; ++i) {
    // try_emplace leaves an existing key alone, so a duplicate identifier stays with its first
    // message; an empty id is never indexed.
    if (!messages[i].id.empty()) by_id.try_emplace(messages[i].id, i);
    by_number.try_emplace(NumberKey(messages[i].conference, messages[i].number), i);
  }
  std::vector<int> parents(messages.size(), -1);
  for (int i = 0; i < count; ++i) {
    for (const std::string& id : messages[i].parents) {
      const auto found = by_id.find(id);
      // A named identifier that resolves to the message itself is skipped, and the search goes on
      // to the next one.
      if (found != by_id.end() && found->second != i) {
        parents[i] = found->second;
        break;
      }
    }
    // The reference number is a fallback used only when no identifier matched and the reference is
    // positive.
    if (parents[i] >= 0 || messages[i].reference <= 0) continue;
    const auto found = by_number.find(NumberKey(messages[i].conference, messages[i].reference));
    if (found != by_number.end() && found->second != i) parents[i] = found->second;
  }
  return parents;
}

// Cuts every loop of parents at its earliest message, which becomes a
// root. Each message is walked once.
void CutLoops(const std::vector<MessageLinks>& messages, std::vector<int>& parents) {
  enum : std::uint8_t { kNew, kOnPath, kDone };
  std::vector<std::uint8_t> state(parents.size(), kNew);
  std::vector<int> path;
  for (std::size_t start = 0; start < parents.size(); ++start) {
    path.clear();
    int at = static_cast<int>(start);
    // Follows parents from `start` until reaching a root (-1) or a message already seen; every
    // message passes through kNew once in all, which keeps the whole pass linear.
    while (at >= 0 && state[at] == kNew) {
      state[at] = kOnPath;
      path.push_back(at);
      at = parents[at];
    }
    // Stopping on a kOnPath message means the walk came back into its own path, so the loop runs
    // from that message to the end of `path`; stopping on kDone means it joined an earlier walk
    // and there is no new loop.
    if (at >= 0 && state[at] == kOnPath) {
      const auto loop_start = std::find(path.begin(), path.end(), at);
      // DateOrder breaks equal dates by index, so the same input always cuts the same message.
      const int earliest = *std::min_element(loop_start, path.end(), DateOrder{messages});
      parents[earliest] = -1;
    }
    for (int walked : path) state[walked] = kDone;
  }
}

// Children by parent, each list in date order (roots under -1 as the
// list `roots`).
struct Children {
  std::vector<int> first;  // per message, where its children start in `all`
  std::vector<int> all;
  std::vector<int> roots;
};

Children CollectChildren(const std::vector<MessageLinks>& messages, const std::vector<int>& parents) {
  const std::size_t count = parents.size();
  Children children;
  // A counting layout: children.first[p + 1] counts p's children, and the running sum turns the
  // counts into start offsets. For parents {-1, 0, 0, 2} the counts [0, 2, 0, 1, 0] become [0, 2,
  // 2, 3, 3], giving message 0 the slots all[0..2) and message 2 the slot all[2..3).
  children.first.assign(count + 1, 0);
  for (int parent : parents) {
    if (parent >= 0) ++children.first[parent + 1];
  }
  std::partial_sum(children.first.begin(), children.first.end(), children.first.begin());
  children.all.resize(children.first[count]);
  // A copy of the start offsets serves as the write cursor for each parent's range.
  std::vector<int> filled(children.first.begin(), children.first.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (parents[i] >= 0) {
      children.all[filled[parents[i]]++] = static_cast<int>(i);
    } else {
      children.roots.push_back(static_cast<int>(i));
    }
  }
  const DateOrder order{messages};
  for (std::size_t p = 0; p < count; ++p) {
    std::sort(children.all.begin() + children.first[p], children.all.begin() + children.first[p + 1], order);
  }
  std::sort(children.roots.begin(), children.roots.end(), order);
  return children;
}

int WordAt(std::string_view bytes, std::size_t at) {
  // Read as signed 16 bits, so the 0xFFFF written for a root's parent comes back as -1.
  return static_cast<std::int16_t>(LittleEndian16(bytes.data() + at));
}

constexpr std::string_view kTreeTag = "TREE";

std::string_view WithoutReplyMarks(std::string_view subject) {
  for (;;) {
    while (!subject.empty() && subject.front() == ' ') subject.remove_prefix(1);
    // OR-ing with 0x20 lowers an ASCII capital, so "RE", "Re" and "re" all match; at least three
    // characters are needed so there is a byte after "re" to check.
    if (subject.size() < 3 || (subject[0] | 0x20) != 'r' || (subject[1] | 0x20) != 'e') break;
    std::size_t at = 2;
    // Skips a count mark such as "^2" or "[3]"; the digits may be absent, and so may the closing
    // bracket.
    if (subject[at] == '^' || subject[at] == '[') {
      ++at;
      while (at < subject.size() && subject[at] >= '0' && subject[at] <= '9') ++at;
      if (at < subject.size() && subject[at] == ']') ++at;
    }
    // Without a colon right after the mark this is not a reply mark (as in "Reply"), and the
    // subject keeps its leading "Re".
    if (at >= subject.size() || subject[at] != ':') break;
    subject.remove_prefix(at + 1);
  }
  while (!subject.empty() && subject.back() == ' ') subject.remove_suffix(1);
  return subject;
}

}  // namespace

ReplyTree BuildReplyTree(const std::vector<MessageLinks>& messages) {
  std::vector<int> parents = FindParents(messages);
  CutLoops(messages, parents);
  const Children children = CollectChildren(messages, parents);

  ReplyTree tree(messages.size());
  std::vector<int> stack(children.roots.rbegin(), children.roots.rend());
  int rank = 0;
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    ReplyTreePlace& place = tree[at];
    place.parent = parents[at];
    place.rank = rank++;
    place.root = place.parent < 0 ? at : tree[place.parent].root;
    place.depth = place.parent < 0 ? 0 : tree[place.parent].depth + 1;
    for (int c = children.first[at + 1] - 1; c >= children.first[at]; --c) stack.push_back(children.all[c]);
  }
  return tree;
}

bool HasReplies(const ReplyTree& tree) {
  return std::any_of(tree.begin(), tree.end(), [](const ReplyTreePlace& place) { return place.parent >= 0; });
}

bool CompleteReplyTree(ReplyTree& tree) {
  const int count = static_cast<int>(tree.size());
  std::vector<int> by_rank(tree.size(), -1);
  for (int i = 0; i < count; ++i) {
    const int rank = tree[i].rank;
    // The ranks must form a permutation of 0..count-1; a rank out of range or used twice refuses
    // the whole tree.
    if (rank < 0 || rank >= count || by_rank[rank] >= 0) return false;
    by_rank[rank] = i;
  }
  for (int at : by_rank) {
    ReplyTreePlace& place = tree[at];
    if (place.parent >= count || place.parent < -1) return false;
    if (place.parent >= 0 && tree[place.parent].rank >= place.rank) return false;
    place.root = place.parent < 0 ? at : tree[place.parent].root;
    place.depth = place.parent < 0 ? 0 : tree[place.parent].depth + 1;
  }
  return true;
}

std::string SerializeReplyTree(const ReplyTree& tree) {
  std::string out(kTreeTag);
  // The count and each word go out as 16 bits, so a parent of -1 is written as 0xFFFF.
  AppendLittleEndian16(out, static_cast<std::uint16_t>(tree.size()));
  for (const ReplyTreePlace& place : tree) {
    AppendLittleEndian16(out, static_cast<std::uint16_t>(place.parent));
    AppendLittleEndian16(out, static_cast<std::uint16_t>(place.rank));
  }
  return out;
}

bool ParseReplyTree(std::string_view bytes, int count, ReplyTree& tree) {
  if (bytes.size() < kTreeTag.size() + 2 || !bytes.starts_with(kTreeTag)) return false;
  const int stored = WordAt(bytes, kTreeTag.size());
  // A stored count of 0 passes for any `count` and gives an empty tree.
  if (stored != 0 && stored != count) return false;
  // The length must be exact: 6 bytes of tag and count, then 4 per message, so 3 messages take 18
  // bytes.
  if (bytes.size() != kTreeTag.size() + 2 + static_cast<std::size_t>(stored) * 4) return false;
  ReplyTree parsed(static_cast<std::size_t>(stored));
  for (int i = 0; i < stored; ++i) {
    const std::size_t at = kTreeTag.size() + 2 + static_cast<std::size_t>(i) * 4;
    parsed[i].parent = WordAt(bytes, at);
    parsed[i].rank = WordAt(bytes, at + 2);
  }
  if (!CompleteReplyTree(parsed)) return false;
  // `tree` is replaced only after every check has passed; on failure it keeps what it held before.
  tree = std::move(parsed);
  return true;
}

std::vector<bool> LastReplies(const ReplyTree& tree) {
  std::vector<int> last_rank(tree.size(), -1);
  for (const ReplyTreePlace& place : tree) {
    // Holds the highest rank among each parent's children; since siblings are ranked in date
    // order, that child is the latest reply.
    if (place.parent >= 0) last_rank[place.parent] = std::max(last_rank[place.parent], place.rank);
  }
  std::vector<bool> last(tree.size(), false);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    last[i] = tree[i].parent >= 0 && last_rank[tree[i].parent] == tree[i].rank;
  }
  return last;
}

std::string TreeBranches(const ReplyTree& tree, const std::vector<bool>& last_replies, int index, bool line_drawing,
                         int levels) {
  // A root, or an index outside the tree, gets no branch marks.
  if (index < 0 || static_cast<std::size_t>(index) >= tree.size() || tree[index].parent < 0) return {};
  const std::string_view branch = line_drawing ? "\xC3\xC4" : "|-";
  const std::string_view last_branch = line_drawing ? "\xC0\xC4" : "`-";
  const std::string_view through = line_drawing ? "\xB3 " : "| ";
  // From the message up, each level's two cells, then turned around.
  std::vector<std::string_view> cells;
  cells.push_back(last_replies[index] ? last_branch : branch);
  // Climbs through the ancestors but stops below the root, whose level draws nothing. `levels`
  // caps the cells, nearest first: with levels 1 only the message's own branch remains.
  for (int at = tree[index].parent; tree[at].parent >= 0 && static_cast<int>(cells.size()) < levels;
       at = tree[at].parent) {
    // An ancestor that is its parent's last reply has no later sibling below it, so its column is
    // blank instead of a vertical bar.
    cells.push_back(last_replies[at] ? "  " : through);
  }
  std::string out;
  for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) out += *cell;
  return out;
}

bool SameTopic(std::string_view a, std::string_view b) {
  a = WithoutReplyMarks(a);
  b = WithoutReplyMarks(b);
  // Case is folded for ASCII A–Z only; every other byte, code page 437 letters included, must
  // match exactly.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x | 0x20 : x) == (y >= 'A' && y <= 'Z' ? y | 0x20 : y);
         });
}
