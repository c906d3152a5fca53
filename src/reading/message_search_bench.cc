// Searching a packet of 40,000 messages in four conferences, about 60 MB
// of text (lines of ordinary words, one message in a thousand holding the
// word searched for, in capitals), for a word in every conference and
// field.
#include <benchmark/benchmark.h>

#include <string>

#include "packet/indexes.h"
#include "packet/program.h"
#include "qwkgen/packet_writer.h"
#include "reading/message_search.h"
#include "testing/test_support.h"

namespace {

// Four conferences of 10,000 messages each give the 40,000 messages searched.
constexpr int kConferences = 4;
constexpr int kEach = 10000;

void BM_SearchWholePacket(benchmark::State& bench) {
  ScratchRig scratch;
  Program& program = scratch.program();
  const TempDir& dir = scratch.dir;
  program.ConferenceLimit = kConferences + 3;

  // The message file starts with one 128-byte block of spaces, so the first header lies at offset
  // 128; each index record takes the file's size before its message is appended, which is that
  // message's header offset.
  std::string messages(128, ' ');
  for (int c = 1; c <= kConferences; ++c) {
    std::string index;
    for (int i = 0; i < kEach; ++i) {
      std::vector<std::string> lines;
      for (int line = 0; line < 20; ++line) {
        lines.push_back("Line " + std::to_string(line) + " of an ordinary message about boards, mail and modems.");
      }
      // Only messages 1,000, 2,000 and so on in each conference hold the word: 10 per conference,
      // 40 in all, the 4 * 10000 / 1000 that the loop checks.
      if (i % 1000 == 999) lines[7] = "A line about the QUILLPOST reader.";
      qwkgen::Message message;
      message.subject = "Subject " + std::to_string(i % 97);
      const std::string text = qwkgen::TextBlocks(lines);
      index += qwkgen::ConvertedIndexRecord(static_cast<std::uint32_t>(messages.size()), c);
      // The block count given is the text's 128-byte blocks plus one for the header block itself.
      messages += qwkgen::HeaderBytes(message, c, i + 1, static_cast<int>(text.size() / 128) + 1) + text;
    }
    program.ConferenceTable[c] = {"Bench", kEach, 0};
    program.ConferenceTable[c].listed = true;
    WriteFile(dir / IndexFileName(program, c), index);
  }
  WriteFile(dir / "MESSAGES.DAT", messages);
  bench.counters["MB"] = static_cast<double>(messages.size()) / 1e6;

  // The word is searched in small letters while the messages hold it in capitals, so every hit
  // needs case folding; the empty fields keep text, subject and names all on.
  const SearchRequest request{"quillpost", SearchPlace::kAllConferences, 0, {}};
  for (auto _ : bench) {
    SearchResult result = SearchMessages(program, "BENCH", request);
    if (result.hits.size() != kConferences * kEach / 1000) bench.SkipWithError("wrong number of hits");
    // Keeps the hits alive so the search is not optimised away.
    benchmark::DoNotOptimize(result.hits.data());
  }
}
BENCHMARK(BM_SearchWholePacket)->Unit(benchmark::kMillisecond);

}  // namespace
