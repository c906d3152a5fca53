/*
 * Reads the reader's command line and builds the texts main prints for it. ParseReaderCommandLine
 * decides whether the line asks for help, the version, is unknown or is to run, and
 * NamedPacketPath picks out the packet word. Both scan the same words and stop at the first one
 * without a leading dash. The text builders only return strings; main prints them and chooses the
 * exit status.
 */
#include "app/reader_options.h"

#include "core/program.h"

// Only the leading dash words are checked, and the first long option decides; single-letter switch
// words such as "-bm" pass here untouched. For {"-b", "--colour", "x"} the result is kUnknown with
// "--colour"; for {"x", "--help"} the scan stops at "x" and the default-built result comes back.
ReaderCommandLine ParseReaderCommandLine(const std::vector<std::string>& args) {
  for (const std::string& word : args) {
    // An empty word or one without a dash ends the switches, so a later "--help" is taken as no
    // option.
    if (word.empty() || word[0] != '-') break;
    if (word == "--help") return {ReaderRequest::kHelp, word};
    if (word == "--version") return {ReaderRequest::kVersion, word};
    // rfind at position 0 is a prefix test: any other word starting with "--", "--" alone
    // included, is unknown, while a lone "-" passes.
    if (word.rfind("--", 0) == 0) return {ReaderRequest::kUnknown, word};
  }
  return {};
}

// Returns the first word without a leading dash, for example "mail.qwk" from {"-b", "mail.qwk",
// "x"}. An empty argument is returned as "", the same as no packet, which main takes as none
// named.
std::string NamedPacketPath(const std::vector<std::string>& args) {
  for (const std::string& word : args) {
    if (word.empty() || word[0] != '-') return word;
  }
  return "";
}

// The help text main writes to standard output for --help; the switch list and exit statuses here
// are text only and are not read by the parser.
std::string ReaderUsage() {
  return "usage: qprdr [-SWITCHES]... [PACKET.QWK]\n"
         "       qprdr --help | --version\n"
         "\n"
         "Quillpost, an offline reader for QWK mail packets. Without a packet named,\n"
         "it lists the packets in its packet folder to pick from. \"qprdr PATH.QWK\"\n"
         "opens that packet at once: a packet from elsewhere is copied into the\n"
         "packet folder (your file stays where it is, unchanged; an older different\n"
         "packet of that name there is kept as NAME.QWK.OLD) and read from there,\n"
         "and its reply packet goes to the reply folder as always.\n"
         "\n"
         "Switches are single letters after a dash (\"qprdr -bm\" is \"qprdr -b -m\");\n"
         "reading stops at the first word without a dash, the packet. A toggle turns\n"
         "a setting off when it is on and on when it is off; settings marked * are\n"
         "kept in QP-RDR.CFG afterwards.\n"
         "\n"
         "  -a  toggle moving on to the next tagline after each message saved *\n"
         "  -A  show the message header form after the editor *\n"
         "  -B  show the message header form before the editor *\n"
         "  -b  toggle sounds *\n"
         "  -d  toggle reading forward or in reverse *\n"
         "  -e  toggle erasing the work directory when a packet starts and at exit\n"
         "  -F  write the tagline mark with '*' in place of its squares\n"
         "  -h  toggle putting the message header ahead of quoted text *\n"
         "  -i  toggle the message counts screen (recomputed for every packet) *\n"
         "  -m  toggle keeping your place in the packet *\n"
         "  -n  toggle the sound for mail addressed to you *\n"
         "  -p  toggle adding your replies to the mail packet *\n"
         "  -P  read the work directory as it is: no erasing, no unpacking, no reply\n"
         "      packet, one packet only\n"
         "  -q  toggle quick entry of replies before packets are looked for\n"
         "  -r  toggle starting each conference at its first message, read or not *\n"
         "  -S  act as the board's sysop\n"
         "  -u  toggle unpacking an existing reply packet *\n"
         "  -v  toggle direct video (colours the last cell of the status line) *\n"
         "  -w  toggle removing the whole work directory at exit *\n"
         "  --help     print this text and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "Files: when QPRDR is set, QP-RDR.CFG is kept in that program directory;\n"
         "else a QP-RDR.CFG in the current directory makes it the program directory;\n"
         "in both cases packets are unpacked into WORK below the current directory.\n"
         "Otherwise the configuration is kept in $XDG_CONFIG_HOME/quillpost\n"
         "(~/.config/quillpost), packets, replies and saved messages in\n"
         "$XDG_DATA_HOME/quillpost (~/.local/share/quillpost: packets/, replies/,\n"
         "saved/) and the work directory in $XDG_CACHE_HOME/quillpost\n"
         "(~/.cache/quillpost/WORK). See man qprdr.\n"
         "\n"
         "Environment:\n"
         "  QPRDR          the program directory, where QP-RDR.CFG is kept\n"
         "  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, HOME\n"
         "                 the folders above, when QPRDR is not set\n"
         "  QPRDR_PRINTER  the print command that receives printed messages (default:\n"
         "                 lpr)\n"
         "  QPRDR_ARCHIVER_SECONDS  the seconds after which a hung archiver is\n"
         "                 stopped (default: 300)\n"
         "  QPRDR_MOUSE    off leaves the mouse to the terminal (for selecting text);\n"
         "                 else the wheel scrolls and a click picks a row\n"
         "  COMSPEC, SHELL the shell F4 opens (COMSPEC first)\n"
         "  PATH           where the archivers, the editor and qpconfig are found\n"
         "  TERM           the terminal's kind (the Linux console's keys differ)\n"
         "  VISUAL, EDITOR the editor, when the configuration names none (then\n"
         "                 sensible-editor, nano or vi)\n"
         "\n"
         "Exit status: 0 normal end, 1 no mail packet found, 2 no CONTROL.DAT in the\n"
         "packet, 4 the work directory could not be entered, 6 the reply file could\n"
         "not be created, 7 stopped by the user or an archiver error, 8 a packet could\n"
         "not be opened or archived, 9 unknown archive method, 10 the command swapper\n"
         "failed, 64 a command line not understood, 66 the packet named cannot be\n"
         "read, 69 no terminal (standard input and output must be one), 73 the\n"
         "folders for the configuration, mail or work cannot be made or written,\n"
         "99 out of memory.\n";
}

// Ends in a newline because main writes it with fputs, which adds none.
std::string ReaderVersion() { return std::string("qprdr (Quillpost) ") + kProductVersion + "\n"; }

// The word is put in as given, and the second line points to --help.
std::string ReaderUnknownOption(const std::string& word) {
  return "qprdr: unknown option '" + word + "'\nTry 'qprdr --help' for the switches it knows.\n";
}
