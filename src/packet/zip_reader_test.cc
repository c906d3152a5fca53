/*
 * Tests of the in-process ZIP reader. Most archives are built byte by byte through Archive::Bytes,
 * so one field can lie while the rest stay true. Each is extracted into WORK below a temporary
 * root, and the test checks the reported problem, the files left in WORK, the refused names, a
 * part of the user's message, and that nothing beside WORK appeared or changed. A second group
 * builds packets with Info-ZIP zip and Python's zipfile, takes real board packets, and expects the
 * same files the default unzip command makes.
 */
#include "packet/zip_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "exec/command_runner.h"
#include "platform/system.h"
#include "qwkgen/packet_writer.h"
#include "testing/file_tree.h"
#include "testing/test_support.h"

namespace {

namespace fs = std::filesystem;

// --- Archives made byte by byte, so that each can lie in one place. ---

void Put(std::string& out, std::uint64_t value, int width) {
  // Little-endian, low byte first, keeping only the low `width` bytes: Put(out, 0x2821, 2) appends
  // 0x21 then 0x28.
  for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The negative window bits give a raw deflate stream with no zlib header or trailer, which is the
// form ZIP method 8 holds. The buffer comes from deflateBound, so one Z_FINISH call ends the
// stream and the result is cut to total_out.
std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The CRC-32 that ZIP records carry, started from 0 as zlib expects for a fresh checksum.
std::uint32_t Crc(const std::string& data) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// The high 16 bits of the external attributes hold a Unix mode, and 0120000 is the symlink file
// type. Host 3 in the high byte of "version made by" tells the reader to look at those bits.
constexpr std::uint32_t kUnixLink = 0120777u << 16;
constexpr std::uint16_t kMadeOnUnix = 3 << 8;

// Each optional field replaces only what the records say. The bytes written are still `data`,
// deflated or not, so a test can make exactly one value disagree with the data.
struct Entry {
  std::string name;
  std::string data;
  bool deflate = true;
  std::uint16_t flags = 0;
  std::uint16_t made_by = 20;
  std::uint32_t external = 0;
  std::optional<std::uint16_t> method;        // overrides the real one
  std::optional<std::uint64_t> declared_size;  // what the directory says the data inflates to
  std::optional<std::uint32_t> crc;
  bool descriptor = false;  // sizes and CRC zero in the local header, after the data
};

// zip64 sends every member's sizes and offset through an extra field and the count through the
// zip64 end record, with all-ones in the 32-bit fields.
struct Archive {
  std::vector<Entry> entries;
  bool zip64 = false;  // sizes, offsets and count through the zip64 records
  // Replaces the member count in the end records only; the number of headers written stays
  // entries.size().
  std::optional<std::uint64_t> claimed_entries = std::nullopt;

  std::string Bytes() const {
    std::string out;
    std::string directory;
    for (const Entry& e : entries) {
      // An overridden method does not change how the data is packed, so method 12 still carries
      // deflated bytes.
      const std::string packed = e.deflate ? RawDeflate(e.data) : e.data;
      const std::uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
      // The declared size goes into the local header, the descriptor, the directory and the zip64
      // extra alike, so no record contradicts it.
      const std::uint64_t size = e.declared_size.value_or(e.data.size());
      const std::uint32_t crc = e.crc.value_or(Crc(e.data));
      // Flag bit 3 says the CRC and sizes follow the data in a descriptor, so the local header
      // holds zeros for them.
      const std::uint16_t flags = e.flags | (e.descriptor ? 0x08 : 0);
      // Taken before the local header is appended: this is where the directory entry points.
      const std::uint64_t offset = out.size();
      Put(out, 0x04034b50, 4);
      Put(out, 20, 2);
      Put(out, flags, 2);
      Put(out, method, 2);
      Put(out, 0, 2);       // time
      Put(out, 0x2821, 2);  // 2000-01-01
      Put(out, e.descriptor ? 0 : crc, 4);
      Put(out, e.descriptor ? 0 : packed.size(), 4);
      Put(out, e.descriptor ? 0 : size, 4);
      Put(out, e.name.size(), 2);
      Put(out, 0, 2);
      out += e.name + packed;
      if (e.descriptor) {
        Put(out, 0x08074b50, 4);
        Put(out, crc, 4);
        Put(out, packed.size(), 4);
        Put(out, size, 4);
      }
      std::string extra;
      // Extra field id 1, length 24: uncompressed size, compressed size and local header offset, 8
      // bytes each. Only the 32-bit fields set to all-ones below send the reader here.
      if (zip64) {
        Put(extra, 0x0001, 2);
        Put(extra, 24, 2);
        Put(extra, size, 8);
        Put(extra, packed.size(), 8);
        Put(extra, offset, 8);
      }
      const std::uint64_t all_ones = 0xFFFFFFFF;
      Put(directory, 0x02014b50, 4);
      Put(directory, e.made_by, 2);
      Put(directory, 20, 2);
      Put(directory, flags, 2);
      Put(directory, method, 2);
      Put(directory, 0, 2);
      Put(directory, 0x2821, 2);
      Put(directory, crc, 4);
      Put(directory, zip64 ? all_ones : packed.size(), 4);
      Put(directory, zip64 ? all_ones : size, 4);
      Put(directory, e.name.size(), 2);
      Put(directory, extra.size(), 2);
      Put(directory, 0, 2);  // comment
      Put(directory, 0, 2);  // disk
      Put(directory, 0, 2);  // internal attributes
      Put(directory, e.external, 4);
      Put(directory, zip64 ? all_ones : offset, 4);
      directory += e.name + extra;
    }
    // The central directory starts right after the last member's data and is only appended once
    // every member is known.
    const std::uint64_t directory_at = out.size();
    const std::uint64_t count = claimed_entries.value_or(entries.size());
    out += directory;
    // The zip64 end record, then its locator, which points back at record_at and says the archive
    // has 1 disk.
    if (zip64) {
      const std::uint64_t record_at = out.size();
      Put(out, 0x06064b50, 4);
      // The record's size counts the bytes after this field: 2+2+4+4+8+8+8+8 = 44.
      Put(out, 44, 8);
      Put(out, 45, 2);
      Put(out, 45, 2);
      Put(out, 0, 4);
      Put(out, 0, 4);
      Put(out, count, 8);
      Put(out, count, 8);
      Put(out, directory.size(), 8);
      Put(out, directory_at, 8);
      Put(out, 0x07064b50, 4);
      Put(out, 0, 4);
      Put(out, record_at, 8);
      Put(out, 1, 4);
    }
    // The end record: disk numbers 0, the two counts, the directory's size and offset, no comment.
    // Without zip64 the count is cut to 2 bytes, so a large claimed_entries needs zip64 to be
    // written whole.
    Put(out, 0x06054b50, 4);
    Put(out, 0, 2);
    Put(out, 0, 2);
    Put(out, zip64 ? 0xFFFF : count, 2);
    Put(out, zip64 ? 0xFFFF : count, 2);
    Put(out, zip64 ? 0xFFFFFFFF : directory.size(), 4);
    Put(out, zip64 ? 0xFFFFFFFF : directory_at, 4);
    Put(out, 0, 2);
    return out;
  }
};

// A deflated member whose records all tell the truth.
Entry File(std::string name, std::string data) {
  Entry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

// --- Extraction into a work directory below a root that must stay as it is. ---

class ZipReaderTest : public testing::Test {
 protected:
  // OUTSIDE.DAT lies beside WORK, for each test to find unchanged afterwards.
  ZipReaderTest() {
    fs::create_directory(work());
    WriteFile(root_ / "OUTSIDE.DAT", "outside");
  }

  fs::path work() const { return root_.path() / "WORK"; }

  // ExtractZip takes a directory descriptor rather than a path, so one is opened for each call and
  // closed after.
  ZipResult Extract(const std::string& bytes, const ZipLimits& limits = {}) {
    const int fd = open(work().c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_GE(fd, 0);
    ZipResult result = ExtractZip(bytes, fd, limits);
    close(fd);
    return result;
  }

  // name -> contents of everything in the work directory ("->" marks a link).
  std::map<std::string, std::string> WorkFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(work())) {
      const std::string name = entry.path().filename().string();
      // A link shows as "->target", never as the contents it points at, so a link planted in WORK
      // cannot pass for a written file.
      files[name] = entry.is_symlink() ? "->" + fs::read_symlink(entry.path()).string() : ReadFile(entry.path());
    }
    return files;
  }

  // Everything below the root outside the work directory.
  std::vector<std::string> OutsideNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
      // Skips WORK and its direct children, but anything deeper is listed, so a member written
      // into a subdirectory of WORK fails the check too.
      if (entry.path() == work() || entry.path().parent_path() == work()) continue;
      names.push_back(fs::relative(entry.path(), root_.path()).string());
    }
    // Sorted so the comparison does not depend on the iteration order of the directory.
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir root_;
};

using Files = std::map<std::string, std::string>;

struct HostileCase {
  const char* what;
  std::function<Archive()> archive;
  ZipLimits limits;
  ZipProblem problem;
  Files written;  // the work directory afterwards
  std::vector<std::string> refused;
  const char* text;  // a part of what the user is told
};

// Per member 1000 bytes, per packet 1500, at most 3 members. Two 900-byte members pass each member
// check, but their 1800 bytes exceed 1500, which gives kTotalTooLarge.
ZipLimits SmallLimits() {
  ZipLimits limits;
  limits.most_member_bytes = 1000;
  limits.most_total_bytes = 1500;
  limits.most_members = 3;
  return limits;
}

// The member's data is the link's target, as a Unix archive stores a symlink.
Entry LinkTo(std::string name, std::string target) {
  Entry link = File(std::move(name), std::move(target));
  link.made_by = kMadeOnUnix;
  link.external = kUnixLink;
  return link;
}

const HostileCase kHostile[] = {
    {"names with directories land flat",
     [] {
       // Every path is cut to the part after its last '/' or '\'. "deep/dir/" has an empty plain
       // name and is neither written nor refused.
       return Archive{{File("../ESCAPE.DAT", "e"), File("/tmp/ABS.DAT", "a"), File("a\\b\\DOS.DAT", "d"),
                       File("deep/dir/", "")}};
     },
     {}, ZipProblem::kNone, Files{{"ESCAPE.DAT", "e"}, {"ABS.DAT", "a"}, {"DOS.DAT", "d"}}, {}, ""},
    {"names no DOS file has are refused",
     [] {
       // A leading '-', a bare "..", control bytes, a space, and a NUL inside the name. The last
       // is built with an explicit length of 8, because a literal alone would end at the NUL.
       // Refused names are expected in the archive's order.
       return Archive{{File("-TTcd ..;id.NDX", "x"), File("sub/..", "x"), File("X\x1B]0;t\x07.NDX", "x"),
                       File("A B.NDX", "x"), File(std::string("NUL\0.DAT", 8), "x"), File("GOOD.NDX", "g")}};
     },
     {}, ZipProblem::kNone, Files{{"GOOD.NDX", "g"}},
     {"-TTcd ..;id.NDX", "sub/..", "X\x1B]0;t\x07.NDX", "A B.NDX", std::string("NUL\0.DAT", 8)}, ""},
    {"links are never made", [] { return Archive{{LinkTo("000.RD", "../OUTSIDE.DAT"), File("A.DAT", "a")}}; }, {},
     ZipProblem::kNone, Files{{"A.DAT", "a"}}, {}, ""},
    {"the same name twice: the later one stays",
     [] { return Archive{{File("A.DAT", "first"), File("x/A.DAT", "second"), File("a.dat", "lower")}}; }, {},
     ZipProblem::kNone, Files{{"A.DAT", "second"}, {"a.dat", "lower"}}, {}, ""},
    {"stored, deflated and with a data descriptor",
     [] {
       Entry stored = File("S.DAT", "stored bytes");
       stored.deflate = false;
       // Far more than one buffer of output from a little input.
       Entry described = File("D.DAT", std::string(300000, 'd'));
       described.descriptor = true;
       return Archive{{stored, described, File("Z.DAT", "zipped")}};
     },
     {}, ZipProblem::kNone, Files{{"S.DAT", "stored bytes"}, {"D.DAT", std::string(300000, 'd')}, {"Z.DAT", "zipped"}},
     {}, ""},
    {"zip64 records", [] { return Archive{{File("A.DAT", "sixty-four"), File("B.DAT", "bits")}, true}; }, {},
     ZipProblem::kNone, Files{{"A.DAT", "sixty-four"}, {"B.DAT", "bits"}}, {}, ""},
    {"an encrypted member refuses the whole packet",
     [] {
       Entry locked = File("B.DAT", "b");
       // Flag bit 0 marks encryption. A.DAT comes first and is still not written, because the
       // directory is checked before anything is written.
       locked.flags = 1;
       return Archive{{File("A.DAT", "a"), locked}};
     },
     {}, ZipProblem::kEncrypted, {}, {}, "The packet is password-protected"},
    {"an unknown method",
     [] {
       Entry bzip = File("B.DAT", "b");
       // Any method other than 0 (stored) or 8 (deflated).
       bzip.method = 12;
       return Archive{{bzip}};
     },
     {}, ZipProblem::kUnsupportedMethod, {}, {}, "cannot unpack"},
    {"a member that says it is larger than a member may be",
     [] { return Archive{{File("A.DAT", "a"), File("BIG.DAT", std::string(1001, 'b'))}}; }, SmallLimits(),
     ZipProblem::kMemberTooLarge, {}, {}, "\"BIG.DAT\" would be larger than"},
    {"members larger than a packet may be",
     [] { return Archive{{File("A.DAT", std::string(900, 'a')), File("B.DAT", std::string(900, 'b'))}}; },
     SmallLimits(), ZipProblem::kTotalTooLarge, {}, {}, "the packet would be larger than"},
    {"more members than a packet may hold",
     [] { return Archive{{File("A", "a"), File("B", "b"), File("C", "c"), File("D", "d")}}; }, SmallLimits(),
     ZipProblem::kTooManyMembers, {}, {}, "holds more than 3 files"},
    {"a directory that claims 100,000 members",
     [] {
       Archive archive{{File("A", "a")}, true};
       // With zip64 the claim fits the 8-byte count, while only one header exists. The count alone
       // exceeds the default limit of 70000.
       archive.claimed_entries = 100000;
       return archive;
     },
     {}, ZipProblem::kTooManyMembers, {}, {}, "holds more than"},
    {"a bomb: small declared size, inflates to a megabyte",
     [] {
       Entry bomb = File("BOMB.DAT", std::string(1 << 20, '\0'));
       // The directory check passes on the declared 100 bytes. Inflating stops there, so A.DAT
       // before it is written and the bomb is not.
       bomb.declared_size = 100;
       return Archive{{File("A.DAT", "a"), bomb}};
     },
     {}, ZipProblem::kBadMember, Files{{"A.DAT", "a"}}, {}, "\"BOMB.DAT\" is damaged"},
    {"a declared size larger than the data",
     [] {
       Entry liar = File("L.DAT", "short");
       // 5 real bytes against 50 declared, and the expected directory is empty, so a short member
       // leaves no partial file behind.
       liar.declared_size = 50;
       return Archive{{liar}};
     },
     {}, ZipProblem::kBadMember, {}, {}, "is damaged"},
    {"a wrong CRC",
     [] {
       Entry liar = File("C.DAT", "data");
       // The data inflates to the right size but fails its CRC, and again no file is left.
       liar.crc = 12345;
       return Archive{{liar}};
     },
     {}, ZipProblem::kBadMember, {}, {}, "is damaged"},
};

class ZipReaderHostileTest : public ZipReaderTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(ZipReaderHostileTest, ExtractsOnlyWhatIsSafeAndSaysWhatWasWrong) {
  const HostileCase& test = GetParam();
  const ZipResult result = Extract(test.archive().Bytes(), test.limits);
  EXPECT_EQ(result.problem, test.problem);
  EXPECT_EQ(WorkFiles(), test.written);
  EXPECT_EQ(result.refused_names, test.refused);
  // The limits are passed so that messages quoting a limit, such as "more than 3 files", use the
  // case's own limits.
  EXPECT_NE(ZipProblemText(result, test.limits).find(test.text), std::string::npos) << ZipProblemText(result);
  EXPECT_EQ(OutsideNames(), std::vector<std::string>{"OUTSIDE.DAT"});
  EXPECT_EQ(ReadFile(root_ / "OUTSIDE.DAT"), "outside");
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipReaderHostileTest, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<HostileCase>& info) { return TestNameOf(info.param.what); });

// Damage to the archive's structure rather than to a member.
TEST_F(ZipReaderTest, DamagedStructureIsNamedAndNothingIsWritten) {
  const std::string good = Archive{{File("A.DAT", "a"), File("B.DAT", "b")}}.Bytes();
  // The end record is the archive's last record, and the first central header is member A's.
  const std::size_t end_at = good.rfind("PK\x05\x06");
  const std::size_t directory_at = good.find("PK\x01\x02");
  struct Case {
    const char* what;
    std::string bytes;
    ZipProblem problem;
    const char* text;
  };
  std::string far_directory = good;
  // Byte 16 of the end record is the lowest byte of the directory's offset: signature 4, two disk
  // numbers 2 each, two counts 2 each, size 4.
  far_directory[end_at + 16] = '\x7F';  // the directory's offset beyond the end
  std::string far_member = good;
  // Bytes 42 to 45 of a central header hold the local header offset, so byte 45 is its highest
  // byte, and 0x7F there puts the offset near 2 GiB.
  far_member[directory_at + 45] = '\x7F';  // the first member's header beyond the end
  // A central header takes at least 46 bytes, so keeping only 30 of them cuts the first one short
  // before the end record.
  std::string cut_directory = good.substr(0, directory_at + 30) + good.substr(end_at);
  const Case cases[] = {
      {"not an archive", "plain text, no archive", ZipProblem::kNotZip, "Not a ZIP File"},
      {"empty", "", ZipProblem::kNotZip, "Not a ZIP File"},
      {"cut before its end record", good.substr(0, good.size() - 30), ZipProblem::kNotZip, "Not a ZIP File"},
      {"directory beyond the end", far_directory, ZipProblem::kTruncated, "Unexpected EOF in ZIP File"},
      {"directory cut short", cut_directory, ZipProblem::kTruncated, "Unexpected EOF in ZIP File"},
      {"member header beyond the end", far_member, ZipProblem::kTruncated, "Unexpected EOF in ZIP File"},
      {"member data garbled", good.substr(0, 30 + 5) + std::string(3, '\xFF') + good.substr(30 + 5 + 3),
       ZipProblem::kBadMember, "is damaged"},
  };
  for (const Case& c : cases) {
    const ZipResult result = Extract(c.bytes);
    EXPECT_EQ(result.problem, c.problem) << c.what;
    EXPECT_NE(ZipProblemText(result).find(c.text), std::string::npos) << c.what << ": " << ZipProblemText(result);
    // Structural damage is found before anything is written. A bad member is found only while
    // extracting, so WORK is not checked for that case.
    if (c.problem != ZipProblem::kBadMember) {
      EXPECT_EQ(WorkFiles(), Files{}) << c.what;
    }
    EXPECT_EQ(OutsideNames(), std::vector<std::string>{"OUTSIDE.DAT"}) << c.what;
  }
}

// What stands in the work directory under a member's name is replaced,
// never written through: a link to a file outside stays pointing there
// with that file unchanged, and a link member takes the old entry away.
TEST_F(ZipReaderTest, NeverWritesThroughALinkInTheWorkDirectory) {
  fs::create_symlink(root_ / "OUTSIDE.DAT", work() / "CONTROL.DAT");
  fs::create_symlink(root_ / "OUTSIDE.DAT", work() / "000.RD");
  fs::create_symlink(root_ / "OUTSIDE.DAT", work() / "MINE.LNK");
  // CONTROL.DAT replaces its link with a regular file, 000.RD as a link member only removes the
  // old link, and MINE.LNK names no member and stays.
  const ZipResult result = Extract(Archive{{File("CONTROL.DAT", "control"), LinkTo("000.RD", "/etc/passwd")}}.Bytes());
  EXPECT_EQ(result.problem, ZipProblem::kNone);
  EXPECT_EQ(WorkFiles(), (Files{{"CONTROL.DAT", "control"}, {"MINE.LNK", "->" + (root_ / "OUTSIDE.DAT")}}));
  EXPECT_EQ(ReadFile(root_ / "OUTSIDE.DAT"), "outside");
}

// Members the caller wants in memory are checked as written ones are and
// never written; what stood under such a name in the directory goes, as a
// written member would have replaced it. A damaged one stops the
// extraction with its name.
TEST_F(ZipReaderTest, MembersWantedInMemoryAreKeptThereAndNotWritten) {
  // "dir/001.NDX" goes to memory, so this old file is expected to be gone afterwards.
  WriteFile(work() / "001.NDX", "an old index");
  MembersInMemory indexes;
  // 002.NDX is exactly 100 bytes, which fails size < 100, so it is written to the directory
  // instead.
  indexes.wanted = [](const std::string& name, std::uint64_t size) { return name.ends_with(".NDX") && size < 100; };
  Entry big = File("002.NDX", std::string(100, 'x'));
  Entry stored = File("PERSONAL.NDX", "personal");
  stored.deflate = false;
  const int fd = open(work().c_str(), O_RDONLY | O_DIRECTORY);
  const ZipResult result =
      ExtractZip(Archive{{File("CONTROL.DAT", "control"), File("dir/001.NDX", "index one"), big, stored}}.Bytes(), fd,
                 {}, &indexes);
  EXPECT_EQ(result.problem, ZipProblem::kNone);
  EXPECT_EQ(WorkFiles(), (Files{{"CONTROL.DAT", "control"}, {"002.NDX", std::string(100, 'x')}}));
  EXPECT_EQ(indexes.kept, (std::vector<std::pair<std::string, std::string>>{{"001.NDX", "index one"},
                                                                            {"PERSONAL.NDX", "personal"}}));

  Entry damaged = File("003.NDX", "three");
  damaged.crc = 12345;
  // The same descriptor is reused, and kept is emptied, so the check below shows that a damaged
  // member adds nothing to it.
  indexes.kept.clear();
  const ZipResult bad = ExtractZip(Archive{{damaged}}.Bytes(), fd, {}, &indexes);
  close(fd);
  EXPECT_EQ(bad.problem, ZipProblem::kBadMember);
  EXPECT_EQ(bad.member, "003.NDX");
  EXPECT_TRUE(indexes.kept.empty());
}

TEST_F(ZipReaderTest, ADirectoryOfAMembersNameStopsTheExtraction) {
  // A directory under the member's name is not replaced: the extraction stops with kCannotWrite
  // naming the member.
  fs::create_directory(work() / "A.DAT");
  const ZipResult result = Extract(Archive{{File("A.DAT", "a")}}.Bytes());
  EXPECT_EQ(result.problem, ZipProblem::kCannotWrite);
  EXPECT_NE(ZipProblemText(result).find("refused \"A.DAT\""), std::string::npos) << ZipProblemText(result);
}

// A member the work directory refused for want of room reads as a full
// disk; other refusals name the member.
TEST(ZipProblemTextTest, AFullDiskOrQuotaIsSaidSo) {
  const struct {
    int error_number;
    bool full;
  } cases[] = {{ENOSPC, true}, {EDQUOT, true}, {EACCES, false}, {EROFS, false}};
  for (const auto& c : cases) {
    ZipResult result;
    result.problem = ZipProblem::kCannotWrite;
    result.member = "A.DAT";
    result.write_result = IoResult::Failed(c.error_number);
    const std::string text = ZipProblemText(result);
    // ENOSPC and EDQUOT both give exactly "Work Disk is full"; any other error must give a
    // different text.
    EXPECT_EQ(text == "Work Disk is full", c.full) << c.error_number << ": " << text;
  }
}

// --- Archives other programs wrote: the same files as the unzip command
// of the default configuration makes. ---

class ZipReaderLikeUnzipTest : public testing::Test {
 protected:
  // -o overwrites, -j drops the paths, -qq is quiet. A fresh TempDir for each call keeps the two
  // runs apart.
  Files ExtractedBy(const std::string& archive, bool in_process) {
    TempDir into;
    if (in_process) {
      const ZipResult result = ExtractZipFile(archive, into.path().string());
      EXPECT_EQ(result.problem, ZipProblem::kNone) << archive << ": " << ZipProblemText(result);
    } else {
      EXPECT_EQ(system_.RunShell("unzip -o -j -qq " + ShellQuote(archive) + " -d " + ShellQuote(into.path().string())),
                0);
    }
    Files files;
    for (const auto& entry : fs::directory_iterator(into.path())) {
      files[entry.path().filename().string()] = ReadFile(entry.path());
    }
    return files;
  }

  void ExpectSameAsUnzip(const std::string& archive) {
    const Files by_unzip = ExtractedBy(archive, false);
    // Guards against both ways giving an empty and so equal result.
    EXPECT_FALSE(by_unzip.empty()) << archive;
    EXPECT_EQ(ExtractedBy(archive, true), by_unzip) << archive;
  }

  // A generated packet's files, unpacked, with their names.
  std::vector<std::string> GeneratedPacket(const std::string& dir) {
    // The five generated packet files, plus one bulletin, become the members of every archive
    // built below.
    qwkgen::PacketSpec contents = qwkgen::SimplePacket(5, 30);
    contents.bulletins = {{0, 1, "A bulletin.\r\n"}};
    return qwkgen::WriteUnpacked(contents, dir);
  }

  System system_;
  TempDir scratch_;
};

TEST_F(ZipReaderLikeUnzipTest, PacketsOfInfoZipAndPythonAndABoardUnpackAsWithUnzip) {
  const std::string in = scratch_ / "in";
  std::string names;
  for (const std::string& name : GeneratedPacket(in)) names += " " + ShellQuote(name);
  const std::string cd = "cd " + ShellQuote(in) + " && ";
  // Info-ZIP zip to a file, to a pipe (data descriptors) and storing only;
  // Python's zipfile to a pipe (data descriptors), deflated and stored.
  ASSERT_EQ(system_.RunShell(cd + "zip -q -j " + ShellQuote(scratch_ / "INFOZIP.QWK") + names), 0);
  // Through cat, zip writes to a pipe it cannot seek in.
  ASSERT_EQ(system_.RunShell(cd + "zip -q -j -" + names + " | cat > " + ShellQuote(scratch_ / "STREAMED.QWK")), 0);
  ASSERT_EQ(system_.RunShell(cd + "zip -q -j -0 " + ShellQuote(scratch_ / "STORED.QWK") + names), 0);
  for (const char* method : {"ZIP_DEFLATED", "ZIP_STORED"}) {
    // The Pipe wrapper offers no seek or tell, so zipfile treats its output as unseekable and
    // writes data descriptors, even when stdout is redirected to a file.
    const std::string script =
        std::string("import sys, zipfile\n"
                    "class Pipe:\n"
                    "    def __init__(self, f): self.f = f\n"
                    "    def write(self, b): return self.f.write(b)\n"
                    "    def flush(self): self.f.flush()\n"
                    "with zipfile.ZipFile(Pipe(sys.stdout.buffer), 'w', zipfile.") +
        method +
        ") as z:\n"
        "    for name in sys.argv[1:]: z.write(name)\n";
    WriteFile(scratch_ / "pack.py", script);
    ASSERT_EQ(system_.RunShell(cd + "python3 " + ShellQuote(scratch_ / "pack.py") + names + " > " +
                               ShellQuote(scratch_ / (std::string(method) + ".QWK"))),
              0);
  }
  for (const char* packet : {"INFOZIP.QWK", "STREAMED.QWK", "STORED.QWK", "ZIP_DEFLATED.QWK", "ZIP_STORED.QWK"}) {
    ExpectSameAsUnzip(scratch_ / packet);
  }
  // Packets a board's own software wrote (data descriptors throughout).
  for (const char* packet : {"vision3/VISION3.QWK", "vision3/TESTBBS.QWK", "vision3/VISION3.REP"}) {
    // These files are read from the source tree rather than generated.
    ExpectSameAsUnzip(std::string(QP_SOURCE_DIR) + "/testdata/real-packets/" + packet);
  }
}

TEST_F(ZipReaderLikeUnzipTest, ListingGivesEveryMemberWithItsSizes) {
  std::vector<ZipMember> members;
  const std::string bytes = ReadFile(std::string(QP_SOURCE_DIR) + "/testdata/real-packets/vision3/VISION3.QWK");
  // Default limits, so the real packet has to fit what the work directory allows.
  ASSERT_EQ(ListZip(bytes, {}, members).problem, ZipProblem::kNone);
  std::vector<std::string> names;
  for (const ZipMember& member : members) {
    names.push_back(member.plain_name);
    EXPECT_EQ(member.method, 8) << member.stored_name;
    EXPECT_GT(member.size, 0u) << member.stored_name;
  }
  std::sort(names.begin(), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "CONTROL.DAT"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "MESSAGES.DAT"), names.end());
}

}  // namespace
