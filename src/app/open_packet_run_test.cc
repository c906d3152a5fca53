// Whole runs, in-process, that open a generated packet from start to end:
// the packet list, unpacking with the real zip and arc archivers, the
// message count screen with the conversion of the door's indexes, the main
// menu, the goodbye screen, and what the end of the run leaves of the work
// directory; and the packets that cannot be opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_entry.h"
#include "core/config.h"
#include "exec/command_runner.h"
#include "qwkgen/packet_writer.h"
#include "testing/recording_terminal.h"
#include "testing/screen_asserts.h"
#include "testing/test_support.h"
#include "testing/whole_run.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

constexpr char kCountTitle[] = " Message Count ";
constexpr char kCheckMark[] = "\xFB";
constexpr char kMainMenuStatus[] = "Use cursor keys, or B, E, F, M, N, S, or U";
constexpr char kGoodbyeText[] = "Thanks for calling the Demo BBS";
constexpr int kBlockSize = 128;

// The inside of the message count window starts at screen column 6, row 5.
constexpr int kCountLeft = 5;
constexpr int kCountTop = 4;

qwkgen::Message To(const std::string& to, const std::string& subject) {
  qwkgen::Message message;
  message.to = to;
  message.subject = subject;
  message.lines = {"About " + subject + ".", "Second line."};
  return message;
}

// Two conferences with a gap between them (1 and 2 pass through the count
// screen empty), personal mail in both, a bulletin, new files, news and a
// goodbye screen that waits for a key.
qwkgen::PacketSpec CountedPacket() {
  qwkgen::PacketSpec contents;
  contents.user = "TEST USER";
  contents.conferences = {
      {0, "Main Board", {To("ALL", "Welcome"), To("TEST USER", "Your account"), To("ALL", "Rules")}},
      {3, "Tech Talk",
       {To("ALL", "Modems"), To("ALL", "Drives"), To("TEST USER", "Your question"), To("ALL", "Cards")}},
  };
  contents.bulletins = {{0, 1, "The first bulletin.\r\n"}};
  contents.new_files = "QWKTOOLS.ZIP  Tools for mail packets\r\n";
  contents.news_file = "NEWS";
  contents.news_text = "News of the board.\r\n";
  contents.goodbye_file = "GOODBYE";
  contents.goodbye_text = std::string(kGoodbyeText) + "\r\n";
  return contents;
}

// A converted index as the door's block numbers say it must come out: one
// record of (block - 1) * 128 and the conference's low byte per message.
std::string ExpectedIndex(const std::vector<qwkgen::MessagePlace>& places,
                          const std::function<bool(std::size_t)>& listed) {
  std::string index;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (!listed(i)) continue;
    const auto offset = static_cast<std::uint32_t>((places[i].header_block - 1) * kBlockSize);
    index += qwkgen::ConvertedIndexRecord(offset, places[i].conference);
  }
  return index;
}

std::map<std::string, std::string> FilesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path().string());
  }
  return files;
}

// A recording terminal that also keeps the message count screen and the
// work directory's files as they stood while that screen waited for its
// key: the moment after the conversion and before the reader changes any
// flag.
class CountScreenTerminal : public RecordingTerminal {
 public:
  explicit CountScreenTerminal(std::string work_dir) : work_dir_(std::move(work_dir)) {}

  std::optional<PcKey> ReadKey() override {
    if (!count_screen && ScreenText().find(kCountTitle) != std::string::npos) {
      count_screen = Screen();
      work_files_at_count = FilesOf(work_dir_);
    }
    return RecordingTerminal::ReadKey();
  }

  std::optional<Console> count_screen;
  std::map<std::string, std::string> work_files_at_count;

 private:
  std::string work_dir_;
};

// A whole run whose packet directory gets the packets, on a terminal that
// keeps the message count screen (in place of the rig's own).
class OpenPacketRunTest : public testing::Test, public WholeRun {
 protected:
  OpenPacketRunTest() : terminal(WorkDir()) {}

  int Run(const std::vector<std::string>& args) { return RunWith(terminal, args); }
  bool InDirectory(const std::string& dir) const { return fs::equivalent(fs::current_path(), dir); }

  bool SawTogether(const std::string& first, const std::string& second) const {
    for (const std::string& text : terminal.texts_at_keys) {
      if (text.find(first) != std::string::npos && text.find(second) != std::string::npos) return true;
    }
    return false;
  }

  CountScreenTerminal terminal;
};

// ---------------------------------------------------------------------------
// A packet opened from the list and read to the end of the run.

enum class WorkAfterwards {
  kRemoved,          // erased, and the directory itself removed
  kEmptied,          // erased, the directory left in place
  kKeptWithPacket,   // nothing erased: the packet's files are still there
};

struct OpenCase {
  const char* name;
  qwkgen::ArchiveMethod method;
  long registration;  // the door's registration number; 25000 is TomCat!'s
  bool pointer_file;  // a MarkMail pointer file "DEMO.PNT" comes with the packet
  const char* door;
  std::vector<std::string> args;
  int wipe_work;  // the configuration's WipeWork
  WorkAfterwards work_afterwards;
  bool ends_in_work_dir;
};

class OpenPacketCases : public OpenPacketRunTest, public testing::WithParamInterface<OpenCase> {
 protected:
  bool UsesWorkAsIs() const { return GetParam().args == std::vector<std::string>{"-P"}; }

  // With switch P the work directory already holds the unpacked packet and
  // the packet file is not an archive at all: opening it would end the run.
  void PreparePacket(const qwkgen::PacketSpec& contents) {
    const OpenCase& c = GetParam();
    if (UsesWorkAsIs()) {
      WriteFile(PacketDir() + "DEMO.QWK", "not an archive: never unpacked with switch P");
      qwkgen::WriteUnpacked(contents, WorkDir());
      return;
    }
    if (!c.pointer_file) {
      ASSERT_TRUE(WriteMailPacket(contents, "DEMO", c.method));
      return;
    }
    TempDir scratch;
    std::vector<std::string> names = qwkgen::WriteUnpacked(contents, scratch.path().string());
    WriteFile(scratch / "DEMO.PNT", std::string(8, '\0'));
    names.push_back("DEMO.PNT");
    ASSERT_TRUE(qwkgen::PackFiles(scratch.path().string(), names, PacketDir() + "DEMO.QWK", c.method));
  }

  void ScriptTheRun() {
    terminal.Key(key::kF10);                          // start screen
    if (!UsesWorkAsIs()) terminal.Key(key::kEnter);   // packet list: the only packet
    terminal.Key(' ');                                // message count screen
    terminal.Key(key::kEsc);                          // reader: to the conference list
    terminal.Key(key::kEsc);                          // conference list: to the main menu
    terminal.Type("E");                               // main menu: Exit & save replies
    terminal.Key(key::kEnter);                        // goodbye screen
    if (!UsesWorkAsIs()) terminal.Key(key::kEsc);     // packet list: end the run
  }

  std::string CountAt(int x, int y, int length) const {
    return TextAt(*terminal.count_screen, kCountLeft + x, kCountTop + y, length);
  }
};

TEST_P(OpenPacketCases, CountsConvertsReadsAndLeavesTheWorkDirectoryAsTheSettingsSay) {
  const OpenCase& c = GetParam();
  qwkgen::PacketSpec contents = CountedPacket();
  contents.registration = c.registration;
  PreparePacket(contents);
  stored.WipeWork = c.wipe_work;
  ScriptTheRun();

  EXPECT_EQ(Run(c.args), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);

  // The message count screen, as it waited for its key: the last
  // conference of the loop with its count, the running total over both
  // conferences, the personal messages and the three marks.
  ASSERT_TRUE(terminal.count_screen.has_value()) << "no message count screen";
  EXPECT_EQ(CountAt(5, 2, 10), "     Door:");
  EXPECT_EQ(CountAt(16, 2, static_cast<int>(std::string(c.door).size()) + 1), std::string(c.door) + " ");
  EXPECT_EQ(CountAt(22, 8, 3), "  3");
  EXPECT_EQ(CountAt(22, 10, 10), "Tech Talk ");
  EXPECT_EQ(CountAt(22, 12, 3), "  4");
  EXPECT_EQ(CountAt(29, 12, 3), "  7");
  EXPECT_EQ(CountAt(22, 14, 3), "  2");
  EXPECT_EQ(CountAt(22, 4, 1), kCheckMark);
  EXPECT_EQ(CountAt(22, 5, 1), kCheckMark);
  EXPECT_EQ(CountAt(22, 6, 1), kCheckMark);
  EXPECT_EQ(CountAt(2, 16, 24), "        Press <ANY> key ");

  // Meanwhile the door's block numbers became byte offsets; every
  // conference reads as all unread (no flag file yet, or one of zeros), and
  // Personal's flag file marks the count screen as gone through. Indexes
  // the reader kept in memory are taken as the run saved them into the
  // mail packet.
  std::vector<qwkgen::MessagePlace> places;
  qwkgen::MessagesFile(contents, &places);
  ASSERT_EQ(places.size(), 7u);
  std::map<std::string, std::string> files = terminal.work_files_at_count;
  for (const char* name : {"000.NDX", "003.NDX", "PERSONAL.NDX"}) {
    if (!files.count(name) && !UsesWorkAsIs()) files[name] = Unpacked(PacketDir() + "DEMO.QWK", name);
  }
  ASSERT_TRUE(files.count("000.NDX") && files.count("003.NDX") && files.count("PERSONAL.NDX"));
  EXPECT_EQ(files.at("000.NDX").substr(0, 5), qwkgen::ConvertedIndexRecord(kBlockSize, 0));
  EXPECT_EQ(files.at("000.NDX"), ExpectedIndex(places, [&](std::size_t i) { return places[i].conference == 0; }));
  EXPECT_EQ(files.at("003.NDX"), ExpectedIndex(places, [&](std::size_t i) { return places[i].conference == 3; }));
  EXPECT_EQ(files.at("PERSONAL.NDX"), ExpectedIndex(places, [&](std::size_t i) { return i == 1 || i == 5; }));
  EXPECT_EQ(files.count("000.RD") ? files.at("000.RD") : std::string(3, '\0'), std::string(3, '\0'));
  EXPECT_EQ(files.count("003.RD") ? files.at("003.RD") : std::string(4, '\0'), std::string(4, '\0'));
  EXPECT_EQ(files.count("PERSONAL.RD") ? files.at("PERSONAL.RD") : "missing", std::string(2, '\0'));

  // The place is kept in the mail packet: the index and an all-unread flag
  // file of a conference the run never entered too.
  if (!UsesWorkAsIs()) {
    EXPECT_EQ(Unpacked(PacketDir() + "DEMO.QWK", "003.NDX"), files.at("003.NDX"));
    EXPECT_EQ(Unpacked(PacketDir() + "DEMO.QWK", "003.RD"), std::string(4, '\0'));
  }

  // The main menu, then the board's goodbye screen waiting for its key.
  EXPECT_TRUE(terminal.SawText(kMainMenuStatus));
  EXPECT_TRUE(SawTogether(kGoodbyeText, "<Press ANY key>"));
  EXPECT_EQ(terminal.SawText("Mail Packets"), !UsesWorkAsIs());

  switch (c.work_afterwards) {
    case WorkAfterwards::kRemoved:
      EXPECT_FALSE(fs::exists(WorkDir()));
      break;
    case WorkAfterwards::kEmptied:
      ASSERT_TRUE(fs::is_directory(WorkDir()));
      EXPECT_TRUE(FilesOf(WorkDir()).empty()) << FilesOf(WorkDir()).begin()->first << " was left";
      break;
    case WorkAfterwards::kKeptWithPacket:
      EXPECT_TRUE(fs::exists(InWork("CONTROL.DAT")));
      // The end of a packet deletes the message file (the mail packet
      // keeps it); switch P ends before that.
      EXPECT_EQ(fs::exists(InWork("MESSAGES.DAT")), UsesWorkAsIs());
      EXPECT_TRUE(fs::exists(InWork("BLT-0.1")));
      EXPECT_EQ(ReadFile(InWork("003.NDX")), files.at("003.NDX"));
      break;
  }
  EXPECT_TRUE(InDirectory(c.ends_in_work_dir ? WorkDir() : StartDir()));
}

INSTANTIATE_TEST_SUITE_P(
    WholeRuns, OpenPacketCases,
    testing::Values(
        OpenCase{"zip_wiped", qwkgen::ArchiveMethod::kZip, 0, false, "QMail", {}, 1, WorkAfterwards::kRemoved, false},
        OpenCase{"arc_wiped", qwkgen::ArchiveMethod::kArc, 25000, false, "TomCat!", {}, 1, WorkAfterwards::kRemoved,
                 false},
        OpenCase{"zip_erased_without_wiping", qwkgen::ArchiveMethod::kZip, 0, false, "QMail", {}, 0,
                 WorkAfterwards::kEmptied, false},
        OpenCase{"zip_switch_e_keeps_work", qwkgen::ArchiveMethod::kZip, 0, false, "QMail", {"-e"}, 1,
                 WorkAfterwards::kKeptWithPacket, true},
        OpenCase{"arc_switch_e_keeps_work", qwkgen::ArchiveMethod::kArc, 0, true, "MarkMail", {"-e"}, 0,
                 WorkAfterwards::kKeptWithPacket, true},
        OpenCase{"switch_P_uses_work_as_is", qwkgen::ArchiveMethod::kZip, 0, false, "QMail", {"-P"}, 1,
                 WorkAfterwards::kKeptWithPacket, false}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// A board's packet may hold symbolic links (zip -y stores them, unzip
// restores them). Reading the personal messages, where the reader starts,
// writes their thread file "PERSONAL.THD": a link of that name must not
// carry the write out of the work directory.
TEST_F(OpenPacketRunTest, LinksInAPacketNeverCarryAWriteOutOfTheWorkDirectory) {
  TempDir scratch;
  std::string names;
  for (const std::string& name : qwkgen::WriteUnpacked(CountedPacket(), scratch.path().string())) {
    names += " " + ShellQuote(name);
  }
  const std::string victim = root / "VICTIM.TXT";
  WriteFile(victim, "the user's own file");
  fs::create_symlink(victim, scratch / "PERSONAL.THD");
  const std::string pack = "cd " + ShellQuote(scratch.path().string()) + " && zip -q -y " +
                           ShellQuote(PacketDir() + "DEMO.QWK") + names + " PERSONAL.THD";
  ASSERT_EQ(system.RunShell(pack), 0);
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ').Key(key::kEsc).Key(key::kEsc);
  terminal.Type("E").Key(key::kEnter).Key(key::kEsc);

  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(terminal.SawText("Your account")) << "the personal messages were not read";
  EXPECT_EQ(ReadFile(victim), "the user's own file");
}

// ---------------------------------------------------------------------------
// Packets that cannot be opened.

// Flips a byte in the middle of an entry's compressed data, so that the
// archiver extracts the entries before it and then fails on this one.
void DamageZipEntry(const std::string& archive, const std::string& entry) {
  const std::string local_header("PK\x03\x04", 4);
  std::string bytes = ReadFile(archive);
  auto word = [&bytes](std::size_t at) -> std::size_t {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
  };
  for (std::size_t at = bytes.find(local_header); at != std::string::npos; at = bytes.find(local_header, at + 4)) {
    const std::size_t name_length = word(at + 26);
    const std::size_t data = at + 30 + name_length + word(at + 28);
    const std::size_t compressed = word(at + 18) | word(at + 20) << 16;
    if (bytes.compare(at + 30, name_length, entry) != 0) continue;
    ASSERT_GT(compressed, 0u);
    bytes[data + compressed / 2] ^= 0x5A;
    WriteFile(archive, bytes);
    return;
  }
  FAIL() << entry << " is not in " << archive;
}

struct BrokenCase {
  const char* name;
  std::function<void(const std::string& packet_dir)> make_packet;  // writes DEMO.QWK
  int code;
  const char* warning;
  bool work_kept;
  const char* left_in_work;  // a file the failed unpacking leaves, or nullptr
};

class BrokenPacketCases : public OpenPacketRunTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenPacketCases, EndTheRunWithTheirCodeAndMessage) {
  const BrokenCase& c = GetParam();
  c.make_packet(PacketDir());
  terminal.Key(key::kF10).Key(key::kEnter).Key(key::kEnter);  // start, packet list, the warning

  EXPECT_EQ(Run({}), c.code);

  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_FALSE(terminal.count_screen.has_value());
  EXPECT_TRUE(SawTogether("WARNING", c.warning)) << "no WARNING box with \"" << c.warning << "\"";
  if (c.work_kept) {
    EXPECT_TRUE(fs::is_directory(WorkDir()));
    EXPECT_TRUE(InDirectory(WorkDir()));
  } else {
    EXPECT_FALSE(fs::exists(WorkDir()));
    EXPECT_TRUE(InDirectory(StartDir()));
  }
  if (c.left_in_work != nullptr) {
    EXPECT_TRUE(fs::exists(InWork(c.left_in_work))) << c.left_in_work;
  }
}

void WriteNonArchive(const std::string& packet_dir) {
  WriteFile(packet_dir + "DEMO.QWK", "Rar!\x1A\x07 neither ARC nor ZIP");
}
void WriteGarbageAfterArcMark(const std::string& packet_dir) {
  WriteFile(packet_dir + "DEMO.QWK", "\x1A and nothing an ARC archiver could use");
}
void WriteGarbageAfterPk(const std::string& packet_dir) {
  WriteFile(packet_dir + "DEMO.QWK", "PK\x03\x04 and nothing an unzipper could use");
}
void WriteDamagedZip(const std::string& packet_dir) {
  ASSERT_TRUE(qwkgen::WritePacket(CountedPacket(), packet_dir, "DEMO", qwkgen::ArchiveMethod::kZip));
  DamageZipEntry(packet_dir + "DEMO.QWK", "MESSAGES.DAT");
}
void WriteZipWithoutControlFile(const std::string& packet_dir) {
  TempDir scratch;
  std::vector<std::string> names = qwkgen::WriteUnpacked(CountedPacket(), scratch.path().string());
  std::erase(names, "CONTROL.DAT");
  ASSERT_TRUE(qwkgen::PackFiles(scratch.path().string(), names, packet_dir + "DEMO.QWK", qwkgen::ArchiveMethod::kZip));
}

INSTANTIATE_TEST_SUITE_P(
    WholeRuns, BrokenPacketCases,
    testing::Values(BrokenCase{"neither_arc_nor_zip", WriteNonArchive, 9, "Unknown archiving method.", true, nullptr},
                    // ARC's failure status ends the run as a packet that cannot be
                    // unpacked, with the work directory kept.
                    BrokenCase{"arc_the_archiver_rejects", WriteGarbageAfterArcMark, 8,
                               "Unable to Archive/Unarchive the file.", true, nullptr},
                    BrokenCase{"zip_the_unzipper_rejects", WriteGarbageAfterPk, 7, "Not a ZIP File", true, nullptr},
                    BrokenCase{"zip_with_damaged_messages", WriteDamagedZip, 7, "Error in ZIP File", true,
                               "CONTROL.DAT"},
                    BrokenCase{"zip_without_control_file", WriteZipWithoutControlFile, 2,
                               "Could not find the file CONTROL.DAT.", false, nullptr}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
