// The archive writing of leaving a packet, in-process against the zip
// command the default configuration names, on the same files: a reply
// packet of 50 replies made anew, and a 100-conference mail packet
// (packed by zip) brought up to date with its indexes, flag files and
// bookmark. The archives are put back before every iteration, outside
// the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exec/command_runner.h"
#include "packet/zip_writer.h"
#include "platform/system.h"
#include "qwkgen/packet_writer.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

enum class Writer { kInProcess, kZipCommand };

// Both paths get the same archive and file list. The command is the default add command, with
// every path shell-quoted. AddRepeatedly counts any nonzero result from either path as a failure.
int AddWith(Writer writer, const System& system, const std::string& archive, const std::vector<std::string>& files) {
  if (writer == Writer::kInProcess) return AddFilesToZip(archive, files).code;
  std::string command = "zip -j -q " + ShellQuote(archive);
  for (const std::string& file : files) command += " " + ShellQuote(file);
  return system.RunShell(command);
}

void AddRepeatedly(benchmark::State& state, Writer writer, const std::string& original,
                   const std::vector<std::string>& files, const std::string& archive) {
  System system;
  // The archive is removed first because copy_file without options throws when the target exists.
  // With an empty `original` the archive is made anew on each iteration; otherwise the packed
  // original is copied back. Both steps run with timing paused, so only the adding is measured.
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(archive);
    if (!original.empty()) fs::copy_file(original, archive);
    state.ResumeTiming();
    if (AddWith(writer, system, archive, files) != 0) state.SkipWithError("adding failed");
  }
  // Taken from the archive the last iteration left, so the two writers can be compared by size as
  // well as by time.
  state.counters["archive_kb"] = static_cast<double>(fs::file_size(archive)) / 1024;
}

void ReplyPacket(benchmark::State& state, Writer writer) {
  TempDir dir;
  std::vector<qwkgen::Reply> replies;
  // Gives replies of 5 to 34 lines, cycling every 30 replies; reply 37, for example, gets 5 + 7 =
  // 12 lines.
  for (int i = 0; i < 50; ++i) {
    qwkgen::Message message;
    message.lines = std::vector<std::string>(5 + i % 30, "A line of a reply the user wrote to the board.");
    replies.push_back({i % 20, message});
  }
  WriteFile(dir / "BENCH.MSG", qwkgen::ReplyFileBytes("BENCH", replies));
  AddRepeatedly(state, writer, "", {dir / "BENCH.MSG"}, dir / "BENCH.REP");
}

// Real time rather than CPU time, because the zip command does its work in a child process, which
// the benchmark thread's CPU time would not count.
void BM_WriteReplyPacket_InProcess(benchmark::State& state) { ReplyPacket(state, Writer::kInProcess); }
BENCHMARK(BM_WriteReplyPacket_InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_WriteReplyPacket_ZipCommand(benchmark::State& state) { ReplyPacket(state, Writer::kZipCommand); }
BENCHMARK(BM_WriteReplyPacket_ZipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void MailPacketUpdate(benchmark::State& state, Writer writer) {
  TempDir dir;
  const qwkgen::PacketSpec contents = qwkgen::SimplePacket(100, 400);
  // The original is packed by the zip command, so the in-process writer copies members written by
  // another packer.
  if (!qwkgen::WritePacket(contents, dir.path().string(), "ORIGINAL", qwkgen::ArchiveMethod::kZip)) {
    state.SkipWithError("zip could not pack the packet");
    return;
  }
  const fs::path work = dir.path() / "work";
  std::vector<std::string> files;
  // Only the indexes among the unpacked files are added again.
  for (const std::string& name : qwkgen::WriteUnpacked(contents, work.string())) {
    if (name.ends_with(".NDX")) files.push_back((work / name).string());
  }
  // One 400-byte flag file per conference, named 0.RD through 99.RD.
  for (int conference = 0; conference < 100; ++conference) {
    const std::string flags = (work / (std::to_string(conference) + ".RD")).string();
    WriteFile(flags, std::string(400, '\x01'));
    files.push_back(flags);
  }
  WriteFile((work / "BOOKMARK").string(), std::string(8, '\0'));
  files.push_back((work / "BOOKMARK").string());
  AddRepeatedly(state, writer, dir / "ORIGINAL.QWK", files, dir / "BENCH.QWK");
}

void BM_UpdateMailPacket_InProcess(benchmark::State& state) { MailPacketUpdate(state, Writer::kInProcess); }
BENCHMARK(BM_UpdateMailPacket_InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_UpdateMailPacket_ZipCommand(benchmark::State& state) { MailPacketUpdate(state, Writer::kZipCommand); }
BENCHMARK(BM_UpdateMailPacket_ZipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
