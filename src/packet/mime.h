// MIME as e-mail gateways put it into messages: the type and parameters
// of a Content-Type value, the transfer encodings, and the text a
// multipart message shows. Plain functions of bytes, called by the message
// content and by a fuzz target.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The type of a Content-Type value in lower case ("text/plain"); empty
// when the value is empty.
std::string MimeType(std::string_view content_type);
// A parameter of a Content-Type value ("charset", "format", "boundary"),
// quotes taken off; empty when it is not there. Names match in any case.
std::string MimeParameter(std::string_view content_type, std::string_view name);

// Quoted-printable and base64 bodies decoded; what is not valid in them
// (a stray '=', a character outside the base64 alphabet) is kept or
// skipped, never an error.
std::string DecodeQuotedPrintable(std::string_view text);
std::string DecodeBase64(std::string_view text);
// A body decoded by its Content-Transfer-Encoding ("quoted-printable",
// "base64"; anything else leaves it as it is).
std::string DecodeTransfer(std::string_view text, std::string_view transfer_encoding);

// The text a MIME message shows: of a multipart message its text/plain
// part (else its text/html part made readable, see packet/html_text),
// decoded; the other parts named with their size. Nested multiparts are
// followed a few levels deep; a boundary that never comes leaves the body
// as it is.
struct MimeText {
  std::string text;          // bytes in `content_type`'s charset, lines ended by line feeds
  std::string content_type;  // of the part shown
  std::vector<std::string> attachments;  // "name (size bytes)"
};
// nullopt when the body is no MIME to decode (not multipart, not encoded).
std::optional<MimeText> DecodeMime(std::string_view body, std::string_view content_type,
                                   std::string_view transfer_encoding);
