// Finding messages: a text searched for, whatever its letter case, in the
// messages of one conference, of every conference, of the Personal or of
// the Replies conference, in their text, their subject and/or their From
// and To names (the long values of HEADERS.DAT and QWKE kludges included).
// The text is searched as the reader shows it, decoded to UTF-8 from code
// page 437, UTF-8 or the set the message names, so "é" finds "É" in
// either. For speed each message's raw bytes are looked at first (see
// SearchPattern::MayBeIn) and only a message that may hold the text, or
// one whose bytes hide their characters (MIME, another set, Ctrl-A
// codes), is decoded. The message files are read through a memory map;
// nothing is drawn: the caller polls its keyboard in the progress
// callback. Used by the search screen and the keyword marks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packet/message_text.h"
#include "reading/search_pattern.h"

class Program;
struct PacketSession;

enum class SearchPlace { kConference, kAllConferences, kPersonal, kReplies };

struct SearchFields {
  bool text = true;
  bool subject = true;
  bool names = true;  // From and To
};

struct SearchRequest {
  std::string text;  // UTF-8
  SearchPlace place = SearchPlace::kConference;
  int conference = 0;  // for kConference: the conference's slot
  SearchFields fields;
};

struct SearchHit {
  int slot = 0;           // the conference (or Personal, Replies) searched
  int message_index = 0;  // the message's place in that slot's index
  std::uint32_t offset = 0;
  MessageHeader header{};
  bool operator==(const SearchHit&) const = default;
};

// Called between messages with the number searched so far and the total;
// false stops the search.
using SearchProgress = std::function<bool(std::size_t done, std::size_t total)>;

struct SearchResult {
  std::vector<SearchHit> hits;  // in the order searched: by slot, then index
  bool stopped = false;
};

SearchResult SearchMessages(const Program& program, const std::string& bbs_id, const SearchRequest& request,
                            const SearchProgress& progress = {});

// One message: its header, the text bytes after it, its place in the
// message file (for its HEADERS.DAT values).
bool MessageMatches(const SearchPattern& pattern, const SearchFields& fields, const MessageHeader& header,
                    std::string_view text, std::uint32_t offset, const PacketLongValues& packet);

// The slots a place covers, in search order.
std::vector<int> SearchSlots(const PacketSession& session, const SearchRequest& request);
