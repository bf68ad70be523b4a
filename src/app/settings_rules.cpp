/*
 * Rules for folder and percent values: turning typed text into a real folder, showing a fraction
 * as a percentage, and telling whether two folders are the same. Folder comparison asks the file
 * system where it can and falls back to comparing text.
 */
#include "app/settings_rules.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "app/path_text.h"
#include "core/system_paths.h"
#include "core/unicode.h"

namespace zolva {

namespace fs = std::filesystem;

ResolvedFolder resolve_folder_setting(std::string_view text, const fs::path& cwd) {
  const std::string trimmed(trim(text));
  if (trimmed.empty()) return {FolderCheck::empty, {}};
  fs::path p = expand_user(trimmed);
  if (p.is_relative()) p = cwd / p;
  std::error_code ec;
  // canonical fails for a path that does not exist and resolves links, so an ok result is absolute
  // and real.
  const fs::path resolved = fs::canonical(p, ec);
  if (ec || !fs::is_directory(resolved, ec) || ec) return {FolderCheck::invalid, {}};
  return {FolderCheck::ok, resolved};
}

std::string percent_label(double value) {
  if (!std::isfinite(value)) return "0%";
  const double scaled = value * 100.0;
  // Keeps rounding errors from costing a percent: 0.29 * 100 comes out just under 29 and would be
  // cut to 28. The hair lifts it over, while 0.295 still gives 29.
  const double hair = 1e-9 * std::max(1.0, std::fabs(scaled));
  const double whole = std::trunc(scaled + (scaled >= 0 ? hair : -hair));
  return std::to_string(static_cast<long long>(whole)) + "%";
}

namespace {

// Folds case, slash direction, repeated slashes and closing slashes: "C:\Logs\\" becomes
// "C:/LOGS". A lone "/" stays.
std::u32string folder_key(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = next_code_point(text, i);
    if (cp == U'\\') cp = U'/';
    if (cp == U'/' && !out.empty() && out.back() == U'/') continue;
    out.push_back(static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp))));
  }
  while (out.size() > 1 && out.back() == U'/') out.pop_back();
  return out;
}

}  // namespace

bool same_folder_text(std::string_view a, std::string_view b) { return folder_key(a) == folder_key(b); }

bool same_folder(const fs::path& a, const fs::path& b) {
  std::error_code ec_a, ec_b, ec;
  if (fs::is_directory(a, ec_a) && fs::is_directory(b, ec_b)) {
    // Sees through links and different spellings; an error here leads to the text comparison, as
    // does a folder that is missing.
    const bool one = fs::equivalent(a, b, ec);
    if (!ec) return one;
  }
  return same_folder_text(path_to_utf8(a.lexically_normal()), path_to_utf8(b.lexically_normal()));
}

}  // namespace zolva
