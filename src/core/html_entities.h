#pragma once
#include <string>
#include <string_view>

namespace zolva {

// Decodes HTML character references the way HTML5 does in text content:
// the full named table (legacy names without ";" too, longest match first),
// decimal and hexadecimal references with the standard's replacements.
// Unknown names stay as written.
std::string decode_html_entities(std::string_view text);
// The same into `out` (replacing what it held; it must not hold `text`), so
// that a caller's string keeps its capacity from text to text.
void decode_html_entities(std::string_view text, std::string& out);

}  // namespace zolva
