// Drawing the screen again after the terminal grew to 200 x 60 while the
// help box stands over a page of text: the text viewer lays its page out
// at the new size, the status line moves to the new bottom row and the
// help box opens again in the middle, then the console is presented.
#include <benchmark/benchmark.h>

#include <string>

#include "testing/test_support.h"
#include "ui/keys.h"
#include "ui/text_viewer.h"

namespace {

const std::vector<std::string>& BenchHelp() {
  static const std::vector<std::string> help = {
      " Help ", " \r\n", " <PgUp>/<PgDn> - page\r\n", " <Esc> - leave\r\n", " \r\n", "  <Esc> to exit this help screen",
  };
  return help;
}

void BM_RedrawAfterResizeTo200x60(benchmark::State& state) {
  TestRig rig;
  Program& program = rig.program;
  program.config.SoundOn = 0;
  program.BoardName = "Benchmark Board";
  for (int line = 0; line < kTextLineCount; ++line) {
    program.TextLines[line] = "Line " + std::to_string(line) + " of a bulletin, as long as a line of text gets here.";
  }
  for (auto _ : state) {
    state.PauseTiming();
    program.console.Resize(80, 24);
    program.screen_info.width = 80;
    program.screen_info.height = 24;
    rig.terminal.Key(key::kF1).Resize(200, 60).Key(key::kEsc);
    state.ResumeTiming();
    benchmark::DoNotOptimize(ViewText(program, program.TextLines, "", BenchHelp(), 0, 23));
  }
}
BENCHMARK(BM_RedrawAfterResizeTo200x60)->Unit(benchmark::kMillisecond);

}  // namespace
