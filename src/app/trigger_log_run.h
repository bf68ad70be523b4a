#pragma once
// Triggers run over a whole chat log, for the trigger window's test pane:
// every line read and parsed as the follower and the tool read it, matched
// on the text the pane shows, nothing set off.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/entry.h"
#include "triggers/trigger_engine.h"

namespace zolva {

struct LogFiring {
  Entry entry;  // the line
  Firing firing;
};

struct TriggerLogRun {
  std::vector<LogFiring> firings;  // in file order, at most max_firings
  std::size_t lines = 0;           // chat lines read
  bool truncated = false;          // more fired than were kept
  std::string error;               // "" or why the file could not be read (Japanese)
};

// Never throws for a file it cannot read: the run says so in `error`.
TriggerLogRun run_triggers_over_log(const std::filesystem::path& log, const TriggerSet& set,
                                    std::string_view character, std::size_t max_firings = 5000);

}  // namespace zolva
