/*
 * Turns stored or typed values into valid task rules and back into JSON, and computes the period
 * keys. normalize_task_rule repairs a record field by field, and task_rule_is_clean tests for the
 * same form without changing anything. Numbers stored as text and counts typed in the editor share
 * parse_whole_number_text, so both follow the same rules.
 */
#include "tasks/task_rule.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/json_read.h"
#include "core/unicode.h"
#include "tasks/task_colors.h"

namespace zolva {

namespace {

constexpr long long kMax = std::numeric_limits<long long>::max();
constexpr long long kMin = std::numeric_limits<long long>::min();

std::string trimmed_text(const Json& rule, const char* key) {
  const auto it = rule.find(key);
  if (it == rule.end()) return {};
  return std::string(trim(json_as_text(*it)));
}

}  // namespace

Json task_rule_to_json(const TaskRule& r) {
  Json j = Json::object();
  j["id"] = r.id;
  j["title"] = r.title;
  j["keyword"] = r.keyword;
  j["task_type"] = r.task_type;
  j["target_count"] = r.target_count;
  j["color"] = r.color;
  return j;
}

std::string new_task_id(const RandomSource& rng) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::uint64_t bits = rng();
  std::string id(12, '0');
  // Uses the low 48 bits, highest digit first: i = 0 shifts by 44 and i = 11 by 0.
  for (int i = 0; i < 12; ++i) id[i] = kHex[(bits >> (4 * (11 - i))) & 0xF];
  return id;
}

std::optional<long long> parse_whole_number_text(std::string_view text) {
  const std::string_view t = trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return std::nullopt;
  long long value = 0;
  bool saturated = false;
  while (i < t.size()) {
    const int d = digit_value(next_code_point(t, i));
    if (d < 0) return std::nullopt;
    // Tested before multiplying, because signed overflow is undefined. With value
    // 922337203685477580 a next digit 7 still fits, while 8 saturates. The loop then goes on
    // without adding, so a later character that is no digit still refuses the text.
    if (!saturated && value > (kMax - d) / 10) saturated = true;
    if (!saturated) value = value * 10 + d;
  }
  if (saturated) return negative ? kMin : kMax;
  return negative ? -value : value;
}

std::optional<long long> read_whole_number(const Json& v) {
  // is_number_integer is also true for unsigned values; they go to the next branch, where one
  // above kMax is clamped and cannot turn negative.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<long long>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<long long>(u);
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    if (std::isnan(d)) return std::nullopt;
    // The bound is 2^63, as kMax has no exact double. Both limits are tested before the cast,
    // which is undefined for values out of range.
    if (d >= 9.2233720368547758e18) return kMax;
    if (d <= -9.2233720368547758e18) return kMin;
    return static_cast<long long>(d);
  }
  if (v.is_string()) return parse_whole_number_text(v.get_ref<const std::string&>());
  return std::nullopt;
}

TaskRule normalize_task_rule(const Json& rule, const RandomSource& rng) {
  static const Json kEmpty = Json::object();
  // A record that is no object is read as an empty one: it gets a new id and a colour, but its
  // empty title and keyword keep it from being clean.
  const Json& r = rule.is_object() ? rule : kEmpty;
  TaskRule out;
  const auto id = r.find("id");
  out.id = id != r.end() && json_truthy(*id) ? json_as_text(*id) : new_task_id(rng);
  out.title = trimmed_text(r, "title");
  out.keyword = trimmed_text(r, "keyword");
  const auto type = r.find("task_type");
  const bool weekly =
      type != r.end() && type->is_string() && type->get_ref<const std::string&>() == TASK_TYPE_WEEKLY;
  out.task_type = weekly ? TASK_TYPE_WEEKLY : TASK_TYPE_DAILY;
  const auto target = r.find("target_count");
  const auto count = target != r.end() ? read_whole_number(*target) : std::nullopt;
  // A missing or unreadable count becomes 1, and so does 0 or a negative one.
  out.target_count = std::max(1LL, count.value_or(1));
  const auto color = r.find("color");
  const std::string kept = color != r.end() ? normalize_hex_color_value(*color, "") : "";
  out.color = kept.empty() ? generate_pastel_color(rng) : kept;
  return out;
}

bool task_rule_is_clean(const TaskRule& r) {
  const auto trimmed_full = [](const std::string& t) { return !t.empty() && trim(t).size() == t.size(); };
  // The empty colour needs its own test: it normalises to the empty fallback and would compare
  // equal to itself. Upper-case digits fail the comparison, since normalising lowers them.
  return !r.id.empty() && trimmed_full(r.title) && trimmed_full(r.keyword) &&
         (r.task_type == TASK_TYPE_DAILY || r.task_type == TASK_TYPE_WEEKLY) && r.target_count >= 1 &&
         !r.color.empty() && normalize_hex_color(r.color, "") == r.color;
}

std::string current_period_key(std::string_view task_type, const LocalDateTime& now) {
  int y = now.year, m = now.month, d = now.day;
  if (task_type == TASK_TYPE_WEEKLY) {
    // Going through a day number lets the step back to Monday cross a month or year end: a
    // Thursday on the 1st gives a key in the previous month.
    civil_from_days(days_from_civil(y, m, d) - weekday_of(y, m, d), y, m, d);
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string task_type_label(std::string_view task_type) {
  for (const auto& entry : TASK_TYPE_LABELS) {
    if (entry.task_type == task_type) return std::string(entry.label);
  }
  // An unknown type is shown as daily, matching the type that normalize_task_rule would give it.
  return std::string(TASK_TYPE_LABELS[0].label);
}

std::string task_type_from_ui(std::string_view value) {
  const std::string_view v = trim(value);
  for (const auto& entry : TASK_TYPE_LABELS) {
    if (v == entry.task_type || v == entry.label) return std::string(entry.task_type);
  }
  return std::string(TASK_TYPE_DAILY);
}

}  // namespace zolva
