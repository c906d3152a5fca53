/*
 * Names the reply file and creates it with a first 128-byte block holding the board identifier
 * padded with blanks; an existing file is left as it is, and one that cannot be written ends the
 * run with code 6.
 */
#include "compose/reply_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "core/fatal_exit.h"
#include "core/program.h"
#include "platform/dos_files.h"

namespace {

constexpr std::size_t kBlockSize = 128;
constexpr int kNoReplyFileCode = 6;

// Block 0 names the board: its identifier, then blanks, no terminator.
std::string FirstBlock(const std::string& bbs_id) {
  std::string block = bbs_id.substr(0, kBlockSize);
  block.resize(kBlockSize, ' ');
  return block;
}

}  // namespace

std::string ReplyFileName(const std::string& bbs_id) { return bbs_id + ".MSG"; }

void CreateReplyFile(Program& program, const std::string& bbs_id) {
  const std::string name = ReplyFileName(bbs_id);
  std::error_code error;
  if (std::filesystem::exists(ResolveFileName(name), error)) return;

  std::ofstream file(name, std::ios::binary);
  const std::string block = FirstBlock(bbs_id);
  file.write(block.data(), static_cast<std::streamsize>(block.size()));
  file.close();
  // Closing flushes before the state is tested, so a write that fails at flush also ends the run.
  if (!file) FatalExit(program, kNoReplyFileCode);
}
