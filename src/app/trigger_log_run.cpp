/*
 * Parses a log file line by line and matches each chat line's shown text against the trigger set,
 * keeping a copy of the entry with each firing. A read failure becomes text in the result, beside
 * whatever was gathered before it.
 */
#include "app/trigger_log_run.h"

#include <fstream>
#include <system_error>

#include "ingest/line_splitter.h"

namespace zolva {

TriggerLogRun run_triggers_over_log(const std::filesystem::path& log, const TriggerSet& set,
                                    std::string_view character, std::size_t max_firings) {
  TriggerLogRun run;
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(log, ec)) in.open(log, std::ios::binary);
  if (!in.is_open()) {
    run.error = "ログファイルを読めません";
    return run;
  }
  std::string scratch;
  std::vector<Firing> firings;
  const bool read = for_each_line(in, [&](std::string_view raw, bool cut) {
    const std::optional<Entry> e = parse_log_line(raw, cut);
    if (!e) return;
    ++run.lines;
    const LineContext line{trigger_shown_text(e->message, scratch), e->color, character, e->bracket_time};
    if (set.match(line, firings) == 0) return;
    for (Firing& f : firings) {
      // Only a firing beyond the limit sets the flag; the return leaves just this line, so later
      // lines are still counted.
      if (run.firings.size() >= max_firings) {
        run.truncated = true;
        return;
      }
      run.firings.push_back({*e, std::move(f)});
    }
  });
  if (!read) run.error = "ログファイルを最後まで読めませんでした";
  return run;
}

}  // namespace zolva
