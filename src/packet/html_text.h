// A readable rendering of an HTML e-mail part: tags left out (line breaks
// for <br>, paragraphs, list items, rows and headings), the contents of
// <script> and <style> left out, the common entities and numeric
// character references turned into their characters (as UTF-8). A plain
// function from bytes to bytes for the MIME decoder.
#pragma once

#include <string>
#include <string_view>

std::string HtmlToText(std::string_view html);
