#pragma once
// Records the weekly contest's maps as the chat names them: during the contest
// hour (Sunday 22:00-22:59 local time) every message naming a map by one of
// the pattern file's keywords adds the map and a detection line for the day.
// GUI thread only; nothing is saved.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.h"

namespace zolva {

// A pattern file holds a few dozen keywords; one far larger is a mistake
// (a wrong path) and is refused rather than read into memory.
inline constexpr std::uintmax_t kMaxPatternFileBytes = std::uintmax_t{64} << 20;

class AbandonPatternMonitor {
 public:
  struct Date {
    int year = 1970, month = 1, day = 1;
    bool operator==(const Date&) const = default;
  };
  // Map key -> keywords as written (trimmed, never empty), in file order.
  using MapLogs = std::vector<std::pair<std::string, std::vector<std::string>>>;

  // Loads the program folder's pattern file, writing the template first when
  // it is missing.
  AbandonPatternMonitor();
  // The same from another file (the command-line tool's --patterns).
  explicit AbandonPatternMonitor(std::filesystem::path patterns_path);

  // Replaces the map definitions. When the file cannot be read, is not a
  // regular file, is larger than kMaxPatternFileBytes, is not JSON
  // (a byte-order mark included), is not an object or has a "map_logs" that
  // is not an object, the previous definitions stay, the result is false and
  // last_load_error() says why. The held day is untouched.
  bool reload();

  // Records the message when `now` (the local clock when absent) lies in the
  // contest hour and the message names a map. The first message of a new
  // day's contest hour, recognised or not, starts the day afresh.
  bool feed(std::string_view message, std::optional<LocalDateTime> now = std::nullopt);

  void reset_day(const Date& day);

  // The key of the first map, in file order, with a keyword occurring in the
  // message; may be the empty key of a member named only by blanks.
  std::optional<std::string> map_from_message(std::string_view message) const;

  static bool is_active_time(const LocalDateTime& now);
  static Date date_of(const LocalDateTime& t) { return {t.year, t.month, t.day}; }

  const MapLogs& map_logs() const { return map_logs_; }
  const std::vector<std::string>& observed() const { return observed_; }
  const std::vector<std::string>& detected_logs() const { return detected_logs_; }
  const std::optional<Date>& last_active_date() const { return last_active_date_; }
  const std::filesystem::path& patterns_path() const { return patterns_path_; }
  // Whether any load, the constructor's included, has succeeded.
  bool has_loaded() const { return has_loaded_; }
  // Why the last load failed, naming the file (and for bad JSON the line and
  // column); empty after a successful load.
  const std::string& last_load_error() const { return last_load_error_; }

 private:
  std::filesystem::path patterns_path_;
  MapLogs map_logs_;
  // Matching forms of map_logs_'s keywords, same shape; empty forms dropped.
  std::vector<std::vector<std::string>> match_forms_;
  std::vector<std::string> observed_;
  std::vector<std::string> detected_logs_;  // one per observed_ entry
  std::optional<Date> last_active_date_;
  bool has_loaded_ = false;
  std::string last_load_error_;
  mutable std::string match_buffer_;  // a message's matching form, reused from line to line
  // The first characters of the matching forms: a plain chat line holding
  // none of them names no map.
  std::vector<bool> form_starts_ = std::vector<bool>(0x10000);
};

}  // namespace zolva
