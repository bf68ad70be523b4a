#pragma once
// The task rules and per-character progress of one run, without any window.
// The application object owns one TaskBook and forwards its task operations
// here with the current character key; views are refreshed by the caller
// whenever an operation reports a change.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/json_file.h"
#include "tasks/random_source.h"
#include "tasks/task_rule.h"

namespace zolva {

inline constexpr std::string_view TASK_STATE_DONE = "完了";
inline constexpr std::string_view TASK_STATE_IN_PROGRESS = "進行中";
inline constexpr std::string_view TASK_PERIOD_ROLLED_STATUS = "日課/週課表示を新しい期間に更新しました";

struct TaskProgressRow {
  std::string id;
  std::string title;
  std::string task_type;
  std::string keyword;
  long long count = 0;
  long long target = 1;
  bool done = false;
  std::string state;
  std::string color;

  bool operator==(const TaskProgressRow&) const = default;
};

class TaskBook {
 public:
  // The key under which nothing is counted: no character detected yet.
  static constexpr std::string_view UNKNOWN_CHARACTER = "(unknown)";

  // Takes "task_rules" from the configuration dictionary (lists only) and
  // cleans it; the period signature starts at the clock's current one.
  explicit TaskBook(const Json& cfg, LocalClock clock = local_now,
                    RandomSource rng = default_random_source());

  const std::vector<TaskRule>& task_rules() const { return task_rules_; }
  const std::map<std::string, Json>& task_progress_cache() const { return task_progress_cache_; }
  const std::pair<std::string, std::string>& task_period_signature() const { return task_period_signature_; }
  const TaskRule* find_task_rule(std::string_view id) const;

  TaskRule normalize_task_rule(const Json& rule) const { return zolva::normalize_task_rule(rule, rng_); }
  void clean_task_rules();
  // Cleans, then writes the list under "task_rules"; false when the write failed.
  bool persist_tasks();
  Json& task_progress_for(const std::string& character);
  std::vector<TaskProgressRow> task_progress_rows(const std::string& character);

  // Counts one message for the character. The caller decides whether counting
  // is on at all (the ready flag of the main tick); nothing is counted for
  // UNKNOWN_CHARACTER. Returns true when records changed, after the rules and
  // the progress file have been written: the caller then refreshes the views.
  bool apply_task_rules_from_message(const std::string& character, std::string_view message);

  // True when the day or week changed since the last call: the caller then
  // refreshes the views and shows TASK_PERIOD_ROLLED_STATUS.
  bool refresh_task_period_if_needed();

  // Editing as the task manager does it; each saves the rules. The id of the
  // given rule is ignored by add and update.
  std::string generate_pastel_color() const;
  const RandomSource& random_source() const { return rng_; }
  std::string add_task_rule(const TaskRule& fields);
  bool update_task_rule(std::string_view id, const TaskRule& fields);
  // Copies of the named rules at the end of the list; returns the new ids.
  std::vector<std::string> duplicate_task_rules(const std::vector<std::string>& ids);
  // Removes the rules and their records from the cache and every progress file.
  void delete_task_rules(const std::set<std::string>& ids);
  // Writes back the order of one list: the places held by the listed rules
  // receive them in display order, every other rule keeps its place.
  void reorder_task_rules(const std::vector<std::string>& display_ids);

 private:
  std::string fresh_id() const;
  void write_progress(const std::string& character);

  LocalClock clock_;
  RandomSource rng_;
  std::vector<TaskRule> task_rules_;
  std::map<std::string, Json> task_progress_cache_;
  std::pair<std::string, std::string> task_period_signature_;
};

// The count a record holds for the given period, 0 when it holds none.
long long task_record_count(const Json& record, std::string_view period_key);

}  // namespace zolva
