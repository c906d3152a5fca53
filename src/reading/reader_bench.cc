// The reader's own work on a full conference of 400 messages (the classic
// limit) and of 10,000 (conference 4001 of a board of today): building the
// threads (every header read once, the thread file written), loading the
// index, flags and thread file, and bringing the next message on screen
// (reading it, drawing the header and the first page of text).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "packet/conference_table.h"
#include "packet/indexes.h"
#include "packet/thread_builder.h"
#include "qwkgen/packet_writer.h"
#include "reading/message_reader.h"
#include "reading/threads.h"
#include "testing/test_support.h"

namespace {

// A work directory holding one conference of the given number of messages
// of 25 lines, in threads of five messages each.
class FullConference {
 public:
  FullConference(int conference_number, int message_count) : number_(conference_number) {
    std::filesystem::current_path(dir_.path());
    Program& program = rig_.program;
    AllocateConferenceTable(program);
    program.ConferenceLimit = number_ + 3;
    program.ConferenceTable[number_] = {"Bench", message_count, 0};
    program.ConferenceTable[number_].listed = true;
    program.config.SoundOn = 0;

    std::string messages(128, ' ');
    std::string index;
    for (int i = 0; i < message_count; ++i) {
      qwkgen::Message message;
      message.to = i % 3 == 0 ? "ALL" : "USER " + std::to_string(i % 17);
      message.from = "SENDER " + std::to_string(i % 23);
      message.subject = "Thread number " + std::to_string(i / 5);
      for (int line = 0; line < 25; ++line) {
        message.lines.push_back("Line " + std::to_string(line) + " of a message with some ordinary text in it.");
      }
      std::string text = qwkgen::TextBlocks(message.lines);
      index += qwkgen::ConvertedIndexRecord(static_cast<std::uint32_t>(messages.size()), number_);
      messages += qwkgen::HeaderBytes(message, number_, i + 1, static_cast<int>(text.size() / 128) + 1) + text;
    }
    WriteFile(dir_ / "MESSAGES.DAT", messages);
    WriteFile(dir_ / IndexFileName(program, number_), index);
    WriteFile(dir_ / FlagFileName(program, number_), std::string(message_count, '\0'));
  }
  Program& program() { return rig_.program; }
  ScriptedTerminal& terminal() { return rig_.terminal; }
  int number() const { return number_; }

 private:
  int number_;
  CurrentDirGuard guard_;
  TempDir dir_;
  TestRig rig_;
};

// Each reader run starts without a thread file (the run before deleted
// it), so the file is removed between iterations outside the timing:
// rewriting an existing file in place makes the file system flush it on
// close, a cost the reader never pays.
void BM_BuildThreads(benchmark::State& bench) {
  FullConference conference(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
  std::string thread_file = ThreadFileName(conference.program(), conference.number());
  for (auto _ : bench) {
    ThreadTables tables;
    BuildThreads(conference.program(), conference.number(), "BENCH", tables);
    benchmark::DoNotOptimize(tables.records.data());
    bench.PauseTiming();
    std::remove(thread_file.c_str());
    bench.ResumeTiming();
  }
}
BENCHMARK(BM_BuildThreads)->Args({1, 400})->Args({4001, 10000})->Unit(benchmark::kMillisecond);

void BM_LoadReaderTables(benchmark::State& bench) {
  FullConference conference(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
  ReaderState state;
  OpenReader(conference.program(), state, conference.number(), "BENCH");
  ThreadTables built = state.tables.threads;
  for (auto _ : bench) {
    LoadReaderTables(conference.program(), state, built);
    benchmark::DoNotOptimize(state.tables.threads.records.data());
  }
}
BENCHMARK(BM_LoadReaderTables)->Args({1, 400})->Args({4001, 10000})->Unit(benchmark::kMicrosecond);

// The third argument 1 walks the reply-tree order.
void BM_NextMessage(benchmark::State& bench) {
  FullConference conference(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
  ReaderState state;
  OpenReader(conference.program(), state, conference.number(), "BENCH");
  if (bench.range(2) == 1) SortThreads(state.tables.threads.records, kOrderReplyTree);
  for (auto _ : bench) {
    state.place.position = (state.place.position + 1) % state.tables.count;
    conference.terminal().Type("Q");
    LoadMessage(conference.program(), state);
    benchmark::DoNotOptimize(ShowMessage(conference.program(), state));
  }
}
BENCHMARK(BM_NextMessage)
    ->Args({1, 400, 0})
    ->Args({4001, 10000, 0})
    ->Args({4001, 10000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
