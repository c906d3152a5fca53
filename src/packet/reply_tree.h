// The reply tree of a conference: each conversation laid out parent before
// children, siblings (and the conversations themselves) by date, then by
// their place in the index; a message whose parent is not in the
// conference is a root. Built from the links of packet/message_links,
// whatever they say: a loop of replies is cut at its earliest message, a
// message that names itself is a root, a duplicate identifier belongs to
// its first message; every message stands in the tree exactly once. The
// walk is iterative, so a chain of thousands of replies costs no stack.
//
// Also what the message list needs to draw the tree: the branch marks of a
// row and whether a reply changes the subject. Plain values: the thread
// builder, the thread file, the reader and the message list call these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "packet/message_links.h"

struct ReplyTreePlace {
  int parent = -1;  // the parent's message index, -1 for a root
  int rank = 0;     // the place in the reply-tree order
  int root = 0;     // the message index of the conversation's first message
  int depth = 0;    // 0 for a root
  bool operator==(const ReplyTreePlace&) const = default;
};

// By message index; empty when the tree is not known.
using ReplyTree = std::vector<ReplyTreePlace>;

// The tree of the messages (given in message-index order).
ReplyTree BuildReplyTree(const std::vector<MessageLinks>& messages);

// True when at least one message has its parent in the tree.
bool HasReplies(const ReplyTree& tree);

// Fills root and depth from parent and rank (as the thread file keeps
// them); false when the ranks are no order of the messages or a parent
// stands after its child.
bool CompleteReplyTree(ReplyTree& tree);

// The tree section of the thread file ("TREE", a 16-bit count, then per
// message its parent and rank as 16-bit words), and its reading: false when
// the bytes are not exactly such a section for `count` messages (a count of
// 0 is a file without a tree).
std::string SerializeReplyTree(const ReplyTree& tree);
bool ParseReplyTree(std::string_view bytes, int count, ReplyTree& tree);

// For drawing: which messages are the last reply to their parent.
std::vector<bool> LastReplies(const ReplyTree& tree);
// The branch marks in front of a message's subject, in code page 437 (├─
// └─ │) or in ASCII; at most `levels` levels, the nearest ones.
std::string TreeBranches(const ReplyTree& tree, const std::vector<bool>& last_replies, int index, bool line_drawing,
                         int levels);
// True when two subjects name the same topic: letter case, blanks at
// either end and any "Re:" (or "Re^2:") in front do not count.
bool SameTopic(std::string_view a, std::string_view b);
