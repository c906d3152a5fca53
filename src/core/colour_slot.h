// The 32 colour slots of the configuration, each named once: the table
// ConfigRecord::ColourTable holds an attribute byte for every slot, in this
// order, and the file keeps that order. A window's slots come in threes,
// text, frame and title, one after the other. Everything may include it.
#pragma once

enum ColourSlot : int {
  // The message header above the text.
  kHeaderLabels = 0,
  kHeaderDate,
  kHeaderTo,
  kHeaderFrom,
  kHeaderSubject,
  kHeaderNumber,
  kHeaderReference,
  kHeaderFlags,  // the read state and the flags
  kHeaderPrivateMark,
  kHeaderConference,
  kHeaderPosition,  // the message's place in the conference
  kHeaderCount,     // the conference's message count
  kMessageText,
  kStatusLine,
  kAddressBookText,
  kAddressBookFrame,
  kAddressBookTitle,
  kArchiveBoxText,  // the archive-format choice
  kArchiveBoxFrame,
  kArchiveBoxTitle,
  kWindowText,  // every other window
  kWindowFrame,
  kWindowTitle,
  kHelpText,
  kHelpFrame,
  kHelpTitle,
  kQuestionText,
  kQuestionFrame,
  kQuestionTitle,
  kWarningText,
  kWarningFrame,
  kWarningTitle,
};

inline constexpr int kColourSlots = kWarningTitle + 1;

// The frame and title slots of the window whose text slot is TEXT.
constexpr ColourSlot FrameSlotOf(ColourSlot text) { return static_cast<ColourSlot>(text + 1); }
constexpr ColourSlot TitleSlotOf(ColourSlot text) { return static_cast<ColourSlot>(text + 2); }
