// The in-process work of opening a packet for the first time: reading the
// control file, scanning the indexes, converting the door's indexes with
// their flag files, and rebuilding the reply index. The packet is generated
// once per run of a benchmark; the door-form indexes are put back before
// every iteration, outside the timing. The same after unpacking the packet
// from its archive, as the packet loop opens it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "packet/conference_table.h"
#include "packet/control_file.h"
#include "packet/indexes.h"
#include "packet/work_dir.h"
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
  DeleteFiles(dir.dir() + "PERSONAL.NDX");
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
  for (const int n : ConferenceRows(program)) {
    if (program.ConferenceTable[n].message_count > 0) conversion.ConvertConference(n);
  }
  conversion.ConvertPersonal(nullptr);
  ReplyIndexBuild(program, program.BbsId);
}

// Opens a packet again and again from its door form, timing the opening.
void OpenRepeatedly(benchmark::State& state, const qwkgen::PacketSpec& contents) {
  TempDir dir;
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
  double messages = 0;
  for (const qwkgen::Conference& conference : contents.conferences) messages += conference.messages.size();
  state.counters["messages"] = messages;
  state.counters["replies"] = rig.program.ConferenceTable[kRepliesSlot].message_count;
}

void BM_OpenPacket(benchmark::State& state) {
  OpenRepeatedly(state, qwkgen::SimplePacket(static_cast<int>(state.range(0)), kMessagesEach));
}
BENCHMARK(BM_OpenPacket)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A packet as a board of today sends it: 40,000 messages in conferences
// numbered sparsely up to 65000, one of them (4001) holding 10,000; no
// PERSONAL.NDX, so the message file is walked for the personal messages.
void BM_OpenTodaysPacket(benchmark::State& state) {
  std::vector<int> numbers;
  for (int i = 1; i < 30; ++i) numbers.push_back(i * 2241);  // up to 64,989
  qwkgen::PacketSpec contents = qwkgen::SparsePacket(numbers, 1000);
  contents.personal_index = false;
  qwkgen::Conference big{4001, "The big one of today's board", {}};
  for (int m = 0; m < 10000; ++m) {
    qwkgen::Message message;
    message.subject = "Topic " + std::to_string(m % 97);
    message.lines = {"Text of message " + std::to_string(m + 1), "A second line."};
    big.messages.push_back(message);
  }
  contents.conferences.push_back(std::move(big));
  OpenRepeatedly(state, contents);
}
BENCHMARK(BM_OpenTodaysPacket)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening a ZIP mail packet as the packet loop does it: unpacking it into
// the empty work directory, then the opening above. The packet is packed
// with zip once per benchmark; the work directory is emptied before every
// iteration, outside the timing. The "Configured" variants name an extract
// command of the user's own (the default's options in another order), so
// they time the external archiver; the "Default" ones the default setting.
constexpr const char* kDefaultExtract = "unzip -o -j -qq";
constexpr const char* kUsersOwnExtract = "unzip -qq -o -j";

void EmptyDirectory(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
}

enum class AfterUnpacking { kOpen, kNothing };

void UnpackAndOpenRepeatedly(benchmark::State& state, const qwkgen::PacketSpec& contents, const char* extract,
                             AfterUnpacking after = AfterUnpacking::kOpen) {
  TempDir root;
  const fs::path packets = root.path() / "packets";
  const fs::path work = root.path() / "WORK";
  fs::create_directory(packets);
  fs::create_directory(work);
  if (!qwkgen::WritePacket(contents, packets.string(), "BENCH", qwkgen::ArchiveMethod::kZip)) {
    state.SkipWithError("zip could not pack the packet");
    return;
  }

  CurrentDirGuard guard;
  fs::current_path(work);
  TestRig rig;
  Program& program = rig.program;
  program.WorkDir = work.string();
  program.config.PacketDir = packets.string() + "/";
  program.config.ZipExtract = extract;
  PacketEntry entry;
  entry.name = "BENCH";
  entry.file_name = "BENCH.QWK";
  program.PacketList.push_back(entry);
  AllocateConferenceTable(program);

  for (auto _ : state) {
    state.PauseTiming();
    EmptyDirectory(work);
    state.ResumeTiming();
    EndRunIfAskedFor(program, UnpackPacket(program, 0));
    if (after == AfterUnpacking::kOpen) OpenPacket(program);
  }
  if (after == AfterUnpacking::kOpen) {
    double messages = 0;
    for (const int n : ConferenceRows(program)) messages += program.ConferenceTable[n].message_count;
    state.counters["messages"] = messages;
  }
  state.counters["packet_kb"] = static_cast<double>(fs::file_size(packets / "BENCH.QWK")) / 1024;
}

void BM_UnpackAndOpenPacket_Default(benchmark::State& state) {
  UnpackAndOpenRepeatedly(state, qwkgen::SimplePacket(static_cast<int>(state.range(0)), kMessagesEach),
                          kDefaultExtract);
}
BENCHMARK(BM_UnpackAndOpenPacket_Default)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackAndOpenPacket_Configured(benchmark::State& state) {
  UnpackAndOpenRepeatedly(state, qwkgen::SimplePacket(static_cast<int>(state.range(0)), kMessagesEach),
                          kUsersOwnExtract);
}
BENCHMARK(BM_UnpackAndOpenPacket_Configured)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Many small conferences: the archive's member count grows, not its size.
void BM_UnpackAndOpenManyConferences_Default(benchmark::State& state) {
  UnpackAndOpenRepeatedly(state, qwkgen::SimplePacket(300, 10), kDefaultExtract);
}
BENCHMARK(BM_UnpackAndOpenManyConferences_Default)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackAndOpenManyConferences_Configured(benchmark::State& state) {
  UnpackAndOpenRepeatedly(state, qwkgen::SimplePacket(300, 10), kUsersOwnExtract);
}
BENCHMARK(BM_UnpackAndOpenManyConferences_Configured)->Unit(benchmark::kMillisecond)->UseRealTime();

// One conference of 10,000 messages and no PERSONAL.NDX: the message file
// is walked for the user's messages.
void BM_UnpackAndOpenOneBigConference_Default(benchmark::State& state) {
  qwkgen::PacketSpec contents = qwkgen::SimplePacket(1, 10000);
  contents.personal_index = false;
  UnpackAndOpenRepeatedly(state, contents, kDefaultExtract);
}
BENCHMARK(BM_UnpackAndOpenOneBigConference_Default)->Unit(benchmark::kMillisecond)->UseRealTime();

// The unpacking alone, for 300 conferences of 10 (many small members).
void BM_UnpackOnlyManyConferences_Default(benchmark::State& state) {
  UnpackAndOpenRepeatedly(state, qwkgen::SimplePacket(300, 10), kDefaultExtract, AfterUnpacking::kNothing);
}
BENCHMARK(BM_UnpackOnlyManyConferences_Default)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackOnlyManyConferences_Configured(benchmark::State& state) {
  UnpackAndOpenRepeatedly(state, qwkgen::SimplePacket(300, 10), kUsersOwnExtract, AfterUnpacking::kNothing);
}
BENCHMARK(BM_UnpackOnlyManyConferences_Configured)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
