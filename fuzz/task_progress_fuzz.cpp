// A character's progress file: a character name and the file's bytes. Loaded,
// counted into through the task book, saved and loaded again.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "app/path_text.h"
#include "core/app_paths.h"
#include "core/config_store.h"
#include "core/json_read.h"
#include "core/unicode.h"
#include "fuzz_support.h"
#include "tasks/task_book.h"
#include "tasks/task_progress_file.h"

using namespace zolva;

namespace {

LocalDateTime fixed_now() { return {2025, 6, 15, 22, 30, 0, 6}; }

RandomSource counting_source() {
  return [n = std::uint64_t{7}]() mutable { return ++n; };
}

void check_file_name(std::string_view character) {
  const std::string stem = normalize_char_filename(character);
  // "." and ".." are plain names here: the file is the stem plus ".json".
  FUZZ_CHECK(!stem.empty() && is_valid_utf8(stem));
  FUZZ_CHECK(task_progress_path(character).filename() == path_from_utf8(stem + ".json"));
  FUZZ_CHECK(stem.find('/') == std::string::npos && stem.find('\\') == std::string::npos);
  FUZZ_CHECK(task_progress_path(character).parent_path() == get_task_state_dir());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Long names are another matter (the file name limit); kept short here.
  std::string character = in.ConsumeRandomLengthString(48);
  const std::string message = in.ConsumeRandomLengthString(64);
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  if (character.empty()) character = "ルナ";
  check_file_name(character);

  set_app_base_dir(fuzz::fresh_scratch_dir());
  fuzz::write_bytes(task_progress_path(character), bytes);

  const Json progress = load_task_progress_file(character);
  FUZZ_CHECK(progress.is_object());
  const auto parsed = parse_json_strict(bytes);
  if (parsed && progress_map_of(*parsed)) FUZZ_CHECK(progress == *progress_map_of(*parsed));

  // Save then load gives back what was saved.
  save_task_progress_file(character, progress, fixed_now());
  FUZZ_CHECK(load_task_progress_file(character) == progress);

  // A rule whose keyword is the message counts it once into that file.
  Json cfg = Json::object();
  cfg["task_rules"] = Json::array({Json{{"id", "a1b2c3d4e5f6"},
                                        {"title", "t"},
                                        {"keyword", message},
                                        {"task_type", "daily"},
                                        {"target_count", 3}}});
  TaskBook book(cfg, fixed_now, counting_source());
  const long long before = task_record_count(book.task_progress_for(character).value("a1b2c3d4e5f6", Json()),
                                             current_period_key("daily", fixed_now()));
  const bool counted = book.apply_task_rules_from_message(character, message);
  const Json reread = load_task_progress_file(character);
  const long long after =
      task_record_count(reread.value("a1b2c3d4e5f6", Json()), current_period_key("daily", fixed_now()));
  if (counted) {
    // Up by one and never past the target; a hand-written count below 0 starts afresh.
    FUZZ_CHECK(after >= 0 && after <= 3);
    FUZZ_CHECK(after == 3 || before < 0 || after > before);
    FUZZ_CHECK(reread == book.task_progress_for(character));
  }
  for (const auto& row : book.task_progress_rows(character)) FUZZ_CHECK(row.target >= 1);
  return 0;
}
