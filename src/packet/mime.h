// MIME as e-mail gateways put it into messages: the type and parameters
// of a Content-Type value, and (see below) the decoding of a body. Plain
// functions of bytes, called by the message content and by a fuzz target.
#pragma once

#include <string>
#include <string_view>

// The type of a Content-Type value in lower case ("text/plain"); empty
// when the value is empty.
std::string MimeType(std::string_view content_type);
// A parameter of a Content-Type value ("charset", "format", "boundary"),
// quotes taken off; empty when it is not there. Names match in any case.
std::string MimeParameter(std::string_view content_type, std::string_view name);
