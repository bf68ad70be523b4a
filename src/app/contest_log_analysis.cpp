/*
 * Replays one chat log through an AbandonPatternMonitor and words the outcome as a status text.
 * The day comes from the file name, or from the modification time when the name holds no date, and
 * must be a Sunday. The checks that can refuse a file come before reset_day(), so a refused file
 * leaves the monitor as it was. After that each line is parsed, placed in time, counted and fed,
 * and a read that breaks off is reported as a failure although part of the file was fed.
 */
#include "app/contest_log_analysis.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/clock.h"
#include "core/json_file.h"
#include "core/unicode.h"
#include "ingest/entry.h"
#include "ingest/line_splitter.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

constexpr long long kSecondsPerDay = 86400;

std::string utf8_name(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool valid_date(int y, int m, int d) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it is used as an index into the table.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  return d <= kDays[m - 1] + (m == 2 && is_leap(y) ? 1 : 0);
}

std::string iso_date(const AbandonPatternMonitor::Date& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::optional<AbandonPatternMonitor::Date> modification_date(const fs::path& path, std::error_code& ec) {
  const fs::file_time_type written = fs::last_write_time(path, ec);
  // The error stays in ec, where the caller takes the reason for its status text from.
  if (ec) return std::nullopt;
  const auto sys = std::chrono::file_clock::to_sys(written);
  return AbandonPatternMonitor::date_of(to_local(std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys))));
}

// The local time `seconds` after midnight of `day`; nullopt past year 9999.
std::optional<LocalDateTime> time_on(const AbandonPatternMonitor::Date& day, std::int64_t seconds) {
  const long long midnight = days_from_civil(day.year, day.month, day.day);
  // The seconds may run past one day: 90000 is one whole day and 3600 seconds, which gives
  // 01:00:00 on the following date.
  const long long days = midnight + seconds / kSecondsPerDay;
  if (seconds < 0 || days > days_from_civil(9999, 12, 31)) return std::nullopt;
  LocalDateTime t;
  civil_from_days(days, t.year, t.month, t.day);
  const long long rest = seconds % kSecondsPerDay;
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  t.weekday = weekday_of(t.year, t.month, t.day);
  return t;
}

// The reason in the program's language: the system's own text is English.
std::string failure_reason_text(int err) {
  switch (err) {
    case EISDIR:
      return CONTEST_LOG_IS_FOLDER_TEXT;
    case EACCES:
    case EPERM:
      return "読み取りを許可されていません";
    case ENOENT:
      return "見つかりません";
    default:
      return "読み込めません";
  }
}

std::string read_failure_text(const fs::path& path) {
  // Saved first, because the folder test below may itself change errno.
  const int err = errno;
  std::error_code ec;
  // A folder is named as such whatever error the failed open or read left behind.
  return failure_reason_text(fs::is_directory(path, ec) ? EISDIR : err);
}

}  // namespace

std::optional<NamedDate> date_from_chat_log_name(std::string_view name) {
  // Decoded to code points so that each digit takes one position, even one of another script that
  // needs several bytes. The fixed offsets below depend on this.
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < name.size();) cps.push_back(next_code_point(name, i));
  static const std::u32string_view kPrefix = U"ZolvaChatLog_";
  static const std::u32string_view kSuffix = U".html";
  constexpr std::size_t kDigits = 4 + 1 + 2 + 1 + 2;
  if (cps.size() < kPrefix.size() + kDigits + kSuffix.size()) return std::nullopt;
  const std::u32string_view all(cps.data(), cps.size());
  // Counted back from the end, so text ahead of the prefix is allowed: "copy
  // ZolvaChatLog_2024_05_12.html" gives 2024-05-12. The length check above keeps this subtraction
  // from going below zero.
  const std::size_t start = cps.size() - kSuffix.size() - kDigits - kPrefix.size();
  if (all.substr(start, kPrefix.size()) != kPrefix || !all.ends_with(kSuffix)) return std::nullopt;

  const std::u32string_view fields = all.substr(start + kPrefix.size(), kDigits);
  if (fields[4] != U'_' || fields[7] != U'_') return std::nullopt;
  int values[3] = {0, 0, 0};
  // The index at which each field stops. 4 and 7 are the separators; 10 lies past the last index,
  // so field never exceeds 2.
  const std::size_t ends[3] = {4, 7, 10};
  for (std::size_t i = 0, field = 0; i < kDigits; ++i) {
    if (i == ends[field]) {
      ++field;
      continue;
    }
    const int digit = digit_value(fields[i]);
    if (digit < 0) return std::nullopt;
    values[field] = values[field] * 10 + digit;
  }
  NamedDate named;
  named.date = {values[0], values[1], values[2]};
  // An impossible date such as 2024_02_30 is returned with valid false rather than as nullopt. The
  // analysis then reports the bad name instead of falling back to the modification date.
  named.valid = valid_date(values[0], values[1], values[2]);
  return named;
}

ContestAnalysis analyze_contest_log(const fs::path& path, AbandonPatternMonitor& monitor) {
  ContestAnalysis result;
  const std::string name = utf8_name(path);
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Tested before the file type, so that a missing file gets its own text and is not called an
  // irregular one.
  if (st.type() == fs::file_type::not_found) {
    result.status = "指定ログが見つかりません";
    return result;
  }
  // Checked before the day: a folder or a pipe has no date worth naming, and
  // a pipe would be read until its writer stops.
  if (!ec && !fs::is_regular_file(st)) {
    result.status = "ログ解析に失敗: " +
                    (fs::is_directory(st) ? read_failure_text(path) : "通常のファイルではありません");
    return result;
  }

  AbandonPatternMonitor::Date day;
  if (const std::optional<NamedDate> named = date_from_chat_log_name(name)) {
    if (!named->valid) {
      result.status = "ファイル名の日付が正しくありません: " + name;
      return result;
    }
    day = named->date;
  } else if (const auto modified = modification_date(path, ec)) {
    day = *modified;
  } else {
    // The system's error code is turned into its portable condition, because failure_reason_text
    // compares with errno constants and the native codes can differ from them.
    result.status = "ログ解析に失敗: " + failure_reason_text(ec.default_error_condition().value());
    return result;
  }

  // In this numbering Sunday is 6.
  if (weekday_of(day.year, day.month, day.day) != 6) {
    result.status = "選択日は日曜日ではありません: " + iso_date(day);
    return result;
  }

  // Opened before resetting, so a file that cannot be read costs no detections.
  errno = 0;
  std::ifstream in;
  // Some systems let a folder be opened as a stream. Leaving the stream closed sends a folder into
  // the failure branch below.
  if (!fs::is_directory(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    result.status = "ログ解析に失敗: " + read_failure_text(path);
    return result;
  }

  monitor.reset_day(day);
  result.ran = true;
  // Streamed a line at a time, so a file of any size costs bounded memory.
  const bool read = for_each_line(in, [&](std::string_view raw, bool cut) {
    const std::optional<Entry> entry = parse_log_line(raw, cut);
    // A line without a time of day cannot be placed on the day, so it is neither counted nor fed.
    if (!entry || !entry->sec_of_day) return;
    const std::optional<LocalDateTime> at = time_on(day, *entry->sec_of_day);
    if (!at) return;
    const std::optional<std::string> key = monitor.map_from_message(entry->message);
    // The two match counts are nested: keyed messages at 21:59, 22:10 and 22:30 give 3 for any
    // hour and 2 for hour 22. The recorded count is kept apart and follows what feed() returns.
    if (key && !key->empty()) {
      ++result.matched_any_hour;
      if (at->hour == 22) ++result.matched_22_hour;
    }
    // feed() ignores times outside the hour; skipping the call spares a second normalisation.
    if (AbandonPatternMonitor::is_active_time(*at) && monitor.feed(entry->message, *at)) ++result.recorded;
  });
  if (!read) {
    // The day was replayed only in part: say so rather than report a count.
    result.status = "ログ解析に失敗: " + read_failure_text(path);
    return result;
  }

  const std::string head = "争奪戦ログ解析完了: " + name + " (";
  // The text names the first stage that came out at zero. With 5 matches and none in hour 22 the
  // second form is used; the recorded count appears only in the last.
  if (result.matched_any_hour == 0) {
    result.status = head + "判別ログ一致0件)";
  } else if (result.matched_22_hour == 0) {
    result.status = head + "一致" + std::to_string(result.matched_any_hour) + "件, 22-23時一致0件)";
  } else {
    result.status = head + "全時間一致" + std::to_string(result.matched_any_hour) + "件, 22-23時一致" +
                    std::to_string(result.matched_22_hour) + "件, 採用" + std::to_string(result.recorded) +
                    "件)";
  }
  return result;
}

}  // namespace zolva
