// Text without the fill at its end: the blanks that pad a fixed-width
// field of a header, a control file line or a form, or any other set of
// characters a caller names.
#pragma once

#include <string>
#include <string_view>

// `text` without the characters of `fill` that end it.
std::string TrimmedRight(std::string text, std::string_view fill = " ");
