/*
 * Reads typed settings out of the configuration, giving a default where the stored value has the
 * wrong type. Every reader goes through cfg_value, which returns the same null for an absent key,
 * a stored null and a configuration that is not an object. The readers therefore test only the
 * type of what they get.
 */
#include "app/config_keys.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/json_read.h"
#include "core/unicode.h"

namespace zolva {

namespace {

// A static value, so that cfg_value can return a reference to it that outlives the call.
const Json& null_json() {
  static const Json null_value;
  return null_value;
}

// A decimal number written by hand: optional sign, digits of any script, an
// optional fraction and exponent. Infinity and NaN are refused. Parsed with
// from_chars so the user's locale never changes the decimal point.
std::optional<double> parse_decimal_text(std::string_view text) {
  std::string ascii;
  const std::string_view t = trim(text);
  for (std::size_t i = 0; i < t.size();) {
    const char32_t cp = next_code_point(t, i);
    const int d = digit_value(cp);
    if (d >= 0) {
      ascii.push_back(static_cast<char>('0' + d));
    } else if (cp < 0x80) {
      ascii.push_back(static_cast<char>(cp));
    } else {
      // Other ASCII characters are passed on for from_chars to judge; beyond ASCII only digits
      // have a meaning here.
      return std::nullopt;
    }
  }
  std::string_view s = ascii;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    // from_chars takes no leading plus, so the sign is removed here. A second sign, as in "+-1",
    // then fails the next test.
    s.remove_prefix(1);
  }
  // from_chars accepts "inf"/"nan" and hex; demand a digit or point first.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // The whole text must be used up, so "0.5x" is refused. "1e999" is out of range and refused as
  // well.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

// The result refers into cfg, or to the shared null, so it must not be used after cfg is changed
// or destroyed.
const Json& cfg_value(const Json& cfg, std::string_view key) {
  if (!cfg.is_object()) return null_json();
  const auto it = cfg.find(std::string(key));
  return it == cfg.end() ? null_json() : *it;
}

bool cfg_bool(const Json& cfg, std::string_view key) { return json_truthy(cfg_value(cfg, key)); }

bool cfg_flag(const Json& cfg, std::string_view key, bool fallback) {
  const Json& v = cfg_value(cfg, key);
  // A stored false stays false; only null takes the fallback.
  return v.is_null() ? fallback : json_truthy(v);
}

std::string cfg_text(const Json& cfg, std::string_view key, std::string_view fallback) {
  const Json& v = cfg_value(cfg, key);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

Json cfg_list(const Json& cfg, std::string_view key) {
  const Json& v = cfg_value(cfg, key);
  return v.is_array() ? v : Json::array();
}

Json cfg_object(const Json& cfg, std::string_view key) {
  const Json& v = cfg_value(cfg, key);
  return v.is_object() ? v : Json::object();
}

double clamp_overlay_alpha(double alpha) {
  // Comparisons with NaN are false, so std::clamp would hand it back unchanged.
  if (std::isnan(alpha)) return DEFAULT_OVERLAY_ALPHA;
  return std::clamp(alpha, MIN_OVERLAY_ALPHA, MAX_OVERLAY_ALPHA);
}

double cfg_overlay_alpha(const Json& cfg) {
  const Json& v = cfg_value(cfg, cfgkey::OVERLAY_ALPHA);
  if (!v.is_number()) return DEFAULT_OVERLAY_ALPHA;
  return clamp_overlay_alpha(v.get<double>());
}

double cfg_sound_volume(const Json& cfg) {
  const Json& v = cfg_value(cfg, cfgkey::SOUND_VOLUME);
  double volume = DEFAULT_SOUND_VOLUME;
  if (v.is_number()) {
    volume = v.get<double>();
  } else if (v.is_boolean()) {
    volume = v.get<bool>() ? 1.0 : 0.0;
  } else if (v.is_string()) {
    volume = parse_decimal_text(v.get_ref<const std::string&>()).value_or(DEFAULT_SOUND_VOLUME);
  }
  // Applies to all the sources above: the number 3 and the text "2.5" both give 1.0, while the
  // text "loud" has already become 0.1.
  return std::clamp(volume, 0.0, 1.0);
}

}  // namespace zolva
