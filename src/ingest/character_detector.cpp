/*
 * Names the current character by picking the most recently written profile file in the install
 * folder. Each poll returns what to display, and flags a new character only when the name differs
 * from the remembered one. The remembered name and the time of the next scan persist between
 * polls, so a failed scan changes the labels but not the known character.
 */
#include "ingest/character_detector.h"

#include <string_view>
#include <system_error>
#include <vector>

#include "core/os.h"
#include "core/system_paths.h"
#include "core/unicode.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUnknown = "(unknown)";
constexpr std::string_view kExtension = ".profile";

// Leaves new_character false, so the failure texts passed here are displayed without announcing a
// character.
CharacterPoll labels_only(std::string_view text) {
  CharacterPoll r;
  r.update_labels = true;
  r.character_label = "ログインキャラ: " + std::string(text);
  r.tasks_label = std::string(text);
  return r;
}

// "*.profile" with the letter case ignored, as the platform's file names are.
bool is_profile_name(std::string_view name) {
  // The name must be longer than the extension, so a file called just ".profile" does not count
  // and the stem taken later is never empty.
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

}  // namespace

CharacterDetector::CharacterDetector(MonotonicClock clock) : clock_(std::move(clock)) {}

std::string CharacterDetector::current_character_name() const {
  return last_profile_name_.empty() ? std::string(kUnknown) : last_profile_name_;
}

void CharacterDetector::forget_character() {
  last_profile_name_.clear();
  // Since the name is cleared too, the next successful scan reports even the same character as
  // new.
  next_scan_at_ = 0.0;
}

CharacterPoll CharacterDetector::poll_logged_in_character() {
  // Tested ahead of the clock, so this label comes back on every poll and does not use up a scan
  // interval.
  if (!zolva_install_dir) return labels_only("(設定なし)");
  const double now = clock_();
  if (now < next_scan_at_) return {};
  // Set before the scan, so a failed one also waits its turn: a scan at 10.0 makes polls before
  // 13.0 return an empty result.
  next_scan_at_ = now + PROFILE_SCAN_INTERVAL_SEC;

  std::optional<fs::file_time_type> best_time;
  std::string best_name;
  std::error_code ec;
  std::vector<os::FolderEntry> entries;
  // A folder that is gone or cannot be opened simply holds no profile; one
  // whose listing broke off part-way cannot tell which is newest.
  const bool listed = os::list_folder(*zolva_install_dir, entries, ec);
  // A failure with no entries falls through to the "no profile" label; only a partial listing
  // counts as a failed detection.
  const bool cut_short = !listed && !entries.empty();
  for (const os::FolderEntry& e : entries) {
    const fs::path& entry = e.path;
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
  // Returns before the remembered name is touched, so a partial listing cannot cause a false
  // character change.
  if (cut_short) return labels_only("(検出失敗)");
  if (!best_time) return labels_only("(プロファイルなし)");

  CharacterPoll r = labels_only(best_name);
  if (best_name != last_profile_name_) {
    last_profile_name_ = best_name;
    r.new_character = true;
    r.name = best_name;
    r.status_text = "ログイン検知: " + best_name;
  }
  return r;
}

std::optional<fs::path> install_dir_from_setting(const std::string& text) {
  // Trimming only serves the blank test; the path itself is built from the text as given, outer
  // spaces included.
  if (trim(text).empty()) return std::nullopt;
  std::error_code ec;
  const fs::path dir = expand_user(text);
  if (!fs::is_directory(dir, ec)) return std::nullopt;
  const fs::path absolute = fs::absolute(dir, ec);
  if (ec) return std::nullopt;
  // Works on the text of the path alone: "." and ".." are folded without resolving symbolic links.
  return absolute.lexically_normal();
}

}  // namespace zolva
