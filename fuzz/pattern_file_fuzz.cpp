// The contest pattern file: a chat message and the file's bytes. Loaded by
// the monitor, which then names the map of the message.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "contest/abandon_pattern_monitor.h"
#include "contest/abandon_patterns_file.h"
#include "core/json_read.h"
#include "core/unicode.h"
#include "fuzz_support.h"

using namespace zolva;

namespace {

// The first map, in file order, with a keyword whose matching form occurs in
// the message's.
std::optional<std::string> first_map_naming(const AbandonPatternMonitor& monitor, std::string_view message) {
  const std::string text = normalize_match_text(message);
  for (const auto& [key, keywords] : monitor.map_logs()) {
    for (const std::string& keyword : keywords) {
      const std::string form = normalize_match_text(keyword);
      if (!form.empty() && text.find(form) != std::string::npos) return key;
    }
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string message = in.ConsumeRandomLengthString(128);
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  const auto path = fuzz::fresh_scratch_dir() / ABANDON_PATTERNS_FILE;
  fuzz::write_bytes(path, bytes);

  AbandonPatternMonitor monitor(path);
  const auto parsed = parse_json_strict(bytes);
  // A map_logs of the wrong type is refused like bad JSON; a missing one is empty.
  const bool usable =
      parsed && parsed->is_object() && (!parsed->contains("map_logs") || parsed->at("map_logs").is_object());
  FUZZ_CHECK(monitor.has_loaded() == usable);
  for (const auto& [key, keywords] : monitor.map_logs()) {
    FUZZ_CHECK(trim(key) == key && !keywords.empty());
    for (const std::string& keyword : keywords) FUZZ_CHECK(!keyword.empty() && trim(keyword) == keyword);
  }
  FUZZ_CHECK(monitor.map_from_message(message) == first_map_naming(monitor, message));

  // Fed during the contest hour, a message naming a map is recorded.
  const LocalDateTime contest{2025, 6, 15, 22, 10, 0, 6};
  const auto key = monitor.map_from_message(message);
  const bool recorded = monitor.feed(message, contest);
  FUZZ_CHECK(monitor.observed().size() == monitor.detected_logs().size());
  if (recorded) FUZZ_CHECK(key.has_value());

  // A reload of the same file changes nothing; a missing file gets the template.
  const auto maps = monitor.map_logs();
  FUZZ_CHECK(monitor.reload() == monitor.has_loaded() && monitor.map_logs() == maps);
  std::filesystem::remove(path);
  FUZZ_CHECK(monitor.reload() && !monitor.map_logs().empty());
  return 0;
}
