// Saving one reply into a Replies conference that already holds 399: the
// message appended to the reply file with its index record and flag byte,
// and the conference's thread file loaded, extended and written back, as
// message entry does for every copy it saves.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "compose/replies_threads.h"
#include "packet/conference_table.h"
#include "packet/qwk_header.h"
#include "packet/reply_file.h"
#include "testing/test_support.h"

namespace {

// The setup appends this many replies, so the reply timed in each iteration gets index 399, which
// is checked after the timing pauses.
constexpr int kExistingReplies = 399;

// The header starts all blanks; To, Subject and the conference vary with i, and the conference
// stays below 20, inside the ConferenceLimit of 22 set below.
MessageHeader ReplyHeader(int i, std::size_t text_bytes) {
  MessageHeader header;
  header.fill(' ');
  SetHeaderField(header, qwk::kTo, qwk::kNameWidth, "USER " + std::to_string(i % 31));
  SetHeaderField(header, qwk::kFrom, qwk::kNameWidth, "TEST USER");
  SetHeaderField(header, qwk::kSubject, qwk::kNameWidth, "Subject " + std::to_string(i % 57));
  SetReplyConference(header, i % 20);
  SetEntryBlockCount(header, text_bytes);
  header[qwk::kActive] = qwk::kActiveFlag;
  return header;
}

// The same text for every reply, with 0xE3 ending each line, so the block count from text.size()
// fits every message alike.
std::string ReplyText() {
  std::string text;
  for (int line = 0; line < 20; ++line) text += "A line of an ordinary reply, about sixty characters long.\xE3";
  return text + "---\xE3 \xFE QP 1.38 \xFE A tagline\xE3";
}

void BM_AppendReplyTo399(benchmark::State& state) {
  CurrentDirGuard guard;
  TempDir dir;
  std::filesystem::current_path(dir.path());
  TestRig rig;
  Program& program = rig.program;
  AllocateConferenceTable(program);
  program.ConferenceLimit = 22;
  CreateReplyFile("BENCH");
  const std::string text = ReplyText();
  {
    RepliesThreads threads(program, "BENCH");
    ReplyAppender appender(program, "BENCH");
    appender.Open();
    for (int i = 0; i < kExistingReplies; ++i) {
      MessageHeader header = ReplyHeader(i, text.size());
      threads.Add(header, appender.Append(header, text));
    }
    appender.Close();
    threads.Write();
  }
  const std::string reply_file = ReadFile(dir / "BENCH.MSG");
  const std::string thread_file = ReadFile(dir / "REPLY.THD");
  const MessageHeader header = ReplyHeader(kExistingReplies, text.size());

  for (auto _ : state) {
    RepliesThreads threads(program, "BENCH");
    ReplyAppender appender(program, "BENCH");
    appender.Open();
    int index = appender.Append(header, text);
    appender.Close();
    threads.Add(header, index);
    threads.Write();

    // Untimed reset: the three files are cut back to their setup lengths (5 bytes per REPLY.NDX
    // record, one flag byte per message in REPLY.RD), the thread file is rewritten, and the
    // Replies count, which Append raised, is set back, so every iteration appends the 400th reply.
    state.PauseTiming();
    if (index != kExistingReplies) state.SkipWithError("the reply was not appended");
    truncate((dir / "BENCH.MSG").c_str(), static_cast<off_t>(reply_file.size()));
    truncate((dir / "REPLY.NDX").c_str(), kExistingReplies * 5);
    truncate((dir / "REPLY.RD").c_str(), kExistingReplies);
    WriteFile(dir / "REPLY.THD", thread_file);
    program.ConferenceTable[kRepliesSlot].message_count = kExistingReplies;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendReplyTo399)->Unit(benchmark::kMicrosecond);

}  // namespace
