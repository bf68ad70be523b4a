#pragma once
#include <string>
#include <string_view>

namespace zolva {

// Decodes HTML character references the way HTML5 does in text content:
// the full named table (legacy names without ";" too, longest match first),
// decimal and hexadecimal references with the standard's replacements.
// Unknown names stay as written.
std::string decode_html_entities(std::string_view text);

}  // namespace zolva
