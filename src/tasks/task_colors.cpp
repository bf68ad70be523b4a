/*
 * Checks colour texts and picks colours for tasks. Stored values and contrast checks both go
 * through normalize_hex_color, so the digit arithmetic always works on "#" and six hexadecimal
 * digits.
 */
#include "tasks/task_colors.h"

#include <cstdio>

#include "core/unicode.h"

namespace zolva {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string normalize_hex_color(std::string_view value, std::string_view fallback) {
  const std::string_view v = trim(value);
  if (v.size() != 7 || v[0] != '#') return std::string(fallback);
  std::string out = "#";
  for (char c : v.substr(1)) {
    if (hex_value(c) < 0) return std::string(fallback);
    out.push_back(c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

std::string normalize_hex_color_value(const Json& value, std::string_view fallback) {
  if (!value.is_string()) return std::string(fallback);
  return normalize_hex_color(value.get_ref<const std::string&>(), fallback);
}

std::string text_color_for_bg(std::string_view color_hex) {
  const std::string c = normalize_hex_color(color_hex);
  // The digits of channel i sit at 1 + 2i and 2 + 2i. "#d6e8ff" gives 214, 232 and 255, so the
  // luminance is 63986 + 136184 + 29070 = 229240 and the text is dark.
  const auto channel = [&](int i) { return hex_value(c[1 + 2 * i]) * 16 + hex_value(c[2 + 2 * i]); };
  // In thousandths, so the threshold is exact: 0.299 R + 0.587 G + 0.114 B >= 186.
  const long luminance = 299L * channel(0) + 587L * channel(1) + 114L * channel(2);
  return std::string(luminance >= 186000 ? TASK_TEXT_DARK : TASK_TEXT_LIGHT);
}

std::string generate_pastel_color(const RandomSource& rng) {
  // Even three channels at 190 give a luminance of 190000, above the 186000 limit. The top value
  // 245 still fits two digits, so buf is exactly full with its terminator.
  const auto channel = [&] { return static_cast<unsigned>(190 + rng() % 56); };
  const unsigned r = channel(), g = channel(), b = channel();
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

}  // namespace zolva
