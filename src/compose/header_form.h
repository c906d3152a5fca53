// The " Message Information " form in which the user decides who a message
// goes to, its subject, conference, privacy and carbon copies, with the
// address book, the conference picker and the tagline keys at hand; the
// " Carbon Copies " window; and PickConference. Message entry shows the
// form before and/or after the editor.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "packet/extended_headers.h"
#include "packet/message_text.h"

class Program;

inline constexpr int kCarbonCopyCount = 20;
using CarbonCopyList = std::array<std::string, kCarbonCopyCount>;

// Returns the number of recipients: 0 when cancelled, 1 without copies,
// otherwise the entries of the carbon-copy list up to the first empty one.
// An accepted form completes the header (From in sysop mode, To, Subject,
// the conference fields, status and the active flag) and sets
// MessageConference; entry 0 of the list holds To.
//
// `long_values`, given when the board takes values longer than the
// header's 25 characters: the Subject field widens to the room the window
// has and shows the long subject; an accepted form leaves there the long
// To and Subject the message still carries (a long value whose beginning
// the user left as it was, or a subject typed longer than 25 characters).
int HeaderForm(Program& program, MessageHeader& header, CarbonCopyList& copies,
               ExtendedHeader* long_values = nullptr);

// The conference list window: returns the conference chosen, or `number`
// when the user leaves with Esc.
int PickConference(Program& program, int number);
// The help boxes F1 opens over the " Carbon Copies " window and the
// conference picker.
const std::vector<std::string>& CarbonCopiesHelp();
const std::vector<std::string>& ConferencePickerHelp();
