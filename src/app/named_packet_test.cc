/*
 * Tests BringNamedPacket on files in a throwaway root that holds a packet folder and a downloads
 * folder. Each test writes files there and calls the function with the rig's configuration. It
 * then checks the returned name, the kept older copy and the problem line against what is on disk.
 * The cases are a plain copy, a packet already present, an older different packet of the same
 * name, and names or files that are refused.
 */
#include "app/named_packet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "packet/program.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;

namespace {

class NamedPacketTest : public ::testing::Test {
 protected:
  // PacketDir ends in '/' because InPackets builds paths by plain concatenation; both folders
  // exist before any test runs.
  NamedPacketTest() {
    fs::create_directories(root.path() / "packets");
    fs::create_directories(root.path() / "downloads");
    rig.program.config.PacketDir = root.dir() + "packets/";
  }
  std::string InPackets(const std::string& name) const { return root.dir() + "packets/" + name; }
  // Writes the bytes under downloads and returns the full path, ready to pass as the named packet.
  std::string Downloaded(const std::string& name, const std::string& bytes) const {
    const std::string path = root.dir() + "downloads/" + name;
    WriteFile(path, bytes);
    return path;
  }

  TempDir root;
  TestRig rig;
};

TEST_F(NamedPacketTest, APacketFromElsewhereIsCopiedAndTheUsersFileStays) {
  const std::string path = Downloaded("BOARD.QWK", "new packet");
  // Backdated by 48 hours, so a copy stamped with the time of copying would fail the date check
  // below.
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(48));
  const BroughtPacket brought = BringNamedPacket(rig.program.config, path);
  EXPECT_EQ(brought.problem, "");
  EXPECT_EQ(brought.file_name, "BOARD.QWK");
  EXPECT_EQ(brought.kept_older, "");
  EXPECT_EQ(ReadFile(InPackets("BOARD.QWK")), "new packet");
  EXPECT_EQ(ReadFile(path), "new packet");
  EXPECT_EQ(fs::last_write_time(InPackets("BOARD.QWK")), fs::last_write_time(path)) << "the packet's own date";
  // Nothing half-copied is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path() / "packets"), fs::directory_iterator()), 1);
}

TEST_F(NamedPacketTest, APacketAlreadyThereOrTheSameBytesIsNotCopiedAgain) {
  WriteFile(InPackets("board.qwk"), "same bytes");
  // The first path is the packet folder's own file. The second holds the same bytes under a name
  // differing only in case. Both must report the existing lower-case name.
  for (const std::string& path : {InPackets("board.qwk"), Downloaded("BOARD.QWK", "same bytes")}) {
    SCOPED_TRACE(path);
    const BroughtPacket brought = BringNamedPacket(rig.program.config, path);
    EXPECT_EQ(brought.problem, "");
    EXPECT_EQ(brought.file_name, "board.qwk") << "the name the packet list shows";
    EXPECT_EQ(brought.kept_older, "");
  }
  // Neither call added an upper-case copy beside the existing file.
  EXPECT_FALSE(fs::exists(InPackets("BOARD.QWK")));
}

TEST_F(NamedPacketTest, AnOlderDifferentPacketOfTheNameIsKeptNotOverwritten) {
  WriteFile(InPackets("BOARD.QWK"), "last week");
  BroughtPacket brought = BringNamedPacket(rig.program.config, Downloaded("BOARD.QWK", "this week"));
  EXPECT_EQ(brought.problem, "");
  EXPECT_EQ(brought.kept_older, InPackets("BOARD.QWK.OLD"));
  EXPECT_EQ(ReadFile(InPackets("BOARD.QWK.OLD")), "last week");
  EXPECT_EQ(ReadFile(InPackets("BOARD.QWK")), "this week");

  // With BOARD.QWK.OLD taken, the next older packet goes to BOARD.QWK.OLD.2, and the first kept
  // copy is untouched.
  brought = BringNamedPacket(rig.program.config, Downloaded("BOARD.QWK", "next week"));
  EXPECT_EQ(brought.kept_older, InPackets("BOARD.QWK.OLD.2"));
  EXPECT_EQ(ReadFile(InPackets("BOARD.QWK.OLD")), "last week");
  EXPECT_EQ(ReadFile(InPackets("BOARD.QWK.OLD.2")), "this week");
  EXPECT_EQ(ReadFile(InPackets("BOARD.QWK")), "next week");
}

TEST_F(NamedPacketTest, WhatCannotBeAPacketIsRefusedWithTheReason) {
  fs::create_directories(root.path() / "downloads" / "DIR.QWK");
  WriteFile(root.dir() + "downloads/notes.txt", "text");
  // The space here and the leading dot on the next line are refused by the character rule, though
  // both names end in .QWK.
  WriteFile(root.dir() + "downloads/my board.QWK", "PK");
  WriteFile(root.dir() + "downloads/.hidden.QWK", "PK");
  const struct Case {
    std::string name, problem;
  } cases[] = {
      {"MISSING.QWK", "qprdr: there is no packet '" + root.dir() + "downloads/MISSING.QWK'"},
      {"DIR.QWK", "qprdr: '" + root.dir() + "downloads/DIR.QWK' is a folder; name a packet file (NAME.QWK)"},
      {"notes.txt", "qprdr: '" + root.dir() + "downloads/notes.txt' is not a mail packet: its name must end in .QWK"},
      {"my board.QWK",
       "qprdr: the name 'my board.QWK' holds characters a packet name cannot have; rename it to letters, digits, "
       "'_', '-' and '.'"},
      {".hidden.QWK",
       "qprdr: the name '.hidden.QWK' holds characters a packet name cannot have; rename it to letters, digits, "
       "'_', '-' and '.'"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const BroughtPacket brought = BringNamedPacket(rig.program.config, root.dir() + "downloads/" + test.name);
    EXPECT_EQ(brought.problem, test.problem);
    EXPECT_EQ(brought.file_name, "");
  }
  // No refused case put anything into the packet folder.
  EXPECT_TRUE(fs::is_empty(root.path() / "packets"));
}

}  // namespace
