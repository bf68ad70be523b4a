/*
 * Tests whether a path converts to valid UTF-8, and builds the refusal text for one that does not,
 * even when the conversion itself throws.
 */
#include "app/path_text.h"

#include "core/unicode.h"

namespace zolva {

bool path_is_text(const std::filesystem::path& p) {
  try {
    return is_valid_utf8(path_to_utf8(p));
  } catch (...) {
    return false;  // a wide name that does not convert
  }
}

std::string folder_name_not_text_message(const std::filesystem::path& p) {
  std::string raw;
  try {
    raw = path_to_utf8(p);
  } catch (...) {
  }
  std::string shown;
  // next_code_point moves i forward itself, so the loop has no step of its own.
  for (std::size_t i = 0; i < raw.size();) append_utf8(shown, next_code_point(raw, i));
  return "ログフォルダの名前が UTF-8 ではないため使えません: " + shown;
}

}  // namespace zolva
