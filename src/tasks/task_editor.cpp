/*
 * Turns the raw texts of the editor fields into a rule, or into a status text when one is refused.
 * Title and keyword are checked before the count, so with several mistakes the first one found is
 * reported.
 */
#include "tasks/task_editor.h"

#include <algorithm>

#include "core/unicode.h"
#include "tasks/task_colors.h"

namespace zolva {

std::optional<long long> parse_task_target_from_ui(std::string_view text) {
  const auto n = parse_whole_number_text(text);
  if (!n) return std::nullopt;
  return std::max(1LL, *n);
}

TaskEditorResult read_task_editor(std::string_view title, std::string_view keyword,
                                  std::string_view type_value, std::string_view count_text,
                                  std::string_view color, const RandomSource& rng) {
  TaskRule r;
  r.title = std::string(trim(title));
  r.keyword = std::string(trim(keyword));
  r.task_type = task_type_from_ui(type_value);
  if (r.title.empty() || r.keyword.empty()) return {std::nullopt, std::string(TASK_EDITOR_REQUIRED_STATUS)};
  const auto target = parse_task_target_from_ui(count_text);
  if (!target) return {std::nullopt, std::string(TASK_EDITOR_COUNT_STATUS)};
  r.target_count = *target;
  // The empty fallback marks a missing or invalid colour, which is replaced by a random pastel and
  // not reported as an error.
  const std::string kept = normalize_hex_color(color, "");
  r.color = kept.empty() ? generate_pastel_color(rng) : kept;
  return {std::move(r), {}};
}

}  // namespace zolva
