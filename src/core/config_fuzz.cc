// Fuzz target: the configuration file's bytes. Whatever a damaged or
// foreign "QP-RDR.CFG" holds, reading it must stay within its bytes and
// its tables, and a record once read must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ConfigRecord config;
  if (!ParseConfig(bytes, config)) return 0;
  if (config.TaglineCount < 0 || config.TaglineCount > kTaglineCapacity) __builtin_trap();
  if (static_cast<int>(config.TaglineTable.size()) < config.TaglineCount) __builtin_trap();

  // What the program would write at exit reads back as the same record.
  const std::string written = SerializeConfig(config);
  ConfigRecord again;
  if (!ParseConfig(written, again)) __builtin_trap();
  if (SerializeConfig(again) != written) __builtin_trap();
  return 0;
}
