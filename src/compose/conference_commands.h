// The conference commands the board's mail door understands: add a
// conference to the user's mail, drop one, or reset its message pointer.
// Each request travels as a two-block control message appended to the
// reply file (and listed in Replies); for MarkMail packets a reset changes
// the pointer file <BBSID>.PNT in the work directory instead, and marks it
// for the reply packet. The conference list calls these for real
// conferences only (it refuses Personal and Replies itself).
#pragma once

#include <cstdint>
#include <ctime>
#include <istream>
#include <string>
#include <string_view>

#include "packet/message_text.h"

class Program;

// "<BBSID>.PNT".
std::string PointerFileName(const std::string& bbs_id);

// The header of a control message for `conference` with the command text
// `subject`, dated `now`: status "*", To "MARKMAIL" or "QMAIL", From the
// user, block count "     2", active, the conference in the number field
// and the two conference bytes.
MessageHeader ControlMessageHeader(Program& program, int conference, std::string_view subject, std::time_t now);
// The one text block of every control message.
std::string ControlMessageText();

// Appends one control message to the reply file and its index pair. False
// when it could not be written (nothing of it stays).
bool WriteControlMessage(Program& program, int conference, const std::string& bbs_id, std::string_view subject);

void AddConference(Program& program, int conference, const std::string& bbs_id);
void DropConference(Program& program, int conference, const std::string& bbs_id);
void ResetConference(Program& program, int conference, const std::string& bbs_id);

// The pointer of `conference` in a pointer file's bytes (0 past its end),
// and the bytes with that pointer changed (grown with zero pointers when
// the file is shorter).
std::int32_t PointerOf(std::string_view pointers, int conference);
void SetPointer(std::string& pointers, int conference, std::int32_t value);
// The pointer of `conference` read from an open pointer file: its four
// bytes at 4 x conference, 0 when the file ends before them. The stream is
// left ready for the write that may follow.
std::int32_t ReadPointer(std::istream& pointers, int conference);
// The width of the reset field for a pointer: nine characters, or as many
// as the value has, so that a pointer read from the file is shown whole
// and written back unchanged when the user only presses Enter.
int PointerFieldWidth(std::int32_t value);
