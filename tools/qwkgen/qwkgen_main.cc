// qwkgen: builds a QWK mail packet for trying the reader out.
//
//   qwkgen --demo --out DIR            the demo packet as DIR/DEMO.QWK
//   qwkgen --conferences 5 --messages 40 --name TEST --arc --out DIR
//   qwkgen --demo --unpacked --out DIR the packet's files, not packed
//   qwkgen --today --messages 10000    as today's boards send packets
//   qwkgen --text-traits               messages with the traits of today's text
//   qwkgen --conferences 20 --messages 400 --replies 50
//                                      and DIR/<BBS ID>.REP holding 50 replies,
//                                      as the reader packed them the time before
//   qwkgen --conferences 1 --messages 10000 --no-personal-index
//                                      no PERSONAL.NDX: the reader finds the
//                                      user's messages by walking MESSAGES.DAT
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "qwkgen/packet_writer.h"

namespace {

// Printed to stderr whenever the command line is rejected.
constexpr char kUsage[] =
    "usage: qwkgen [--demo] [--out DIR] [--name NAME] [--conferences N] [--messages N]\n"
    "              [--today | --text-traits] [--zip | --arc] [--unpacked]\n"
    "              [--no-personal-index] [--replies N]\n"
    "  --demo           several conferences, personal mail, bulletins, ANSI screens,\n"
    "                   new files and a long thread (the default without --conferences)\n"
    "  --out DIR        where the packet goes (default: the current directory)\n"
    "  --name NAME      the packet's name, NAME.QWK (default: DEMO)\n"
    "  --conferences N  a plain packet of N conferences ...\n"
    "  --messages N     ... with N messages each (default 10; up to 10000)\n"
    "  --today          as today's boards send them: conferences 0, 1001, 4001 and\n"
    "                   4017 with long names, N messages in 4001, \"0001.ndx\" index\n"
    "                   names, no PERSONAL.NDX, HEADERS.DAT, UTF-8 and Ctrl-A bodies,\n"
    "                   linked conversations and a TOREADER.EXT\n"
    "  --text-traits    text of today: UTF-8 with the euro sign, Cyrillic and East\n"
    "                   Asian characters, kludge lines, a tab, a long line, a\n"
    "                   message of 5,000 lines; Latin-1 and CP866 named by\n"
    "                   X-FTN-CHRS, ANSI and Ctrl-A colours, MIME, long names\n"
    "                   and subject, a vote, DOOR.ID, a 47-character conference name\n"
    "  --zip, --arc     the archiver (default: zip)\n"
    "  --unpacked       write the packet's files into DIR instead of an archive\n"
    "  --no-personal-index  leave PERSONAL.NDX out, as some doors do\n"
    "  --replies N      also a reply packet <BBS ID>.REP of N replies (up to 400)\n";

struct Options {
  bool demo = false;
  std::string out = ".";
  std::string name = "DEMO";
  // Zero here makes main build the demo packet.
  int conferences = 0;
  int messages = 10;
  qwkgen::ArchiveMethod method = qwkgen::ArchiveMethod::kZip;
  bool unpacked = false;
  bool today = false;
  bool text_traits = false;
  bool personal_index = true;
  int replies = 0;
};

// Parses a whole decimal argument within [low, high]. It rejects empty text, trailing characters
// such as "12x" and out-of-range values, and it leaves value untouched on failure. strtol's
// overflow result LONG_MAX is above every high used, so it is rejected too.
bool ParseCount(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<int>(parsed);
  return true;
}

// Returns false (after a message) when the command line is not understood.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Options that take a value match only when another argument follows. Otherwise they fall
    // through to the final else and the whole command line is rejected.
    const bool has_value = i + 1 < argc;
    if (arg == "--demo") {
      options.demo = true;
    } else if (arg == "--zip") {
      options.method = qwkgen::ArchiveMethod::kZip;
    } else if (arg == "--arc") {
      options.method = qwkgen::ArchiveMethod::kArc;
    } else if (arg == "--today") {
      options.today = true;
    } else if (arg == "--text-traits") {
      options.text_traits = true;
    } else if (arg == "--unpacked") {
      options.unpacked = true;
    } else if (arg == "--no-personal-index") {
      options.personal_index = false;
    } else if (arg == "--out" && has_value) {
      // The pre-increment consumes the value, so the loop resumes after it.
      options.out = argv[++i];
    } else if (arg == "--name" && has_value) {
      options.name = argv[++i];
    } else if (arg == "--conferences" && has_value) {
      if (!ParseCount(argv[++i], 1, 2500, options.conferences)) return false;
    } else if (arg == "--messages" && has_value) {
      if (!ParseCount(argv[++i], 0, 10000, options.messages)) return false;
    } else if (arg == "--replies" && has_value) {
      if (!ParseCount(argv[++i], 1, 400, options.replies)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The reply packet a user would upload: "<BBS ID>.MSG" of `count` replies
// to the packet's conferences in turn, packed as "<BBS ID>.REP".
bool WriteReplyPacket(const qwkgen::PacketSpec& contents, const Options& options) {
  std::vector<qwkgen::Reply> replies;
  for (int i = 0; i < options.replies; ++i) {
    qwkgen::Reply reply;
    reply.conference = contents.conferences[static_cast<std::size_t>(i) % contents.conferences.size()].number;
    reply.message.to = "SYSOP";
    reply.message.from = contents.user;
    reply.message.subject = "Reply " + std::to_string(i + 1);
    reply.message.lines = {"A reply written offline.", "", "It has a few lines of text,", "as replies do."};
    replies.push_back(reply);
  }
  const std::string name = contents.bbs_id + ".MSG";
  // A hidden scratch directory under out holds just the .MSG file, so only that file is packed.
  const std::string scratch = options.out + "/." + contents.bbs_id + ".replies";
  std::filesystem::create_directories(scratch);
  std::ofstream(scratch + "/" + name, std::ios::binary) << qwkgen::ReplyFileBytes(contents.bbs_id, replies);
  const bool packed = qwkgen::PackFiles(scratch, {name}, options.out + "/" + contents.bbs_id + ".REP", options.method);
  // The scratch directory is removed whether or not packing succeeded.
  std::filesystem::remove_all(scratch);
  return packed;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // With neither --demo nor --conferences, the demo packet is used.
  const bool demo = options.demo || options.conferences == 0;
  // The order of precedence is --text-traits, then --today, then demo, then the plain packet.
  // --text-traits ignores --messages and always asks for 5000.
  qwkgen::PacketSpec contents =
      options.text_traits ? qwkgen::TextTraitsPacket(5000)
      : options.today     ? qwkgen::TodaysBoardPacket(options.messages)
                    : demo ? qwkgen::DemoPacket() : qwkgen::SimplePacket(options.conferences, options.messages);
  // This can only switch the personal index off; the packet builder's own setting stands
  // otherwise.
  if (!options.personal_index) contents.personal_index = false;
  try {
    // Returns before any archiving, so --name, --zip/--arc and --replies have no effect here.
    if (options.unpacked) {
      qwkgen::WriteUnpacked(contents, options.out);
      std::printf("wrote the packet's files into %s\n", options.out.c_str());
      return 0;
    }
    // The reply packet is attempted only after the QWK packet was written. Either failure gets the
    // same archiver message and exit code 1.
    if (!qwkgen::WritePacket(contents, options.out, options.name, options.method) ||
        (options.replies > 0 && !WriteReplyPacket(contents, options))) {
      std::fprintf(stderr, "qwkgen: the archiver failed (is %s installed?)\n",
                   options.method == qwkgen::ArchiveMethod::kZip ? "zip" : "arc");
      return 1;
    }
  } catch (const std::exception& error) {
    // Exceptions thrown while writing files are reported instead of ending the program unhandled.
    std::fprintf(stderr, "qwkgen: %s\n", error.what());
    return 1;
  }
  std::printf("wrote %s/%s.QWK\n", options.out.c_str(), options.name.c_str());
  // The reply packet is named after the BBS ID, not after --name.
  if (options.replies > 0) std::printf("wrote %s/%s.REP\n", options.out.c_str(), contents.bbs_id.c_str());
  return 0;
}
