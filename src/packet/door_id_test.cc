/*
 * Tests ParseDoorId and DoorIdName on whole inputs: names built from varied spacing, case and line
 * ends; hostile bytes and huge lines; and the control-type list and DoorIdAccepts.
 */
#include "packet/door_id.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DoorId, NamesTheDoorAndItsVersion) {
  struct Case {
    std::string bytes;
    std::string name;
  } cases[] = {
      {"DOOR = Synchronet\r\nVERSION = 3.21a\r\nSYSTEM = Synchronet BBS\r\nCONTROLNAME = VERT\r\n", "Synchronet 3.21a"},
      // The packets at hand: ViSiON/3 writes its name and version.
      {"DOOR = ViSiON/3\r\nVERSION = 1.0\r\nCONTROLNAME = VISION3\r\nCONTROLTYPE = ADD\r\n", "ViSiON/3 1.0"},
      {"door=Only a name\n", "Only a name"},
      {"  Door  =   Spaced out door   \t\r\n", "Spaced out door"},
      {"VERSION = 2.0\r\n", ""},  // a version without a door names nothing
      {"DOOR = \r\nVERSION = 1\r\n", ""},
      {"DOOR = First\nDOOR = Second\n", "Second"},
      {"", ""},
      {"DOOR\r\nNo equals sign here\r\n", ""},
  };
  // On a failure, the input bytes are printed beside the mismatch.
  for (const Case& c : cases) EXPECT_EQ(DoorIdName(ParseDoorId(c.bytes)), c.name) << c.bytes;
}

TEST(DoorId, GarbageAndHugeLinesGiveShortPrintableValues) {
  const std::string huge = "DOOR = " + std::string(100000, 'X') + "\r\nVERSION = 1\x01\x1B[2J\x7F" + "\r\n";
  const DoorId door_id = ParseDoorId(huge);
  EXPECT_EQ(door_id.door, std::string(kMaxDoorIdValue, 'X'));
  EXPECT_EQ(door_id.version, "1??[2J?");
  static const char kBinary[] = "\0\xFF=\xFE\n=\n\n=DOOR\nDOOR=\x01\x02";
  // The length is given explicitly so the string keeps its leading NUL and drops only the array's
  // terminator.
  const std::string binary(kBinary, sizeof kBinary - 1);
  EXPECT_EQ(ParseDoorId(binary).door, "??");
}

TEST(DoorId, ListsTheControlTypes) {
  const DoorId door_id = ParseDoorId("CONTROLTYPE = ADD\r\ncontroltype = drop\r\nCONTROLTYPE = QWKE\r\n");
  EXPECT_EQ(door_id.control_types, (std::vector<std::string>{"ADD", "DROP", "QWKE"}));
  EXPECT_TRUE(DoorIdAccepts(door_id, "QWKE"));
  EXPECT_FALSE(DoorIdAccepts(door_id, "RESET"));
}

}  // namespace
