// A Sunday's chat log replayed through the contest analysis with a fixed
// pattern file; the input's first line also stands as a log file name.
#include <string>

#include "app/contest_log_analysis.h"
#include "contest/abandon_patterns_file.h"
#include "fuzz_support.h"

using namespace zolva;

namespace {

constexpr std::string_view kPatterns =
    R"({"map_logs": {"北の砦": ["北の砦", "ノース"], "南の港": "南の港", " ": "x"}})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::as_text(data, size);
  const std::string_view first_line = bytes.substr(0, bytes.find('\n'));
  if (const auto named = date_from_chat_log_name(first_line); named && named->valid) {
    FUZZ_CHECK(named->date.month >= 1 && named->date.month <= 12 && named->date.day >= 1 &&
               named->date.day <= 31);
  }

  const auto dir = fuzz::fresh_scratch_dir();
  fuzz::write_bytes(dir / ABANDON_PATTERNS_FILE, kPatterns);
  AbandonPatternMonitor monitor(dir / ABANDON_PATTERNS_FILE);
  FUZZ_CHECK(monitor.has_loaded());
  const auto log = dir / "ZolvaChatLog_2025_06_15.html";
  fuzz::write_bytes(log, bytes);

  const ContestAnalysis result = analyze_contest_log(log, monitor);
  FUZZ_CHECK(result.ran && !result.status.empty());
  FUZZ_CHECK(result.matched_22_hour <= result.matched_any_hour && result.recorded <= result.matched_22_hour);
  FUZZ_CHECK(monitor.observed().size() == monitor.detected_logs().size());
  // The held day is the log's Sunday, or a later Sunday that a time past midnight reached.
  const auto& day = monitor.last_active_date();
  FUZZ_CHECK(day && weekday_of(day->year, day->month, day->day) == 6);
  FUZZ_CHECK(days_from_civil(day->year, day->month, day->day) >= days_from_civil(2025, 6, 15));
  return 0;
}
