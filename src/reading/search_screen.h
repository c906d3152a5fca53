// The reader's search (/): a window asks for the text, where to look (this
// conference, all conferences, Personal, Replies; F5 changes it) and in
// which fields (text, subject, From and To; F6 changes it); the search runs
// with a progress line once it takes longer than 100 ms, and Esc stops it.
// The messages found open in a list (conference, number, sender, subject);
// Enter reads one with the matches highlighted, + and - step to the next
// and previous match (on into the next or previous message found), Esc
// goes back to the list. Only the reader calls it.
#pragma once

#include <string>
#include <vector>

#include "reading/message_search.h"

class Program;
struct ReaderState;

void SearchFromReader(Program& program, ReaderState& state);

// The pieces, for tests.
// The dialog; false for Esc or an empty text.
bool AskSearchRequest(Program& program, SearchRequest& request);
SearchResult RunSearchWithProgress(Program& program, const std::string& bbs_id, const SearchRequest& request);
void ShowSearchResults(Program& program, const std::string& bbs_id, const SearchRequest& request,
                       const std::vector<SearchHit>& hits);

const std::vector<std::string>& SearchHelp();
