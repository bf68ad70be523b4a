/*
 * Turns hotkey text into a HotkeySpec with a normalized label. The text is split at separators,
 * and each trimmed, upper-cased piece is taken either as a modifier or as the one main key, which
 * then becomes a key code. The strict reader reports failure as an empty optional, while the
 * lenient one parses the default text instead.
 */
#include "desktop/hotkey.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "core/unicode.h"

namespace zolva {

namespace {

std::string upper(std::string_view s) {
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  // The root locale keeps the result independent of the user's language; Turkish rules would turn
  // the i of "shift" into a dotted capital.
  u.toUpper(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

bool is_alnum(char32_t cp) {
  const auto gc = u_charType(static_cast<UChar32>(cp));
  switch (gc) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

int virtual_key(const std::string& token) {
  std::size_t i = 0;
  const char32_t first = next_code_point(token, i);
  // A token that is one letter or digit is its own code, so "O" gives 79.
  if (!token.empty() && i == token.size() && is_alnum(first)) return static_cast<int>(first);
  // F1 to F12 become 112 to 123: "F5" gives 112 + 5 - 1 = 116. "F0" and "F01" fail on their first
  // digit, and "F13" falls through to 0.
  if (token.size() >= 2 && token.size() <= 3 && token[0] == 'F') {
    const std::string_view n(token.data() + 1, token.size() - 1);
    if (n[0] < '1' || n[0] > '9') return 0;
    int value = 0;
    for (char c : n) {
      if (c < '0' || c > '9') return 0;
      value = value * 10 + (c - '0');
    }
    if (value >= 1 && value <= 12) return 112 + value - 1;
  }
  return 0;
}

std::optional<HotkeySpec> parse_exact(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '-') c = '+';
  HotkeySpec spec;
  std::string key;
  bool have_key = false;
  std::size_t start = 0;
  while (start <= s.size()) {
    // Without a further separator the piece runs to the end, and start then passes s.size(), which
    // ends the loop.
    const std::size_t end = std::min(s.find('+', start), s.size());
    const std::string_view piece = trim(std::string_view(s).substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    const std::string token = upper(piece);
    if (token == "CTRL" || token == "CONTROL") {
      spec.mods |= MOD_CONTROL_BIT;
      spec.need_ctrl = true;
    } else if (token == "ALT") {
      spec.mods |= MOD_ALT_BIT;
      spec.need_alt = true;
    } else if (token == "SHIFT") {
      spec.mods |= MOD_SHIFT_BIT;
      spec.need_shift = true;
    } else if (!have_key) {
      key = token;
      have_key = true;
    } else {
      // An empty key makes vk 0 below, so a second key voids the whole text.
      key.clear();
      break;
    }
  }
  spec.vk = key.empty() ? 0 : virtual_key(key);
  if (spec.mods == 0 || spec.vk == 0) return std::nullopt;
  std::vector<std::string> parts;
  // The fixed order gives equal combinations equal labels: "alt-ctrl-o" becomes "Ctrl+Alt+O".
  if (spec.need_ctrl) parts.emplace_back("Ctrl");
  if (spec.need_alt) parts.emplace_back("Alt");
  if (spec.need_shift) parts.emplace_back("Shift");
  parts.push_back(key);
  for (std::size_t n = 0; n < parts.size(); ++n) spec.label += (n ? "+" : "") + parts[n];
  return spec;
}

}  // namespace

std::optional<HotkeySpec> read_hotkey(std::string_view text) { return parse_exact(text); }

HotkeySpec parse_hotkey(std::string_view value, std::string_view default_text) {
  std::string_view text = trim(value.empty() ? default_text : value);
  if (text.empty()) text = trim(default_text);
  if (auto spec = parse_exact(text)) return *std::move(spec);
  if (text != default_text) {
    if (auto spec = parse_exact(default_text)) return *std::move(spec);
  }
  throw std::invalid_argument("Invalid default hotkey: " + std::string(default_text));
}

}  // namespace zolva
