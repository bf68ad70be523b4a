/*
 * Keeps the task rules and, per character, how often each rule's keyword was met in the current
 * period. A message goes to apply_task_rules_from_message(), which updates the cached progress and
 * saves it; task_progress_rows() joins rules and counts for the views. Counts are stored with
 * their period, so a new day or week needs no reset: a record of another period simply reads as 0.
 * Edits to the rule list end in persist_tasks(), which cleans the list before saving it.
 */
#include "tasks/task_book.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/config_store.h"
#include "core/failure_log.h"
#include "core/unicode.h"
#include "tasks/task_colors.h"
#include "tasks/task_progress_file.h"

namespace zolva {

namespace {

std::pair<std::string, std::string> period_signature(const LocalDateTime& now) {
  return {current_period_key(TASK_TYPE_DAILY, now), current_period_key(TASK_TYPE_WEEKLY, now)};
}

// How far ahead of today a stored period may lie and still be taken as the
// one in force: a clock set back (by hand, by a time sync) is seldom off by
// more; a record further ahead was made by a clock that was wrong the other
// way and gives way to the true date.
constexpr long long kClockSetBackDays = 7;

std::optional<long long> period_days(std::string_view key) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The length test rejects unpadded dates such as "2024-5-6", which would break the text
  // comparison of keys. The extra %c makes sscanf return 4 if anything follows the day.
  if (key.size() != 10 || std::sscanf(std::string(key).c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  return days_from_civil(y, m, d);
}

// The period that a record of a rule counts in now: the current one, unless
// the record holds a later one because the clock went back (across midnight,
// or across Monday's): a line whose local time runs backwards belongs to the
// period already stored, whose counts must never be replaced by an older one.
std::string period_in_force(const Json* record, const std::string& current_key, const LocalDateTime& now) {
  if (!record || !record->is_object()) return current_key;
  const auto period = record->find("period");
  if (period == record->end() || !period->is_string()) return current_key;
  const std::string& stored = period->get_ref<const std::string&>();
  const std::optional<long long> stored_days = period_days(stored);
  // Zero-padded year-month-day keys sort as text in date order, so no parsing of the current key
  // is needed.
  if (!stored_days || stored <= current_key) return current_key;
  // Measured from today, not from the current key. With today 2024-05-06, a stored 2024-05-08 is 2
  // days ahead and stays in force; 2024-05-20 is 14 ahead and yields to the current key.
  const long long ahead = *stored_days - days_from_civil(now.year, now.month, now.day);
  return ahead > 0 && ahead <= kClockSetBackDays ? stored : current_key;
}

}  // namespace

// A missing period, another period or an unreadable count all give 0, which is how old counts
// expire without being rewritten.
long long task_record_count(const Json& record, std::string_view period_key) {
  if (!record.is_object()) return 0;
  const auto period = record.find("period");
  if (period == record.end() || !period->is_string() || period->get_ref<const std::string&>() != period_key) {
    return 0;
  }
  const auto count = record.find("count");
  return count == record.end() ? 0 : read_whole_number(*count).value_or(0);
}

TaskBook::TaskBook(const Json& cfg, LocalClock clock, RandomSource rng)
    : clock_(std::move(clock)), rng_(std::move(rng)) {
  if (cfg.is_object()) {
    const auto it = cfg.find("task_rules");
    if (it != cfg.end() && it->is_array()) {
      for (const Json& entry : *it) {
        if (entry.is_object()) task_rules_.push_back(zolva::normalize_task_rule(entry, rng_));
      }
    }
  }
  clean_task_rules();
  // The starting point for refresh_task_period_if_needed(), which therefore reports nothing until
  // the day or week changes.
  task_period_signature_ = period_signature(clock_());
}

// The pointer leads into task_rules_ and is good only until the list changes; persist_tasks() and
// task_progress_rows() may rebuild it.
const TaskRule* TaskBook::find_task_rule(std::string_view id) const {
  const auto it =
      std::find_if(task_rules_.begin(), task_rules_.end(), [&](const TaskRule& r) { return r.id == id; });
  return it == task_rules_.end() ? nullptr : &*it;
}

void TaskBook::clean_task_rules() {
  std::unordered_set<std::string> seen;
  // Every view rebuild cleans first; a list already clean stays as it is.
  const bool clean = std::all_of(task_rules_.begin(), task_rules_.end(), [&](const TaskRule& r) {
    return task_rule_is_clean(r) && seen.insert(r.id).second;
  });
  if (clean) return;
  // The check above has already put ids into seen; left there, they would make the first rules
  // look like duplicates.
  seen.clear();
  std::vector<TaskRule> kept;
  for (const TaskRule& rule : task_rules_) {
    TaskRule r = zolva::normalize_task_rule(task_rule_to_json(rule), rng_);
    if (r.title.empty() || r.keyword.empty()) continue;
    // Of several rules with the same id the first one stays.
    if (!seen.insert(r.id).second) continue;
    kept.push_back(std::move(r));
  }
  task_rules_ = std::move(kept);
}

bool TaskBook::persist_tasks() {
  clean_task_rules();
  Json list = Json::array();
  for (const TaskRule& r : task_rules_) list.push_back(task_rule_to_json(r));
  return persist_config(Json{{"task_rules", std::move(list)}});
}

// Reads a character's file on first use and the cache afterwards. The reference is to the cached
// object itself, so changes made through it are what write_progress() saves.
Json& TaskBook::task_progress_for(const std::string& character) {
  auto it = task_progress_cache_.find(character);
  if (it == task_progress_cache_.end()) {
    it = task_progress_cache_.emplace(character, load_task_progress_file(character)).first;
  }
  return it->second;
}

std::vector<TaskProgressRow> TaskBook::task_progress_rows(const std::string& character) {
  clean_task_rules();
  const Json& progress = task_progress_for(character);
  // One clock reading serves all rows, so they cannot fall on different sides of midnight.
  const LocalDateTime now = clock_();
  const std::string daily_key = current_period_key(TASK_TYPE_DAILY, now);
  const std::string weekly_key = current_period_key(TASK_TYPE_WEEKLY, now);
  // The map keeps its members in a list; one pass indexes them by id.
  std::unordered_map<std::string_view, const Json*> records;
  // The views borrow the keys' text from progress, which must stay unchanged while records is in
  // use.
  if (progress.is_object()) {
    records.reserve(progress.size());
    for (auto it = progress.begin(); it != progress.end(); ++it) records.emplace(it.key(), &it.value());
  }
  std::vector<TaskProgressRow> rows;
  rows.reserve(task_rules_.size());
  for (const TaskRule& r : task_rules_) {
    TaskProgressRow row;
    row.id = r.id;
    row.title = r.title;
    row.task_type = r.task_type;
    row.keyword = r.keyword;
    const auto record = records.find(r.id);
    if (record != records.end())
      row.count = task_record_count(
          *record->second,
          period_in_force(record->second, r.task_type == TASK_TYPE_WEEKLY ? weekly_key : daily_key, now));
    row.target = r.target_count;
    row.done = row.count >= row.target;
    row.state = row.done ? TASK_STATE_DONE : TASK_STATE_IN_PROGRESS;
    row.color = normalize_hex_color(r.color);
    rows.push_back(std::move(row));
  }
  return rows;
}

void TaskBook::write_progress(const std::string& character) {
  try {
    save_task_progress_file(character, task_progress_for(character), clock_());
  } catch (...) {
    // The error is reported and goes no further, so a failed save does not stop the caller.
    report_current_exception("save task progress");
    // The counts stay in memory; the next counted message writes them all.
  }
}

bool TaskBook::apply_task_rules_from_message(const std::string& character, std::string_view message) {
  if (task_rules_.empty() || character == UNKNOWN_CHARACTER) return false;
  Json& progress = task_progress_for(character);
  const LocalDateTime now = clock_();
  bool changed = false;
  for (const TaskRule& r : task_rules_) {
    // An empty keyword would be found in every message, so it is skipped.
    const std::string_view keyword = trim(r.keyword);
    if (keyword.empty() || message.find(keyword) == std::string_view::npos) continue;
    const auto record = progress.find(r.id);
    const Json* stored = record == progress.end() ? nullptr : &*record;
    const std::string key = period_in_force(stored, current_period_key(r.task_type, now), now);
    const long long old = stored ? task_record_count(*stored, key) : 0;
    const long long target = std::max(1LL, r.target_count);
    // Counts up to the target and stops: with target 3, 0 gives 1, 2 gives 3 and 3 stays 3. A
    // count above a lowered target comes down to it, and a negative stored count is raised to 0 or
    // more.
    const long long next = old >= target ? target : std::max(0LL, old + 1);
    Json updated = Json::object();
    updated["period"] = key;
    updated["count"] = next;
    // Inserting may move the members of progress, so record and stored must not be used after this
    // line.
    progress[r.id] = std::move(updated);
    changed = true;
  }
  if (!changed) return false;
  // Waits until the loop is over, because cleaning may replace the list being walked.
  persist_tasks();
  write_progress(character);
  return true;
}

// Returns true once per change of day or week, as the new signature is stored at the same time.
bool TaskBook::refresh_task_period_if_needed() {
  auto signature = period_signature(clock_());
  if (signature == task_period_signature_) return false;
  task_period_signature_ = std::move(signature);
  return true;
}

std::string TaskBook::generate_pastel_color() const { return zolva::generate_pastel_color(rng_); }

std::string TaskBook::fresh_id() const {
  std::string id = new_task_id(rng_);
  while (find_task_rule(id)) id = new_task_id(rng_);
  return id;
}

std::string TaskBook::add_task_rule(const TaskRule& fields) {
  TaskRule r = fields;
  // An id passed in fields is ignored.
  r.id = fresh_id();
  task_rules_.push_back(std::move(r));
  // Copied before saving, since cleaning may rebuild the list and back() would no longer be sure
  // to be this rule.
  const std::string id = task_rules_.back().id;
  persist_tasks();
  return id;
}

bool TaskBook::update_task_rule(std::string_view id, const TaskRule& fields) {
  auto it =
      std::find_if(task_rules_.begin(), task_rules_.end(), [&](const TaskRule& r) { return r.id == id; });
  if (it == task_rules_.end()) return false;
  TaskRule r = fields;
  // Keeping the id keeps the rule tied to its progress records, which are stored under it.
  r.id = it->id;
  *it = std::move(r);
  persist_tasks();
  return true;
}

std::vector<std::string> TaskBook::duplicate_task_rules(const std::vector<std::string>& ids) {
  std::vector<TaskRule> copies;
  for (const std::string& id : ids) {
    const TaskRule* source = find_task_rule(id);
    if (!source) continue;
    Json copy = task_rule_to_json(*source);
    copy["id"] = fresh_id();
    // "素材" becomes "素材 コピー"; the outer trim removes the leading space when the title is blank.
    copy["title"] = std::string(trim(std::string(trim(source->title)) + " コピー"));
    copy["color"] = normalize_hex_color(source->color, zolva::generate_pastel_color(rng_));
    copies.push_back(zolva::normalize_task_rule(copy, rng_));
  }
  std::vector<std::string> new_ids;
  // Appended after the search is done, so the copies stand together at the end in the order of
  // ids. Their new ids have no progress yet.
  for (TaskRule& c : copies) {
    new_ids.push_back(c.id);
    task_rules_.push_back(std::move(c));
  }
  if (!new_ids.empty()) persist_tasks();
  return new_ids;
}

void TaskBook::delete_task_rules(const std::set<std::string>& ids) {
  std::erase_if(task_rules_, [&](const TaskRule& r) { return ids.contains(r.id); });
  for (auto& [character, progress] : task_progress_cache_) {
    bool removed = false;
    // The cache has to lose the records too, or the next save of a cached character would write
    // them back to its file.
    for (const std::string& id : ids) removed |= progress.erase(id) > 0;
    if (removed) write_progress(character);
  }
  remove_task_progress_from_files(ids, clock_());
  persist_tasks();
}

void TaskBook::reorder_task_rules(const std::vector<std::string>& display_ids) {
  std::vector<TaskRule> ordered;
  std::unordered_set<std::string> listed;
  for (const std::string& id : display_ids) {
    const TaskRule* r = find_task_rule(id);
    // Copied, not moved, so the rule can still be found by id; unknown and repeated ids are passed
    // over.
    if (r && listed.insert(id).second) ordered.push_back(*r);
  }
  if (!ordered.empty()) {
    auto next = ordered.begin();
    for (TaskRule& r : task_rules_) {
      // Listed rules share out the places they already held, and the rest stay put: A B C D with
      // display order D, B becomes A D C B.
      if (listed.contains(r.id)) r = std::move(*next++);
    }
  }
  persist_tasks();
}

}  // namespace zolva
