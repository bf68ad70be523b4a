// A trigger file, as shared between players: its bytes. Read, checked
// against the bounds, written and read back; loaded from disk, where a
// damaged file is set aside and never lost; planned as an import.
#include <string>

#include "core/app_paths.h"
#include "core/unicode.h"
#include "fuzz_support.h"
#include "triggers/trigger_engine.h"
#include "triggers/trigger_file.h"

using namespace zolva;

namespace {

void check_bounds(const Trigger& t) {
  FUZZ_CHECK(t.id.size() <= 64 && t.name.size() <= kMaxTriggerTextBytes);
  FUZZ_CHECK(t.words.size() <= kMaxTriggerWords && t.ends_timers.size() <= kMaxTriggerEndsTimers);
  for (const std::string& w : t.words) FUZZ_CHECK(w.size() <= kMaxTriggerWordBytes && is_valid_utf8(w));
  FUZZ_CHECK(t.pattern.size() <= kMaxTriggerPatternBytes && is_valid_utf8(t.pattern));
  FUZZ_CHECK(t.show.size >= kMinTriggerTextSize && t.show.size <= kMaxTriggerTextSize);
  FUZZ_CHECK(t.show.seconds > 0 && t.show.seconds <= kMaxTriggerSeconds);
  FUZZ_CHECK(t.timer.seconds > 0 && t.timer.seconds <= kMaxTriggerSeconds);
  FUZZ_CHECK(t.timer.warn_before_seconds >= 0 && t.timer.warn_before_seconds <= kMaxTriggerSeconds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(fuzz::as_text(data, size));
  const TriggerFileRead read = parse_trigger_file(bytes);
  FUZZ_CHECK(read.ok == read.error.empty());
  FUZZ_CHECK(read.triggers.size() <= kMaxTriggers);
  for (const Trigger& t : read.triggers) check_bounds(t);

  // What is written reads back the same.
  const TriggerFileRead again = parse_trigger_file(trigger_file_text(read.triggers));
  FUZZ_CHECK(again.ok && again.skipped.empty() && again.triggers == read.triggers);

  // Whatever the file holds compiles into a set that matches without fault.
  const TriggerSet set(read.triggers);
  for (std::size_t i = 0; i < set.size(); ++i) FUZZ_CHECK(!set.active(i) || set.problem(i).empty());
  for (const Trigger& t : read.triggers) {
    for (const std::string& w : t.words) set.match({w, t.color_filter, t.character_filter, "[ 1時 ]"});
  }

  // On disk: loaded, the damaged file kept aside with its bytes.
  set_app_base_dir(fuzz::fresh_scratch_dir());
  fuzz::write_bytes(get_triggers_path(), bytes);
  const TriggersLoad load = load_triggers();
  if (read.ok) {
    FUZZ_CHECK(load.triggers == read.triggers && load.set_aside.empty());
  } else {
    FUZZ_CHECK(load.triggers.empty() && !load.set_aside.empty());
    FUZZ_CHECK(read_file_bytes(load.set_aside) == bytes);
  }
  save_triggers(load.triggers);
  FUZZ_CHECK(load_triggers().triggers == load.triggers);

  // Importing the file over itself replaces each trigger, adding nothing.
  const ImportPlan plan = plan_import(read.triggers, bytes);
  FUZZ_CHECK(plan.error == read.error && plan.items.size() == read.triggers.size());
  FUZZ_CHECK(plan.added() == 0 && apply_import(read.triggers, plan).size() == read.triggers.size());
  return 0;
}
