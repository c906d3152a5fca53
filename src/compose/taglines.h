// Taglines: the tag block that ends every part message entry saves (a
// "---" line and the program's mark with a one-line tagline), the current
// tagline and its stepping, adding one from the header form, and the
// companion program's one-off tagline. The taglines themselves live in the
// configuration record. Message entry and the header form call these.
//
// The companion program hands its tagline file's name over in a 16-byte
// file "QPIAC.DAT" in the program directory (standing in for the PC's
// inter-application area): when its first 7 bytes begin with "KV" they
// name a file in the work directory whose first line is the tagline.
#pragma once

#include <ctime>
#include <string>

class Program;
struct ConfigRecord;

inline constexpr char kCompanionAreaFile[] = "QPIAC.DAT";
inline constexpr int kTaglineTextWidth = 45;

// The tag block for one part: empty when TaglineOn is not 1; otherwise
// "---", the mark, a blank and the tagline with @DAY@, @DATE@ and @TIME@
// filled in, each line ended by 0xE3. Counts UntaggedCount as the Part
// says. A companion tagline is used once and its file deleted.
std::string BuildTagBlock(Program& program);

// The current tagline's text ("" when it names no stored tagline).
std::string CurrentTaglineText(const ConfigRecord& config);
// PgUp / PgDn of the header form: one back or on, wrapping round.
void PreviousTagline(ConfigRecord& config);
void NextTagline(ConfigRecord& config);
// After a saved entry, when AutoTagline and TaglineOn are both set.
void AdvanceTagline(ConfigRecord& config);
// F6 of the header form: a new tagline edited at (column, row) of the
// current window, or with the table full (question 5) the current one.
void AddTagline(Program& program, int column, int row);

// The texts of the three tagline macros for a local time.
std::string DayNameText(const std::tm& now);
std::string DateText(const std::tm& now);
std::string TimeText(const std::tm& now);
