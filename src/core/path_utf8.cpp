/*
 * Both directions go through std::u8string, since std::filesystem::path takes and gives char8_t
 * text as UTF-8.
 */
#include "core/path_utf8.h"

namespace zolva {

std::string path_to_utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace zolva
