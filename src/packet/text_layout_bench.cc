// Decoding and laying out one long message of today: 2,000 lines of UTF-8
// (accents, Cyrillic, a few East Asian characters, long paragraphs that
// wrap), from the bytes of its text blocks to the rows of an 80-column
// screen with its colours, as the reader does for every message it shows.
#include <benchmark/benchmark.h>

#include <string>

#include "packet/message_content.h"
#include "packet/text_layout.h"

namespace {

std::string LongUtf8Body(int lines) {
  std::string body;
  for (int line = 0; line < lines; ++line) {
    switch (line % 4) {
      case 0:
        body += "Caf\u00E9 na\u00EFve \u20AC " + std::to_string(line) + " \u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C\u8A9E";
        break;
      case 1:
        for (int word = 0; word < 30; ++word) body += "paragraph" + std::to_string(word) + " ";
        break;
      case 2:
        body += "JS> a quoted line\tthat has a tab and goes on long enough to wrap past the edge of the row";
        break;
      default:
        break;
    }
    body += '\n';
  }
  return body;
}

void BM_DecodeAndLayOut(benchmark::State& bench) {
  const std::string body = LongUtf8Body(static_cast<int>(bench.range(0)));
  ExtendedHeader traits;
  traits.utf8 = true;
  for (auto _ : bench) {
    const MessageContent content = DecodeMessageContent(body, traits);
    const LaidOutText text =
        LayOutMessage(content, LayoutOptions{.width = 80, .codes = TextCodes::kColours, .normal = 0x07});
    benchmark::DoNotOptimize(text.rows.data());
  }
}
BENCHMARK(BM_DecodeAndLayOut)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
