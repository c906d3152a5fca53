// The reply tree of a conference of 10,000 messages: building it from the
// links (conversations of up to 20 replies, each answering an earlier
// message of its conversation), and, with the links read from the message
// file first, everything the reader adds to opening a conference.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "packet/conference_links.h"
#include "packet/program.h"
#include "packet/reply_tree.h"
#include "testing/test_support.h"

namespace {

constexpr int kMessages = 10000;

std::string Id(int message) { return "<" + std::to_string(message) + ".talk@board.example>"; }

// Message i belongs to conversation i / 20 and answers a message a few
// places before it in the same conversation.
std::vector<MessageLinks> Conversations() {
  std::vector<MessageLinks> messages(kMessages);
  for (int i = 0; i < kMessages; ++i) {
    MessageLinks& links = messages[i];
    links.id = Id(i);
    links.number = i + 1;
    links.date = 199406150000LL + i;
    if (i % 20 != 0) links.parents.push_back(Id(i - 1 - (i * 7) % (i % 20)));
  }
  return messages;
}

void BM_BuildReplyTree(benchmark::State& bench) {
  const std::vector<MessageLinks> messages = Conversations();
  for (auto _ : bench) {
    ReplyTree tree = BuildReplyTree(messages);
    benchmark::DoNotOptimize(tree.data());
  }
}
BENCHMARK(BM_BuildReplyTree)->Unit(benchmark::kMillisecond);

// The links read from a MESSAGES.DAT of 10,000 messages with MSGID and
// REPLY kludges, then the tree.
void BM_ReadLinksAndBuildReplyTree(benchmark::State& bench) {
  ScratchRig scratch;
  const std::vector<MessageLinks> messages = Conversations();
  std::string file(128, ' ');
  std::vector<std::uint32_t> offsets;
  for (const MessageLinks& links : messages) {
    offsets.push_back(static_cast<std::uint32_t>(file.size()));
    std::string text = "@MSGID: " + links.id + "\xE3";
    if (!links.parents.empty()) text += "@REPLY: " + links.parents[0] + "\xE3";
    text += "Some text of the message.\xE3";
    text.resize((text.size() + 127) / 128 * 128, ' ');
    std::string header(128, ' ');
    const std::string number = std::to_string(links.number);
    header.replace(1, number.size(), number);
    header.replace(8, 13, "06-15-9412:00");
    const std::string blocks = std::to_string(text.size() / 128 + 1);
    header.replace(116, blocks.size(), blocks);
    file += header + text;
  }
  WriteFile(scratch.dir / "MESSAGES.DAT", file);
  for (auto _ : bench) {
    std::ifstream messages(scratch.dir / "MESSAGES.DAT", std::ios::binary);
    ReplyTree tree = BuildReplyTree(ReadConferenceLinks(messages, scratch.program().ExtendedHeaders, offsets));
    benchmark::DoNotOptimize(tree.data());
  }
}
BENCHMARK(BM_ReadLinksAndBuildReplyTree)->Unit(benchmark::kMillisecond);

}  // namespace
