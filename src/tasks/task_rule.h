#pragma once
// The task rule record, its normalisation and the period keys.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/json_file.h"
#include "tasks/random_source.h"

namespace zolva {

inline constexpr std::string_view TASK_TYPE_DAILY = "daily";
inline constexpr std::string_view TASK_TYPE_WEEKLY = "weekly";

struct TaskTypeLabel {
  std::string_view task_type;
  std::string_view label;
};
inline constexpr std::array<TaskTypeLabel, 2> TASK_TYPE_LABELS = {{
    {TASK_TYPE_DAILY, "日課"},
    {TASK_TYPE_WEEKLY, "週課"},
}};

struct TaskRule {
  std::string id;
  std::string title;
  std::string keyword;
  std::string task_type{TASK_TYPE_DAILY};
  long long target_count = 1;
  std::string color;

  bool operator==(const TaskRule&) const = default;
};

// The six fields in their written order.
Json task_rule_to_json(const TaskRule& rule);

// 12 lower-case hexadecimal digits.
std::string new_task_id(const RandomSource& rng);

// A whole number from a stored value: a number cut toward zero, or a text
// holding an optional sign and decimal digits of any script between blanks.
// Values beyond the range of long long saturate.
std::optional<long long> read_whole_number(const Json& value);
std::optional<long long> parse_whole_number_text(std::string_view text);

// Any record (usually read from the configuration) as a valid rule. Missing
// ids and invalid colours are drawn from rng.
TaskRule normalize_task_rule(const Json& rule, const RandomSource& rng);

// True when the rule is already as normalize_task_rule gives it back and
// the cleaning keeps it (title and keyword not empty).
bool task_rule_is_clean(const TaskRule& rule);

// YYYY-MM-DD of today, or of this week's Monday for "weekly".
std::string current_period_key(std::string_view task_type, const LocalDateTime& now);

std::string task_type_label(std::string_view task_type);
std::string task_type_from_ui(std::string_view value);

}  // namespace zolva
