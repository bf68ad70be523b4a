#include "ingest/character_detector.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace zolva {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnknown = "(unknown)";
constexpr std::string_view kExtension = ".profile";

CharacterPoll labels_only(std::string_view text) {
  CharacterPoll r;
  r.update_labels = true;
  r.character_label = "ログインキャラ: " + std::string(text);
  r.tasks_label = std::string(text);
  return r;
}

// "*.profile" with the letter case ignored, as the platform's file names are.
bool is_profile_name(std::string_view name) {
  if (name.size() <= kExtension.size()) return false;
  const std::string_view ext = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

std::string path_text(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::optional<fs::path> home_dir() {
#ifdef _WIN32
  for (const wchar_t* var : {L"USERPROFILE", L"HOME"})
    if (const wchar_t* v = _wgetenv(var); v && *v) return fs::path(v);
#else
  if (const char* v = std::getenv("HOME"); v && *v) return fs::path(v);
#endif
  return std::nullopt;
}

}  // namespace

CharacterDetector::CharacterDetector(MonotonicClock clock) : clock_(std::move(clock)) {}

std::string CharacterDetector::_current_character_name() const {
  return _last_profile_name.empty() ? std::string(kUnknown) : _last_profile_name;
}

CharacterPoll CharacterDetector::_poll_logged_in_character() {
  if (!zolva_install_dir) return labels_only("(設定なし)");
  const double now = clock_();
  if (now < _next_profile_scan_monotonic) return {};
  _next_profile_scan_monotonic = now + PROFILE_SCAN_INTERVAL_SEC;

  std::optional<fs::file_time_type> best_time;
  std::string best_name;
  std::error_code open_ec, ec;
  fs::directory_iterator it(*zolva_install_dir, open_ec);
  // A folder that is gone or cannot be opened simply holds no profile.
  if (open_ec) it = fs::directory_iterator();
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& entry = it->path();
    const std::string name = path_text(entry.filename());
    if (!is_profile_name(name)) continue;
    std::error_code time_ec;
    const fs::file_time_type time = fs::last_write_time(entry, time_ec);
    if (time_ec) continue;  // removed meanwhile or not readable
    // Strictly newer only: on equal times the entry listed first stays.
    if (!best_time || time > *best_time) {
      best_time = time;
      best_name = path_text(entry.filename().stem());
    }
  }
  if (ec) return labels_only("(検出失敗)");
  if (!best_time) return labels_only("(プロファイルなし)");

  CharacterPoll r = labels_only(best_name);
  if (best_name != _last_profile_name) {
    _last_profile_name = best_name;
    r.new_character = true;
    r.name = best_name;
    r.status_text = "ログイン検知: " + best_name;
  }
  return r;
}

std::optional<fs::path> install_dir_from_setting(const std::string& text) {
  if (text.empty()) return std::nullopt;
  fs::path p = fs::path(std::u8string(text.begin(), text.end()));
  if (text[0] == '~' && (text.size() == 1 || text[1] == '/' || text[1] == '\\')) {
    const auto home = home_dir();
    if (!home) return std::nullopt;
    const std::string rest = text.size() > 2 ? text.substr(2) : std::string();
    p = rest.empty() ? *home : *home / fs::path(std::u8string(rest.begin(), rest.end()));
  }
  std::error_code ec;
  if (!fs::is_directory(p, ec)) return std::nullopt;
  fs::path absolute = fs::absolute(p, ec);
  return ec ? p : absolute;
}

}  // namespace zolva
