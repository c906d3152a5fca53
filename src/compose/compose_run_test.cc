// Whole runs that write mail through the real key paths with a scripted
// editor (a shell script given as EditorCommand): a reply and a new
// message from the reader, then the Replies conference, where K kills a
// reply and R edits one again. The editor copies the quote file into its
// text, so the message's code page 437 characters travel to it as UTF-8
// and come back into the reply file as code page 437.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/program_entry.h"
#include "external/default_config.h"
#include "qwkgen/packet_writer.h"
#include "testing/recording_terminal.h"
#include "testing/test_support.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

std::string Padded(std::string text, std::size_t width = 25) {
  text.resize(width, ' ');
  return text;
}

class ComposeRunTest : public testing::Test {
 protected:
  ComposeRunTest() {
    fs::create_directories(root.path() / "prog");
    fs::create_directories(root.path() / "start");
    fs::current_path(root.path() / "start");
    system.SetEnv("QPRDR", ProgDir());
    std::tm when{};
    when.tm_year = 94;
    when.tm_mon = 5;
    when.tm_mday = 15;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    system.FixClock(std::mktime(&when));
    system.SetEnv("LANG", "C.UTF-8");
    system.UnsetEnv("LC_ALL");
    system.UnsetEnv("LC_CTYPE");
    stored = MakeDefaultConfig(system, ProgDir());
    stored.SoundOn = 0;
    stored.QuoteToEditor = "Y";
    stored.QuoteStyle = 2;
    stored.HeaderFormWhen = 0;
    stored.TaglineOn = 1;
    stored.AutoTagline = 0;
    stored.TaglineTable = {"Tag line"};
    stored.TaglineCount = 1;
    stored.CurrentTagline = 1;
    std::string failed_dir;
    if (!CreateConfiguredDirectories(stored, failed_dir)) ADD_FAILURE() << "cannot create " << failed_dir;

    // The editor: the quote (when there is one) and then the prepared text
    // go into the message file; what it was given is noted.
    std::string script = root / "editor.sh";
    WriteFile(script,
              "#!/bin/sh\n"
              "echo \"$@\" >> '" + (root / "args") + "'\n"
              "[ -n \"$2\" ] && [ -f \"$2\" ] && cat \"$2\" >> \"$1\"\n"
              "cat '" + (root / "text") + "' >> \"$1\"\n");
    chmod(script.c_str(), 0755);
    stored.EditorCommand = script;
    WriteFile(root / "text", "My answer.\n");
  }

  std::string ProgDir() const { return root.dir() + "prog/"; }
  std::string InWork(const std::string& name) const { return (root.path() / "start" / "WORK" / name).string(); }

  int Run(RecordingTerminal& terminal, const std::vector<std::string>& args) {
    WriteFile(ProgDir() + kConfigFileName, SerializeConfig(stored));
    return RunProgram(args, system, terminal);
  }

  // Message i of the reply file by its index entry: header and text.
  std::string Message(int i) {
    std::string index = ReadFile(InWork("REPLY.NDX"));
    std::uint32_t offset = 0;
    for (int b = 3; b >= 0; --b) offset = offset << 8 | static_cast<std::uint8_t>(index[i * 5 + b]);
    std::string file = ReadFile(InWork("DEMO.MSG"));
    long blocks = std::stol(file.substr(offset + 116, 6));
    return file.substr(offset, static_cast<std::size_t>(blocks) * 128);
  }

  TempDir root;
  CurrentDirGuard keep_directory;
  System system;
  ConfigRecord stored;
};

TEST_F(ComposeRunTest, ReplyNewMessageKillAndReEditThroughTheKeys) {
  qwkgen::PacketSpec packet;
  qwkgen::Message message;
  message.number = 7;
  message.from = "JOHN Q SMITH";
  message.subject = "Lunch";
  message.lines = {"caf\x82 \xAB \xDA\xC4\xBF"};  // café ½ and a box corner, line and corner
  packet.conferences = {{0, "Main Board", {message}}, {1, "Empty", {}}};
  ASSERT_TRUE(qwkgen::WritePacket(packet, stored.PacketDir, "DEMO", qwkgen::ArchiveMethod::kZip));

  RecordingTerminal terminal;
  terminal.Key(key::kF10).Key(key::kEnter).Key(' ');  // start screen, packet list, message count screen
  terminal.Type("R").Key(key::kF9);                   // reply: the form as filled in, then the editor
  terminal.Type("E").Key(key::kF9);                   // new message: To becomes ALL, the subject is missing
  terminal.Type("New topic").Key(key::kF9);
  terminal.Type("K");                                 // refused outside Replies; the note stays
  terminal.Type("Q");                                 // the list, on conference 0
  terminal.Key(key::kUp).Key(key::kEnter);            // Replies, all read: on the last, the message to ALL
  terminal.Type("R").Key(key::kF9);                   // edited again: saved anew, the old one killed
  terminal.Type("-");                                 // the reply to JOHN Q SMITH
  terminal.Type("K");                                 // killed
  terminal.Type("KK");                                // restored, killed again
  terminal.Type("Q");
  terminal.Key(key::kEsc);                            // the list: to the main menu
  terminal.Type("E");                                 // Exit & save replies
  terminal.Key(key::kEsc);                            // packet list: end of the run

  ASSERT_EQ(Run(terminal, {"-e"}), 0);
  EXPECT_EQ(terminal.PendingKeys(), 0u);
  EXPECT_TRUE(terminal.SawText("You can only kill replies"));
  EXPECT_TRUE(terminal.SawText("KILLED"));

  // The editor was given the message file and, for the reply, the quote.
  const std::string message_file = stored.MessageFileName;
  const std::string with_quote = message_file + " " + stored.QuoteFileName + "\n";
  EXPECT_EQ(ReadFile(root / "args"), with_quote + message_file + "\n" + with_quote);

  ASSERT_EQ(ReadFile(InWork("REPLY.RD")), "\xE1\xE1\xE1");
  ASSERT_EQ(ReadFile(InWork("REPLY.NDX")).size(), 15u);
  std::string reply = Message(0);
  EXPECT_EQ(reply.substr(0, 21), " 0      06-15-9412:00");
  EXPECT_EQ(reply.substr(21, 75), Padded("JOHN Q SMITH") + Padded("TEST USER") + Padded("Lunch"));
  EXPECT_EQ(reply.substr(96, 26), std::string(12, ' ') + "7       " + "2     ");
  EXPECT_EQ(static_cast<std::uint8_t>(reply[122]), 0xE2) << "killed in Replies";
  EXPECT_EQ(reply.substr(123, 5), std::string("\0 ", 2) + "   ");
  std::string text = "JQ>caf\x82 \xAB \xDA\xC4\xBF\xE3My answer.\xE3---\xE3 \xFE QP 1.38 \xFE Tag line\xE3";
  EXPECT_EQ(reply.substr(128), Padded(text, 128));

  std::string fresh = Message(1);
  EXPECT_EQ(fresh.substr(21, 75), Padded("ALL") + Padded("TEST USER") + Padded("New topic"));
  EXPECT_EQ(fresh.substr(108, 8), std::string(8, ' '));
  EXPECT_EQ(static_cast<std::uint8_t>(fresh[122]), 0xE2) << "replaced by the text edited again";

  // Edited again: the old text without its tag block, then the editor's.
  std::string again = Message(2);
  EXPECT_EQ(again.substr(21, 75), Padded("ALL") + Padded("TEST USER") + Padded("New topic"));
  EXPECT_EQ(static_cast<std::uint8_t>(again[122]), 0xE1);
  EXPECT_EQ(again.substr(128, 60), Padded("My answer.\xE3My answer.\xE3---\xE3 \xFE QP 1.38 \xFE Tag line\xE3", 60));
  EXPECT_FALSE(fs::exists(InWork(stored.MessageFileName)));
  EXPECT_FALSE(fs::exists(InWork(stored.QuoteFileName)));
  // The message answered carries the replied flag.
  EXPECT_EQ(ReadFile(InWork("000.RD")), "\x09");
}

}  // namespace
