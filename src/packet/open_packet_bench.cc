// The in-process work of opening a packet for the first time: reading the
// control file, scanning the indexes, converting the door's indexes with
// their flag files, and rebuilding the reply index. The packet is generated
// once per run of a benchmark; the door-form indexes are put back before
// every iteration, outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "platform/dos_files.h"
#include "qwkgen/packet_writer.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMessagesEach = 400;
constexpr int kReplies = 40;

// The index files as the door wrote them, by name.
std::map<std::string, std::string> DoorIndexes(const TempDir& dir) {
  std::map<std::string, std::string> indexes;
  for (const DosFileEntry& file : FindFiles(dir.dir() + "*.NDX")) indexes[file.name] = ReadFile(dir / file.name);
  return indexes;
}

void RestoreDoorForm(const TempDir& dir, const std::map<std::string, std::string>& indexes) {
  for (const auto& [name, bytes] : indexes) WriteFile(dir / name, bytes);
  DeleteFiles(dir.dir() + "*.RD");
  DeleteFiles(dir.dir() + "REPLY.NDX");
}

void WriteReplies(const TempDir& dir, const std::string& bbs_id) {
  std::vector<qwkgen::Reply> replies;
  for (int i = 0; i < kReplies; ++i) {
    qwkgen::Message message;
    message.lines = std::vector<std::string>(1 + i % 12, "A line of a reply the user wrote to the board.");
    replies.push_back({i % 20, message});
  }
  WriteFile(dir / (bbs_id + ".MSG"), qwkgen::ReplyFileBytes(bbs_id, replies));
}

void OpenPacket(Program& program) {
  ReadControlFile(program);
  ScanIndexes(program);
  IndexConversion conversion(program);
  conversion.Prepare();
  for (int n = 0; n < program.ConferenceLimit - 2; ++n) {
    if (program.ConferenceTable[n].message_count > 0) conversion.ConvertConference(n);
  }
  conversion.ConvertPersonal(nullptr);
  ReplyIndexBuild(program, program.BbsId);
}

void BM_OpenPacket(benchmark::State& state) {
  const int conferences = static_cast<int>(state.range(0));
  TempDir dir;
  const qwkgen::PacketSpec contents = qwkgen::SimplePacket(conferences, kMessagesEach);
  qwkgen::WriteUnpacked(contents, dir.path().string());
  WriteReplies(dir, contents.bbs_id);
  const std::map<std::string, std::string> indexes = DoorIndexes(dir);

  CurrentDirGuard guard;
  fs::current_path(dir.path());
  TestRig rig;
  AllocateConferenceTable(rig.program);

  for (auto _ : state) {
    state.PauseTiming();
    RestoreDoorForm(dir, indexes);
    state.ResumeTiming();
    OpenPacket(rig.program);
  }
  state.counters["messages"] = static_cast<double>(conferences) * kMessagesEach;
  state.counters["replies"] = rig.program.ConferenceTable[kRepliesSlot].message_count;
}

BENCHMARK(BM_OpenPacket)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
