// The demo packet: a small board with everything the reader can show.
#include <string>
#include <vector>

#include "qwkgen/packet_writer.h"

namespace qwkgen {
namespace {

// The escape byte that starts each ANSI sequence built below.
constexpr char kEsc = '\x1B';

// Prefixes the codes with the escape byte and "[", so Ansi("2J") gives ESC [ 2 J; the caller
// supplies the final letter.
std::string Ansi(const std::string& codes) { return std::string(1, kEsc) + "[" + codes; }

// Colour codes, a three-line box and a plain closing line, each line ended by CR LF; the box's top
// and bottom rows each put 50 repeats of one byte between two end bytes.
std::string WelcomeScreen() {
  std::string s;
  s += Ansi("2J") + Ansi("1;33;44m");
  s += "\xC9" + std::string(50, '\xCD') + "\xBB\r\n";
  s += "\xBA      Welcome to the Quillpost Demo BBS!          \xBA\r\n";
  s += "\xC8" + std::string(50, '\xCD') + "\xBC\r\n";
  s += Ansi("0;37m") + "\r\nYour mail has been packed. Enjoy your reading.\r\n";
  return s;
}

std::string NewsScreen() {
  std::string s;
  s += Ansi("2J") + Ansi("1;32m") + "Board news\r\n" + Ansi("0m");
  s += "\r\n* The file area has moved to a bigger disk.\r\n";
  s += "* Welcome to our new members, @FIRST@ included!\r\n";
  s += "* Echo mail now arrives twice a day.\r\n";
  return s;
}

std::string GoodbyeScreen() {
  std::string s;
  s += Ansi("1;36m") + "Thanks for calling the Quillpost Demo BBS.\r\n";
  s += ";Uploads are always welcome.\r\n";
  s += Ansi("0m") + "Call again soon!\r\n";
  return s;
}

// Fixed text: a heading, a blank line and three file lines with name, size, date and description
// columns, every line ended by CR LF.
std::string NewFilesList() {
  return "New files since your last call\r\n"
         "\r\n"
         "QPRDR138.ZIP  123456  06-14-94  Quillpost 1.38, the offline reader\r\n"
         "PKZ204G.EXE   202574  06-10-94  The archiver everyone needs\r\n"
         "GAMES01.ZIP    45321  06-12-94  A collection of small games\r\n";
}

// Fills in addressing, subject, lines and reference; every other Message field keeps its default,
// so callers set number or status afterwards where they need it.
Message Note(const std::string& to, const std::string& from, const std::string& subject,
             std::vector<std::string> lines, long reference = 0) {
  Message message;
  message.to = to;
  message.from = from;
  message.subject = subject;
  message.lines = std::move(lines);
  message.reference = reference;
  return message;
}

// A thread of replies going back and forth, numbered from first.
std::vector<Message> LongThread(const std::string& user, long first, int length) {
  std::vector<Message> thread;
  const char* voices[] = {"ALICE WONDER", "BOB BUILDER", "CAROL SINGER"};
  for (int i = 0; i < length; ++i) {
    // Every fourth message (i = 3, 7, 11, ...) comes from the user; the rest rotate through the
    // three voices.
    const std::string from = i % 4 == 3 ? user : voices[i % 3];
    // The first message goes to ALL, and i = 2, 6, 10, ... go to the user; the rest go to the
    // voice two ahead, so i = 1 goes from voices[1] to voices[0].
    const std::string to = i == 0 ? "ALL" : (i % 4 == 2 ? user : voices[(i + 2) % 3]);
    Message message = Note(to, from, i == 0 ? "Best text editor?" : "Re: Best text editor?",
                           {"Part " + std::to_string(i + 1) + " of the long editor discussion.", "",
                            i == 0 ? "Which editor do you all use for replies?" : "> I still think mine is better.",
                            "Regards,", from});
    message.number = first + i;
    // Each reply refers to the number just before it, so with first 100 and length 24 the numbers
    // run from 100 to 123 and 101 refers to 100.
    message.reference = i == 0 ? 0 : first + i - 1;
    thread.push_back(std::move(message));
  }
  return thread;
}

std::vector<std::string> LongText() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) {
    lines.push_back("Line " + std::to_string(i) + " of a long message that needs many blocks of text to hold it.");
  }
  return lines;
}

}  // namespace

// Assembles the demo board: names, the three screen files and their texts, the new files list, 25
// user_info fields, the bulletins and five conferences.
PacketSpec DemoPacket() {
  PacketSpec contents;
  contents.board = "Quillpost Demo BBS";
  contents.sysop = "Sam Sysop";
  contents.bbs_id = "DEMO";
  contents.user = "JOHN DOE";
  contents.welcome_file = "HELLO";
  contents.news_file = "NEWS";
  contents.goodbye_file = "GOODBYE";
  contents.welcome_text = WelcomeScreen();
  contents.news_text = NewsScreen();
  contents.goodbye_text = GoodbyeScreen();
  contents.new_files = NewFilesList();
  contents.user_info = {"JOHN DOE",    "JOHN",     "SPRINGFIELD", "555-0101", "555-0102", "20",       "12-31-99",
                    "06-14-94",    "21:30",    "42",          "0",        "1024000",  "17",       "204800",
                    "3",           "60",       "45",          "15",       "2048000",  "1024000",  "512000",
                    "12:00",       "06-15-94", "Quillpost Demo BBS", "1234"};
  // Three entries, each a pair of numbers and a CR LF text; the first text holds the @USER@ token.
  contents.bulletins = {{0, 1, "Welcome to the main board, @USER@.\r\nPlease read the rules.\r\n"},
                    {0, 2, "Rules: be kind, stay on topic.\r\n"},
                    {1, 1, "The General conference is for everything else.\r\n"}};

  Conference main_board{0, "Main Board", {}};
  main_board.messages = {
      Note("ALL", "SAM SYSOP", "Welcome", {"Welcome to the board, everybody.", "Have fun reading."}),
      Note(contents.user, "SAM SYSOP", "Your account", {"Hello @FIRST@,", "your account has been upgraded."}),
      Note("SAM SYSOP", contents.user, "Re: Your account", {"Thanks a lot!"}, 2),
      Note("ALL", "ALICE WONDER", "A long story", LongText()),
  };
  // Only the second main-board message, the one addressed to the user, has status '*'.
  main_board.messages[1].status = '*';

  Conference general{1, "General", {}};
  general.messages = {
      Note("ALL", "BOB BUILDER", "Weekend plans", {"Anyone going to the swap meet?"}),
      Note("BOB BUILDER", "CAROL SINGER", "Re: Weekend plans", {"> Anyone going to the swap meet?", "I am!"}, 5),
      Note(contents.user, "CAROL SINGER", "Lunch?", {"Are you free for lunch on Tuesday?"}),
  };
  // General's messages are numbered 5, 6 and 7, so the reply's reference 5 points at "Weekend
  // plans".
  for (long i = 0; i < static_cast<long>(general.messages.size()); ++i) general.messages[i].number = 5 + i;

  // Conference 2 holds the 24-message thread numbered 100 to 123.
  Conference programming{2, "Programming", LongThread(contents.user, 100, 24)};

  Conference trading{7, "Trading", {}};
  trading.messages = {
      Note("ALL", "DAVE DEALER", "For sale: modem", {"2400 baud modem, barely used.", "Make an offer."}),
      Note("DAVE DEALER", contents.user, "Re: For sale: modem", {"Would you take 20?"}, 200),
  };
  // These are numbered 200 and 201, so the reply's reference 200 names the sale offer.
  trading.messages[0].number = 200;
  trading.messages[1].number = 201;

  // Conference numbers appear as 0, 1, 2, 7 and 3, in that order; number 3 has no messages.
  contents.conferences = {main_board, general, programming, trading, Conference{3, "Empty Conf", {}}};
  return contents;
}

namespace {

// More traits of today's mail, one a message, in a conference whose name
// has 47 characters: Latin-1 and CP866 text named by X-FTN-CHRS, colours
// (ANSI and Ctrl-A, with a cursor attack between them), MIME from an
// e-mail gateway, long names and a 60-character subject, a vote.
Conference TextTraitsConference() {
  Conference traits{2, "Fidonet International Recipes and Cooking Echo!", {}};
  Message latin1;
  latin1.from = "Ren\xE9 Dupr\xE9";
  latin1.subject = "Latin-1";
  latin1.header_lines = "X-FTN-CHRS: LATIN-1 2\r\n";
  // Literals are split wherever a hex escape is followed by a hex digit: "\xE9" "e" stays two
  // characters, whereas "\xE9e" would be read as one escape.
  latin1.body = "Caf\xE9 cr\xE8me br\xFBl\xE9" "e\nGr\xFC\xDF" "e aus K\xF6ln\n";
  Message cp866;
  cp866.to = "\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2";
  cp866.subject = "CP866";
  cp866.header_lines = "X-FTN-CHRS: CP866 2\r\n";
  cp866.body = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\n";
  // In the second body line, "\x01" is split from "CBright" for the same reason, since C is a hex
  // digit; the third line puts screen-clear, cursor and title sequences before plain text.
  Message colours;
  colours.subject = "Colours";
  colours.body =
      "\x1B[1;31mBright red\x1B[0m plain \x1B[44;33mYellow on blue\x1B[0m\n"
      "\x01" "GGreen\x01N and \x01H\x01" "CBright cyan\x01N\n"
      "\x1B[2J\x1B[1;1H\x1B]0;title\x07Still in place\n";
  Message alternative;
  alternative.subject = "MIME";
  // Two parts under the boundary QPB: a quoted-printable plain part, whose "=" at the end of a
  // line is a soft break, and a base64 HTML part, closed by "--QPB--".
  alternative.header_lines = "Content-Type: multipart/alternative; boundary=\"QPB\"\r\n";
  alternative.body =
      "--QPB\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: quoted-printable\n\n"
      "Quoted-printable: caf=C3=A9 au lait, 3 =E2=82=AC, a soft =\nline break joined.\n"
      "--QPB\nContent-Type: text/html; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n"
      "PGh0bWw+PGJvZHk+PHA+QmFzZTY0IDxiPkhUTUw8L2I+IHBhcnQ8L3A+PC9ib2R5PjwvaHRtbD4=\n--QPB--\n";
  Message base64;
  base64.subject = "Base64";
  // The whole body is base64 under these headers.
  base64.header_lines = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n";
  base64.body = "QmFzZTY0IHRleHQ6IG5hw692ZSByw6lzdW3DqSDinJMK\n";
  Message long_fields;
  // Only the long_ fields are set, with names of 42 and 41 characters and a 60-character subject.
  long_fields.long_to = "Somebody With A Very Long Name Indeed Here";
  long_fields.long_from = "Another Writer With A Long Long Long Name";
  long_fields.long_subject = "A subject of sixty characters, shown whole in the header: OK";
  long_fields.lines = {"Long names and a long subject."};
  Message vote;
  // Status 'V' and a voting block of CR LF lines that ends in a blank line.
  vote.status = 'V';
  vote.subject = "Re: Which editor?";
  vote.voting = "[vote:<9.main@TODAY>]\r\nUpVote = true\r\nSubject: Re: Which editor?\r\nSender: SYSOP\r\n\r\n";
  traits.messages = {latin1, cp866, colours, alternative, base64, long_fields, vote};
  return traits;
}

}  // namespace

PacketSpec TextTraitsPacket(int long_lines) {
  PacketSpec contents;
  contents.user = "TEST USER";
  Message traits;
  traits.to = "TEST USER";
  traits.from = "Writer of Today";
  traits.subject = "Text of today";
  traits.utf8 = true;
  traits.body =
      "@MSGID: 1:2/3 5f3a2b1c\n@TZ: 0100\n"
      "Price: 5 euro \u20AC, caf\u00E9\n"
      "Cyrillic: \u041F\u0440\u0438\u0432\u0435\u0442\n"
      "Japanese: \u65E5\u672C\u8A9E\u306E\u6587\n"
      "col1\tcol2\tcol3\n"
      "This line is longer than the screen is wide, so the reader wraps it at a word boundary and "
      "nothing of it is lost: the last word is WRAPPED-END\n"
      "SEEN-BY: 1/2 3/4\n";
  Message long_message;
  long_message.subject = "A long message";
  for (int line = 1; line <= long_lines; ++line) long_message.lines.push_back("Line " + std::to_string(line));
  contents.conferences = {{0, "Main", {}}, {1, "Today", {traits, long_message}}, TextTraitsConference()};
  // One door file: a name and its CR LF text.
  contents.door_files = {{"DOOR.ID", "DOOR = Synchronet\r\nVERSION = 3.21a\r\nCONTROLNAME = TODAY\r\n"}};
  return contents;
}

}  // namespace qwkgen
