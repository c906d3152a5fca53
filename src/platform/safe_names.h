// Names that reach the command line of another program. A packet names
// its files and its board; the program hands some of those names (and
// paths of its own) to archivers, which read an argument beginning with
// "-" as an option of their own ("-TT<command>" makes zip run a command).
// So every path put on a command line is written so that it cannot begin
// with "-", and a name from a packet is only taken when a DOS file could
// bear it and it does not begin with "-". Used by the work directory, the
// reply packet builder, quick entry, message entry and the control file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `path` as an argument: an absolute path as it is, any other with "./" in
// front, so the argument never begins with "-" and names the same file.
std::string ArgumentPath(std::string_view path);

// True for a name a DOS file could bear that no program reads as an
// option: not empty, not beginning with "-", not "." or "..", and made of
// letters, digits, the marks DOS allows in names (! # $ % & ' ( ) - @ ^ _
// ` { } ~), dots and code page characters above 127. A blank, a control
// byte, a path separator, a shell or wildcard character (; | < > * ? [ ]
// " + , = :) or a backslash makes it unsafe.
bool IsSafeDosName(std::string_view name);

// `name` made safe: every character IsSafeDosName refuses becomes '_', a
// leading '-' too, and the result is cut to `most` characters. Empty
// stays empty.
std::string SafeDosName(std::string_view name, std::size_t most);

// `text` as it may be shown to the user: printable ASCII kept, any other
// byte '?', cut to `most` characters with "..." when longer.
std::string PrintableName(std::string_view text, std::size_t most);
