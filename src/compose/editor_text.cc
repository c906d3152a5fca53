/*
 * Picks the command that starts the user's editor and converts message text between code page 437
 * and the editor's encoding. The editor is chosen anew on each call. FormatForEditor writes the
 * text out and ReadEditorFile reads the saved file back. Each asks EditorUsesUtf8 when it runs, so
 * the two convert alike only if the locale is unchanged between them.
 */
#include "compose/editor_text.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "compose/message_format.h"
#include "packet/message_text.h"
#include "packet/program.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/file_writes.h"
#include "platform/unicode_text.h"

namespace {

// Without a configured editor and without $VISUAL or $EDITOR: Debian's
// sensible-editor (it follows the system's choice), else the first of the
// usual editors the system has; vi, which POSIX promises, when none is
// found along PATH.
constexpr const char* kPlainEditors[] = {"sensible-editor", "editor", "nano", "vim", "vi"};

// Splits dirs at each ':' and looks for an executable name in every non-empty entry. For "/x::/y"
// it checks /x/name and /y/name, skipping the empty middle entry and any left by a trailing colon.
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

std::string PlainEditor(const System& system) {
  std::optional<std::string> path = system.GetEnv("PATH");
  // An unset PATH falls back to /usr/bin:/bin. A PATH that is set but empty yields no entries, so
  // vi is returned.
  const std::string dirs = path ? *path : "/usr/bin:/bin";
  for (const char* editor : kPlainEditors) {
    if (OnPath(dirs, editor)) return editor;
  }
  return "vi";
}

std::string NonEmptyEnv(const System& system, const char* name) {
  std::optional<std::string> value = system.GetEnv(name);
  // An unset variable and one set to an empty string both come back empty, so EditorCommandPrefix
  // passes over either.
  return value ? *value : std::string();
}

}  // namespace

std::string EditorCommandPrefix(const Program& program) {
  if (!program.config.EditorCommand.empty()) return program.config.EditorCommand;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    std::string value = NonEmptyEnv(program.system, name);
    if (!value.empty()) return value;
  }
  return PlainEditor(program.system);
}

bool EditorUsesUtf8(const System& system) { return LocaleIsUtf8(system); }

bool ReadEditorFile(const System& system, const std::string& path, std::string& cp437_text, int& replaced) {
  std::string bytes;
  if (!ReadWholeFile(ResolveFileName(path), bytes).ok()) return false;
  // replaced goes to the conversion only under a UTF-8 locale; otherwise the bytes stay as read
  // and replaced keeps the caller's value.
  cp437_text = EditorUsesUtf8(system) ? Utf8ToCp437(bytes, replaced) : bytes;
  return true;
}

int FormatForEditor(Program& program, const std::uint8_t* header, int quote_style, int line_count,
                    const std::string& path, bool with_header, bool all_lines) {
  MessageHeader copy;
  std::copy(header, header + kHeaderSize, copy.begin());
  const std::string text = FormattedMessageText(program, copy, quote_style, line_count, with_header, all_lines);
  int replaced = 0;
  // Outside a UTF-8 locale the text is narrowed to code page 437, and the count of replaced
  // characters is dropped.
  const std::string bytes = EditorUsesUtf8(program.system) ? text : Utf8ToCp437(text, replaced);
  return AppendToFile(ResolveFileName(path), bytes).ok() ? 1 : 0;
}
