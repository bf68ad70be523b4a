#pragma once
// Reading the task manager's editor fields into a rule, without widgets.
#include <optional>
#include <string>
#include <string_view>

#include "tasks/random_source.h"
#include "tasks/task_rule.h"

namespace zolva {

inline constexpr std::string_view TASK_EDITOR_REQUIRED_STATUS = "タイトルとキーワードは必須です";
inline constexpr std::string_view TASK_EDITOR_COUNT_STATUS = "回数は1以上の数値で入力してください";

// A whole number of any script's digits with an optional sign; below 1 is 1.
// A fraction ("3.0") or anything else is refused.
std::optional<long long> parse_task_target_from_ui(std::string_view text);

struct TaskEditorResult {
  std::optional<TaskRule> rule;  // without an id
  std::string error;             // status text when rule is absent
};

// type_value is the drop-down's text ("日課", "週課", or a type name).
TaskEditorResult read_task_editor(std::string_view title, std::string_view keyword,
                                  std::string_view type_value, std::string_view count_text,
                                  std::string_view color, const RandomSource& rng);

}  // namespace zolva
