/*
 * Tests for the reply tree builder and its helpers. The cases cover the order and parents
 * BuildReplyTree gives for plain, looped, self-linked and duplicate links, and reference-number
 * links within a conference. Further tests build trees of 100,000 messages without recursion,
 * round-trip the thread-file section and refuse damaged copies of it, and check the drawn branch
 * marks and subject matching.
 */
#include "packet/reply_tree.h"

#include <algorithm>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// A message with an identifier, the identifier it answers ("" for none)
// and a date.
MessageLinks Message(const std::string& id, const std::string& parent, long long date = 0, long reference = 0) {
  MessageLinks links;
  links.id = id;
  if (!parent.empty()) links.parents.push_back(parent);
  links.date = date;
  links.reference = reference;
  return links;
}

// The message indexes in tree order.
std::vector<int> TreeOrder(const ReplyTree& tree) {
  std::vector<int> order(tree.size());
  // Rank is the inverse of tree order: the message ranked r goes into slot r.
  for (std::size_t i = 0; i < tree.size(); ++i) order[tree[i].rank] = static_cast<int>(i);
  return order;
}

std::vector<int> Parents(const ReplyTree& tree) {
  std::vector<int> parents;
  for (const ReplyTreePlace& place : tree) parents.push_back(place.parent);
  return parents;
}

TEST(ReplyTreeTest, ListsEveryMessageOnceParentBeforeChildren) {
  struct Case {
    const char* what;
    std::vector<MessageLinks> messages;
    std::vector<int> order;
    std::vector<int> parents;
  };
  // In the loop case, a and b answer each other; b has the earlier date (3), so b loses its parent
  // and the order becomes b, a, c.
  const Case cases[] = {
      {"replies under their parent, siblings by date",
       {Message("a", "", 1), Message("b", "a", 5), Message("c", "a", 3), Message("d", "c", 4)},
       {0, 2, 3, 1},
       {-1, 0, 0, 2}},
      {"a parent missing from the packet makes a root; roots by date",
       {Message("x", "gone", 9), Message("y", "x", 10), Message("z", "", 2)},
       {2, 0, 1},
       {-1, 0, -1}},
      {"a loop is cut at its earliest message",
       {Message("a", "b", 7), Message("b", "a", 3), Message("c", "a", 8)},
       {1, 0, 2},
       {1, -1, 0}},
      {"a message that names itself is a root", {Message("a", "a", 1), Message("b", "b", 2)}, {0, 1}, {-1, -1}},
      {"a duplicate identifier belongs to its first message",
       {Message("a", "", 1), Message("a", "", 2), Message("r", "a", 3)},
       {0, 2, 1},
       {-1, -1, 0}},
      {"equal dates keep the index order", {Message("", ""), Message("", ""), Message("", "")}, {0, 1, 2}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    const ReplyTree tree = BuildReplyTree(c.messages);
    EXPECT_EQ(TreeOrder(tree), c.order) << c.what;
    EXPECT_EQ(Parents(tree), c.parents) << c.what;
  }
}

TEST(ReplyTreeTest, ReferenceNumbersLinkWithinTheirConference) {
  std::vector<MessageLinks> messages = {Message("", "", 1), Message("", "", 2, 1), Message("", "", 3, 1),
                                        Message("", "", 4, 4)};
  // Message() leaves `number` unset, so the numbers that reference links look up are set here as 1
  // to 4.
  for (int i = 0; i < 4; ++i) messages[i].number = 1 + i;
  messages[2].conference = 5;  // names number 1, which conference 5 does not have
  const ReplyTree tree = BuildReplyTree(messages);
  // Message 3 refers to its own number 4 and so stays a root; message 2 looks for number 1 in
  // conference 5 and finds none.
  EXPECT_EQ(Parents(tree), (std::vector<int>{-1, 0, -1, -1}));
  EXPECT_TRUE(HasReplies(tree));
  EXPECT_FALSE(HasReplies(BuildReplyTree({Message("a", ""), Message("b", "")})));
}

TEST(ReplyTreeTest, HugeFamiliesAndLongChainsNeedNoRecursion) {
  std::vector<MessageLinks> wide = {Message("root", "", 0)};
  // Dates fall as the index rises, so the last reply added (index 100000) has the earliest date
  // and comes right after the root.
  for (int i = 0; i < 100000; ++i) wide.push_back(Message("", "root", 100000 - i));
  const ReplyTree wide_tree = BuildReplyTree(wide);
  EXPECT_EQ(TreeOrder(wide_tree)[1], 100000);  // the earliest reply first
  EXPECT_EQ(wide_tree[1].depth, 1);

  std::vector<MessageLinks> chain;
  for (int i = 0; i < 100000; ++i) chain.push_back(Message(std::to_string(i), i ? std::to_string(i - 1) : "", i));
  // The loop is cut at message 0, the one with the earliest date, which leaves a single chain
  // 99,999 deep.
  chain[0].parents = {"99999"};  // and the chain closes into a loop
  const ReplyTree chain_tree = BuildReplyTree(chain);
  EXPECT_EQ(chain_tree[0].parent, -1);
  EXPECT_EQ(chain_tree[99999].depth, 99999);
  EXPECT_EQ(chain_tree[99999].root, 0);
}

TEST(ReplyTreeTest, TheThreadFileSectionRoundTripsAndRefusesDamage) {
  const ReplyTree tree = BuildReplyTree({Message("a", "", 1), Message("b", "a", 2), Message("c", "b", 3)});
  const std::string bytes = SerializeReplyTree(tree);
  ReplyTree parsed;
  ASSERT_TRUE(ParseReplyTree(bytes, 3, parsed));
  EXPECT_EQ(parsed, tree);
  std::string child_first = bytes;
  // Offset 6 is the first byte after the tag and count; each message takes 4 bytes, so this is the
  // low byte of the third message's rank, and 0 is a rank the root already holds.
  child_first[6 + 4 * 2 + 2] = 0;  // the third message's rank before its parent's
  std::string loop = bytes;
  loop[6] = 2;  // the root's parent is its grandchild
  for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes + "x", child_first, loop,
                                 std::string("TRE")}) {
    EXPECT_FALSE(ParseReplyTree(bad, 3, parsed));
  }
  EXPECT_FALSE(ParseReplyTree(bytes, 4, parsed));
  // An empty tree is written with count 0, which is accepted whatever count the caller expects.
  ASSERT_TRUE(ParseReplyTree(SerializeReplyTree({}), 3, parsed));
  EXPECT_TRUE(parsed.empty());
}

TEST(ReplyTreeTest, BranchesShowWhereEachReplyHangs) {
  // a ─ b ─ d
  //   └ c
  const ReplyTree tree =
      BuildReplyTree({Message("a", "", 1), Message("b", "a", 2), Message("c", "a", 3), Message("d", "b", 4)});
  const std::vector<bool> last = LastReplies(tree);
  EXPECT_EQ(TreeBranches(tree, last, 0, false, 8), "");
  EXPECT_EQ(TreeBranches(tree, last, 1, false, 8), "|-");
  EXPECT_EQ(TreeBranches(tree, last, 3, false, 8), "| `-");
  EXPECT_EQ(TreeBranches(tree, last, 2, false, 8), "`-");
  EXPECT_EQ(TreeBranches(tree, last, 3, true, 8), "\xB3 \xC0\xC4");
  // With levels set to 1, only the message's own branch is drawn and its ancestors' columns are
  // left out.
  EXPECT_EQ(TreeBranches(tree, last, 3, true, 1), "\xC0\xC4");
}

TEST(ReplyTreeTest, SameTopicIgnoresReplyMarksAndCase) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"Lunch plans", "Re: LUNCH PLANS ", true}, {"RE: Re^2: Lunch", "lunch", true}, {"Re[3]: Lunch", "Lunch", true},
      {"Lunch", "Dinner", false},                {"Reply", "ply", false},
  };
  for (const auto& [a, b, same] : cases) EXPECT_EQ(SameTopic(a, b), same) << a << " / " << b;
}

}  // namespace
