// Squeezing killed replies out of a reply file of 400 replies, half of
// them killed: the bytes alone, and the whole file step (read, squeeze,
// write a temporary file and rename it over the reply file). The archiver
// that packs the result is not part of it. The reply file is put back
// before every iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "packet/reply_squeeze.h"
#include "testing/reply_file_fixture.h"
#include "testing/test_support.h"

namespace {

constexpr int kReplies = 400;

std::string HalfKilledReplyFile() {
  std::vector<testing_replies::FixtureReply> replies;
  for (int i = 0; i < kReplies; ++i) {
    testing_replies::FixtureReply reply;
    reply.conference = i % 30;
    reply.subject = "Reply " + std::to_string(i);
    // Three to seven text blocks, as replies with a quote and a tagline run.
    reply.lines.assign(static_cast<std::size_t>(8 + (i % 5) * 4), std::string(60, 'q'));
    reply.killed = i % 2 == 1;
    replies.push_back(reply);
  }
  return testing_replies::ReplyFileBytes("MYBBS", replies);
}

void BM_SqueezeBytes(benchmark::State& state) {
  const std::string bytes = HalfKilledReplyFile();
  for (auto _ : state) {
    SqueezedReplies squeezed = SqueezeKilledReplies(bytes);
    benchmark::DoNotOptimize(squeezed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_SqueezeBytes)->Unit(benchmark::kMicrosecond);

void BM_SqueezeReplyFile(benchmark::State& state) {
  const std::string bytes = HalfKilledReplyFile();
  TempDir dir;
  const std::string path = dir / "MYBBS.MSG";
  for (auto _ : state) {
    state.PauseTiming();
    WriteFile(path, bytes);
    state.ResumeTiming();
    SqueezedReplies squeezed;
    if (!SqueezeReplyFile(path, squeezed).ok() || squeezed.killed != kReplies / 2) {
      state.SkipWithError("the squeeze did not take out half of the replies");
      break;
    }
  }
}
BENCHMARK(BM_SqueezeReplyFile)->Unit(benchmark::kMicrosecond);

}  // namespace
