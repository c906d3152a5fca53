#include "compose/editor_text.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/program.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/file_writes.h"
#include "reading/message_format.h"
#include "reading/message_text.h"

namespace {

// Without a configured editor and without $VISUAL or $EDITOR: Debian's
// sensible-editor (it follows the system's choice), else the first of the
// usual editors the system has; vi, which POSIX promises, when none is
// found along PATH.
constexpr const char* kPlainEditors[] = {"sensible-editor", "editor", "nano", "vim", "vi"};

bool OnPath(const std::string& dirs, const std::string& name) {
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string PlainEditor(const Program& program) {
  std::optional<std::string> path = program.system.GetEnv("PATH");
  const std::string dirs = path ? *path : "/usr/bin:/bin";
  for (const char* editor : kPlainEditors) {
    if (OnPath(dirs, editor)) return editor;
  }
  return "vi";
}

std::string NonEmptyEnv(const Program& program, const char* name) {
  std::optional<std::string> value = program.system.GetEnv(name);
  return value ? *value : std::string();
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// Decodes one UTF-8 character at `at`; nullopt (and one byte used) for a
// byte that does not start a valid sequence.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t first = byte(at);
  int length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return std::nullopt;
  }
  char32_t code_point = length == 1 ? first : first & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    std::uint8_t next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    code_point = code_point << 6 | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  at += static_cast<std::size_t>(length);
  if (code_point < kSmallest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return code_point;
}

}  // namespace

std::string EditorCommandPrefix(const Program& program) {
  if (!program.config.EditorCommand.empty()) return program.config.EditorCommand;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    std::string value = NonEmptyEnv(program, name);
    if (!value.empty()) return value;
  }
  return PlainEditor(program);
}

bool EditorUsesUtf8(const Program& program) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = NonEmptyEnv(program, name);
    if (!locale.empty()) break;
  }
  std::string upper = AsciiUpperCase(locale);
  return upper.find("UTF-8") != std::string::npos || upper.find("UTF8") != std::string::npos;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::string Utf8ToCp437(std::string_view text, int& replaced) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::optional<char32_t> code_point = DecodeUtf8(text, at);
    std::optional<std::uint8_t> byte;
    if (code_point && *code_point < 0x80) byte = static_cast<std::uint8_t>(*code_point);
    if (code_point && !byte) byte = UnicodeToCp437(*code_point);
    if (!byte) {
      out += '?';
      ++replaced;
    } else {
      out += static_cast<char>(*byte);
    }
  }
  return out;
}

bool AppendEditorFile(const Program& program, const std::string& path, std::string_view cp437_text) {
  std::string bytes = EditorUsesUtf8(program) ? Cp437ToUtf8(cp437_text) : std::string(cp437_text);
  return AppendToFile(ResolveFileName(path), bytes);
}

bool ReadEditorFile(const Program& program, const std::string& path, std::string& cp437_text, int& replaced) {
  std::string bytes;
  if (!ReadWholeFile(ResolveFileName(path), bytes)) return false;
  cp437_text = EditorUsesUtf8(program) ? Utf8ToCp437(bytes, replaced) : bytes;
  return true;
}

int FormatForEditor(Program& program, const std::uint8_t* header, int quote_style, int line_count,
                    const std::string& path, bool with_header, bool all_lines) {
  MessageHeader copy;
  std::copy(header, header + kHeaderSize, copy.begin());
  const std::string scratch = ResolveFileName(path) + ".new";
  std::remove(scratch.c_str());
  int written = FormatMessage(program, copy, quote_style, line_count, scratch, with_header, all_lines);
  std::string text;
  if (written == 1) written = ReadWholeFile(scratch, text) && AppendEditorFile(program, path, text) ? 1 : 0;
  std::remove(scratch.c_str());
  return written;
}
