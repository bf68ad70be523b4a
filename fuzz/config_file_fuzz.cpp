// The configuration file: loaded (values it cannot hold left out), read by
// every reader of its keys, its task rules cleaned and written back, then
// saved and loaded again.
#include <filesystem>
#include <string>
#include <system_error>

#include "app/config_keys.h"
#include "app/tab_order.h"
#include "app/window_state.h"
#include "core/app_paths.h"
#include "core/config_store.h"
#include "core/json_read.h"
#include "core/unicode.h"
#include "fuzz_support.h"
#include "meter/meter_visibility.h"
#include "tasks/task_book.h"

using namespace zolva;

namespace {

LocalDateTime fixed_now() { return {2025, 6, 15, 22, 30, 0, 6}; }

RandomSource counting_source() {
  return [n = std::uint64_t{0x5eed}]() mutable {
    return n = n * 6364136223846793005ULL + 1442695040888963407ULL;
  };
}

void read_every_key(const Json& cfg) {
  const double alpha = cfg_overlay_alpha(cfg);
  FUZZ_CHECK(alpha >= MIN_OVERLAY_ALPHA && alpha <= MAX_OVERLAY_ALPHA);
  const double volume = cfg_sound_volume(cfg);
  FUZZ_CHECK(volume >= 0.0 && volume <= 1.0);
  const MeterVisibility visibility = read_meter_visibility(cfg_value(cfg, cfgkey::METER_VISIBILITY));
  FUZZ_CHECK(read_meter_visibility(meter_visibility_json(visibility)) == visibility);
  const TabPreferences tabs = read_tab_preferences(cfg);
  FUZZ_CHECK(is_valid_utf8(tabs.selected));
  const ScreenSize screen{1920, 1080};
  const InitialWindowState state = read_initial_window_state(cfg, screen);
  FUZZ_CHECK(state.geometry.empty() || geometry_text_is_visible(state.geometry, screen));
  if (state.alpha) FUZZ_CHECK(*state.alpha >= MIN_OVERLAY_ALPHA && *state.alpha <= MAX_OVERLAY_ALPHA);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::as_text(data, size);
  set_app_base_dir(fuzz::fresh_scratch_dir());
  fuzz::write_bytes(get_config_path(), bytes);

  const LoadedConfig loaded = load_config_checked();
  const Json& cfg = loaded.cfg;
  FUZZ_CHECK(cfg.is_object());
  FUZZ_CHECK(load_config() == cfg);
  const auto parsed = parse_json_strict(bytes);
  if (parsed && parsed->is_object()) FUZZ_CHECK(cfg == *parsed);

  // Salvaging takes what the strict reader takes, and otherwise only values
  // that survive a save: what it keeps is what the file is left holding.
  const auto salvaged = parse_json_salvaging(bytes);
  if (parsed) FUZZ_CHECK(salvaged && salvaged->value == *parsed && salvaged->skipped.empty());
  if (salvaged && salvaged->skipped.empty()) FUZZ_CHECK(parsed.has_value());
  if (salvaged) FUZZ_CHECK(parse_json_strict(dump_json_text(salvaged->value)) == salvaged->value);
  const bool usable = salvaged && salvaged->value.is_object();
  if (usable) {
    FUZZ_CHECK(cfg == salvaged->value);
    FUZZ_CHECK(loaded.skipped == salvaged->skipped);
    if (!loaded.skipped.empty()) FUZZ_CHECK(!skipped_values_message(loaded.skipped).empty());
  } else {
    FUZZ_CHECK(cfg == Json::object() && loaded.skipped.empty());
  }
  read_every_key(cfg);

  // Cleaning is a fixed point: a cleaned rule cleans to itself.
  TaskBook book(cfg, fixed_now, counting_source());
  for (const TaskRule& rule : book.task_rules()) {
    FUZZ_CHECK(book.normalize_task_rule(task_rule_to_json(rule)) == rule);
  }

  // Written rules read back as written, every other key untouched.
  FUZZ_CHECK(book.persist_tasks());
  // Only a file that is no JSON object at all is kept aside; a salvaged one
  // is written back sound, with nothing left to skip.
  std::error_code ec;
  FUZZ_CHECK(std::filesystem::exists(get_config_path().string() + ".broken", ec) == !usable);
  FUZZ_CHECK(load_config_checked().skipped.empty());
  const Json merged = load_config();
  Json rules = Json::array();
  for (const TaskRule& rule : book.task_rules()) rules.push_back(task_rule_to_json(rule));
  FUZZ_CHECK(merged.value("task_rules", Json()) == rules);
  for (const auto& [key, value] : cfg.items()) {
    if (key != "task_rules") FUZZ_CHECK(merged.at(key) == value);
  }

  // Save then load gives back what was saved.
  save_config(cfg);
  FUZZ_CHECK(load_config() == cfg);
  FUZZ_CHECK(parse_json_strict(dump_json_text(cfg)) == cfg);
  return 0;
}
