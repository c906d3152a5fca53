// The reader's own work on a full conference of 400 messages: building the
// threads (every header read once, the thread file written), loading the
// index, flags and thread file, and bringing the next message on screen
// (reading it, drawing the header and the first page of text).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "qwkgen/packet_writer.h"
#include "reading/message_reader.h"
#include "testing/test_support.h"

namespace {

constexpr int kConference = 1;
constexpr int kMessages = 400;

// A work directory holding conference 1 with 400 messages of 25 lines, in
// threads of five messages each.
class FullConference {
 public:
  FullConference() {
    std::filesystem::current_path(dir_.path());
    Program& program = rig_.program;
    AllocateConferenceTable(program);
    program.ConferenceLimit = kConference + 3;
    program.ConferenceTable[kConference] = {"Bench", kMessages, 0};
    program.config.SoundOn = 0;

    std::string messages(128, ' ');
    std::string index;
    for (int i = 0; i < kMessages; ++i) {
      qwkgen::Message message;
      message.to = i % 3 == 0 ? "ALL" : "USER " + std::to_string(i % 17);
      message.from = "SENDER " + std::to_string(i % 23);
      message.subject = "Thread number " + std::to_string(i / 5);
      for (int line = 0; line < 25; ++line) {
        message.lines.push_back("Line " + std::to_string(line) + " of a message with some ordinary text in it.");
      }
      std::string text = qwkgen::TextBlocks(message.lines);
      index += qwkgen::ConvertedIndexRecord(static_cast<std::uint32_t>(messages.size()), kConference);
      messages += qwkgen::HeaderBytes(message, kConference, i + 1, static_cast<int>(text.size() / 128) + 1) + text;
    }
    WriteFile(dir_ / "MESSAGES.DAT", messages);
    WriteFile(dir_ / IndexFileName(program, kConference), index);
    WriteFile(dir_ / FlagFileName(program, kConference), std::string(kMessages, '\0'));
  }
  Program& program() { return rig_.program; }
  ScriptedTerminal& terminal() { return rig_.terminal; }

 private:
  CurrentDirGuard guard_;
  TempDir dir_;
  TestRig rig_;
};

// Each reader run starts without a thread file (the run before deleted
// it), so the file is removed between iterations outside the timing:
// rewriting an existing file in place makes the file system flush it on
// close, a cost the reader never pays.
void BM_BuildThreads(benchmark::State& bench) {
  FullConference conference;
  std::string thread_file = ThreadFileName(conference.program(), kConference);
  for (auto _ : bench) {
    ThreadTables tables = BuildThreads(conference.program(), kConference, "BENCH");
    benchmark::DoNotOptimize(tables.records.data());
    bench.PauseTiming();
    std::remove(thread_file.c_str());
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_BuildThreads)->Unit(benchmark::kMillisecond);

void BM_LoadReaderTables(benchmark::State& bench) {
  FullConference conference;
  ReaderState state;
  OpenReader(conference.program(), state, kConference, "BENCH");
  ThreadTables built = state.threads;
  for (auto _ : bench) {
    LoadReaderTables(state, built);
    benchmark::DoNotOptimize(state.threads.records.data());
  }
}
BENCHMARK(BM_LoadReaderTables)->Unit(benchmark::kMicrosecond);

void BM_NextMessage(benchmark::State& bench) {
  FullConference conference;
  ReaderState state;
  OpenReader(conference.program(), state, kConference, "BENCH");
  for (auto _ : bench) {
    state.position = (state.position + 1) % state.count;
    conference.terminal().Type("Q");
    LoadMessage(conference.program(), state);
    benchmark::DoNotOptimize(ShowMessage(conference.program(), state));
  }
}
BENCHMARK(BM_NextMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
