// What the user's editor is and what it sees. The editor comes from the
// configured EditorCommand, else $VISUAL, else $EDITOR, else
// sensible-editor or another editor the system has, chosen each time. Under a UTF-8 locale (as the child's
// environment says: LC_ALL, else LC_CTYPE, else LANG) the files handed to
// the editor are written as UTF-8 and what it saved is turned back into
// code page 437, the character set of packets and reply files; under any
// other locale the bytes pass unchanged. Used by message entry and by the
// reader when it writes the quote and re-edit files.
#pragma once

#include <string>
#include <cstdint>
#include <string_view>

#include "platform/cp437.h"

class Program;
class System;

// The command prefix that starts the editor.
std::string EditorCommandPrefix(const Program& program);
// True when the editor runs under a UTF-8 locale.
bool EditorUsesUtf8(const System& system);

// The saved text of an editor file in code page 437, with the count of
// characters replaced. False when the file cannot be opened.
bool ReadEditorFile(const System& system, const std::string& path, std::string& cp437_text, int& replaced);

// Writes the message in view for the editor (through FormatMessage, see
// there for the arguments) and appends it to `path` in the editor's form.
// 1 when written, 0 when not.
int FormatForEditor(Program& program, const std::uint8_t* header, int quote_style, int line_count,
                    const std::string& path, bool with_header, bool all_lines);
