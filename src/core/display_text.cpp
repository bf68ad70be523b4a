/*
 * Turns text into a form that fits one display row: characters that would break, hide or reorder
 * the row become visible marks, and long text is cut with a note of what was left out. replaced()
 * decides which characters change. The scan in needs_display_change and the writing in
 * append_display_text both rest on it, so a new kind of character needs a branch in the writer
 * too.
 */
#include "core/display_text.h"

#include <algorithm>

#include "core/unicode.h"

namespace zolva {

namespace {

// The bidirectional formatting characters, by the abbreviations Unicode
// gives them.
const char* bidi_name(char32_t cp) {
  switch (cp) {
    case 0x061C:
      return "ALM";
    case 0x200E:
      return "LRM";
    case 0x200F:
      return "RLM";
    case 0x202A:
      return "LRE";
    case 0x202B:
      return "RLE";
    case 0x202C:
      return "PDF";
    case 0x202D:
      return "LRO";
    case 0x202E:
      return "RLO";
    case 0x2066:
      return "LRI";
    case 0x2067:
      return "RLI";
    case 0x2068:
      return "FSI";
    case 0x2069:
      return "PDI";
    default:
      return nullptr;
  }
}

bool is_line_separator(char32_t cp) { return cp == 0x85 || cp == 0x2028 || cp == 0x2029; }

// Below 0x20 the tab alone passes; above that, 0x7F to 0x9F, the separators and the bidirectional
// controls are replaced.
bool replaced(char32_t cp) {
  return cp < 0x20 ? cp != '\t' : (cp >= 0x7F && cp <= 0x9F) || is_line_separator(cp) || bidi_name(cp);
}

}  // namespace

bool needs_display_change(std::string_view text, std::size_t max_bytes) {
  if (text.size() > max_bytes) return true;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // ASCII is tested without decoding, so this test has to agree with replaced() for values below
    // 0x80.
    if (b < 0x80) {
      if ((b < 0x20 && b != '\t') || b == 0x7F) return true;
      ++i;
      continue;
    }
    const std::size_t at = i;
    const char32_t cp = next_code_point(text, i);
    // U+FFFD from invalid bytes shows other than the bytes; written, it is itself.
    if (cp == 0xFFFD && text.substr(at, i - at) != "\uFFFD") return true;
    if (replaced(cp)) return true;
  }
  return false;
}

void append_display_text(std::string& out, std::string_view text, std::size_t max_bytes) {
  const std::size_t start = out.size();
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = i;
    const char32_t cp = next_code_point(text, i);
    // A character that would not fit whole is where the cut comes.
    if (out.size() - start + (i - at) > max_bytes) {
      // With max_bytes 4, "あい" (6 bytes) keeps its first character, since 3 + 3 exceeds 4, and the
      // note reports 3 bytes.
      out += "…(以下";
      out += std::to_string(text.size() - at);
      out += "バイト省略)";
      return;
    }
    if (!replaced(cp)) {
      if (cp == 0xFFFD) {
        append_utf8(out, cp);  // also for the invalid bytes it stands for
      } else {
        out.append(text.substr(at, i - at));
      }
    } else if (cp < 0x20) {
      append_utf8(out, 0x2400 + cp);
    } else if (cp == 0x7F) {
      append_utf8(out, 0x2421);
    } else if (is_line_separator(cp)) {
      // U+0085 also falls in the range of the next branch, so the separators must be tested first.
      append_utf8(out, 0x2424);
    } else if (cp >= 0x80 && cp <= 0x9F) {
      out += "‹U+00";
      out += "0123456789ABCDEF"[cp >> 4];
      out += "0123456789ABCDEF"[cp & 0xF];
      out += "›";
    } else {
      out += "‹";
      // bidi_name cannot return null here: the branches above have used up the other characters
      // that replaced() accepts.
      out += bidi_name(cp);
      out += "›";
    }
  }
}

std::string display_text(std::string_view text, std::size_t max_bytes) {
  std::string out;
  out.reserve(std::min(text.size(), max_bytes) + 16);
  append_display_text(out, text, max_bytes);
  return out;
}

}  // namespace zolva
