// Whole runs that write mail through the real key paths with a scripted
// editor (a shell script given as EditorCommand): a reply and a new
// message from the reader, then the Replies conference, where R edits one
// again (the old one killed) and K kills and restores a reply; the reply
// packet built at the end of the packet holds what was not killed. The editor copies the quote file into its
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
#include "external/command_runner.h"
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

  // A file from a ZIP archive.
  std::string Unpacked(const std::string& archive, const std::string& name) {
    TempDir out;
    EXPECT_EQ(system.RunShell("unzip -qq -o " + ShellQuote(archive) + " -d " + ShellQuote(out.path().string())), 0);
    return fs::exists(out / name) ? ReadFile(out / name) : "missing";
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
  terminal.Type("K");                                 // restored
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

  // The reply packet holds the reply file without the killed reply: the
  // reply (killed and restored) and the new message as edited again.
  std::string file = Unpacked(stored.ReplyDir + "DEMO.REP", "DEMO.MSG");
  ASSERT_EQ(file.size(), 128u * 5) << file;
  EXPECT_EQ(file.substr(0, 128), Padded("DEMO", 128));
  std::string reply = file.substr(128, 256);
  EXPECT_EQ(reply.substr(0, 21), " 0      06-15-9412:00");
  EXPECT_EQ(reply.substr(21, 75), Padded("JOHN Q SMITH") + Padded("TEST USER") + Padded("Lunch"));
  EXPECT_EQ(reply.substr(96, 26), std::string(12, ' ') + "7       " + "2     ");
  EXPECT_EQ(static_cast<std::uint8_t>(reply[122]), 0xE1) << "killed and restored";
  EXPECT_EQ(reply.substr(123, 5), std::string("\0 ", 2) + "   ");
  std::string text = "JQ>caf\x82 \xAB \xDA\xC4\xBF\xE3My answer.\xE3---\xE3 \xFE QP 1.38 \xFE Tag line\xE3";
  EXPECT_EQ(reply.substr(128), Padded(text, 128));

  // Edited again: the old text without its tag block, then the editor's.
  std::string again = file.substr(384, 256);
  EXPECT_EQ(again.substr(21, 75), Padded("ALL") + Padded("TEST USER") + Padded("New topic"));
  EXPECT_EQ(again.substr(108, 8), std::string(8, ' '));
  EXPECT_EQ(static_cast<std::uint8_t>(again[122]), 0xE1);
  EXPECT_EQ(again.substr(128, 60), Padded("My answer.\xE3My answer.\xE3---\xE3 \xFE QP 1.38 \xFE Tag line\xE3", 60));
  EXPECT_FALSE(fs::exists(InWork(stored.MessageFileName)));
  EXPECT_FALSE(fs::exists(InWork(stored.QuoteFileName)));
  // The message answered carries the replied flag.
  EXPECT_EQ(ReadFile(InWork("000.RD")), "\x09");
}

}  // namespace
