/*
 * Keeps the countdowns started by triggers and reports when each enters its warning time or ends.
 * Nothing here reads a clock: the caller passes `now`, on one scale for all calls, and advance()
 * has to be called again and again for events to appear. The running list is saved with end times
 * in wall-clock time and turned back to the `now` scale on loading, so time spent closed counts
 * against a timer.
 */
#include "triggers/trigger_timers.h"

#include <algorithm>
#include <cmath>

#include "triggers/trigger_text.h"

namespace zolva {

namespace {

bool usable_seconds(double s) { return std::isfinite(s) && s > 0.0; }

// Unlike the trigger file's reader, a null member is returned as found, so a null name fails the
// string test and drops its entry.
const Json* member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// The bound is that of expanded texts, since saved timers hold the finished text and not the
// template: 4096 bytes pass, 4097 fail.
bool read_text(const Json& object, const char* key, std::string& out) {
  const Json* v = member(object, key);
  if (!v) return true;  // absent: empty
  if (!v->is_string()) return false;
  out = v->get<std::string>();
  return out.size() <= kMaxExpandedTextBytes;
}

bool read_number(const Json& object, const char* key, double& out) {
  const Json* v = member(object, key);
  if (!v || !v->is_number()) return false;
  out = v->get<double>();
  return std::isfinite(out);
}

}  // namespace

bool TriggerTimers::start(const TimerAction& action, const std::string& name, const std::string& text,
                          const std::string& warn_text, double now) {
  if (!usable_seconds(action.seconds) || !std::isfinite(now)) return false;
  const auto same = [&name](const RunningTimer& t) { return t.name == name; };
  const bool running = std::any_of(timers_.begin(), timers_.end(), same);
  if (running && action.repeat == TimerRepeat::keep) return false;
  // Removes every timer of the name, several of which can exist through `another`. Done before the
  // limit is tested, so a restart finds room even when the list was full.
  if (running && action.repeat == TimerRepeat::restart) std::erase_if(timers_, same);
  if (timers_.size() >= kMaxRunningTimers) return false;
  RunningTimer t;
  t.serial = next_serial_++;
  t.name = name;
  t.text = text;
  t.warn_text = warn_text;
  t.warn_sound = action.warn_sound;
  t.duration = std::min(action.seconds, kMaxTriggerSeconds);
  t.ends_at = now + t.duration;
  // A warning longer than the timer is cut to its length: 30 seconds on a 10-second timer becomes
  // 10, so it is due at once. 0 means no warning.
  t.warn_before =
      usable_seconds(action.warn_before_seconds) ? std::min(action.warn_before_seconds, t.duration) : 0.0;
  timers_.push_back(std::move(t));
  return true;
}

// The timers go without an event, as advance() no longer sees them.
std::size_t TriggerTimers::end(const std::string& name) {
  return std::erase_if(timers_, [&name](const RunningTimer& t) { return t.name == name; });
}

void TriggerTimers::clear() { timers_.clear(); }

std::vector<TimerEvent> TriggerTimers::advance(double now) {
  // Pairs each event with the moment it fell due, not the moment it was noticed. After a long gap,
  // a warning due at 95 is thus reported before another timer's end at 100.
  std::vector<std::pair<double, TimerEvent>> due;
  for (RunningTimer& t : timers_) {
    if (now >= t.ends_at) {
      // One that passed its warning and its end unseen only ends: a warning
      // chime right before the end sound would say nothing.
      t.warned = true;
      due.push_back({t.ends_at, {TimerEvent::Kind::ended, t}});
    } else if (!t.warned && in_warning(t, now)) {
      t.warned = true;
      due.push_back({t.ends_at - t.warn_before, {TimerEvent::Kind::warned, t}});
    }
  }
  // An ended timer always leaves an entry in `due`, so with none there is nothing to erase either.
  if (due.empty()) return {};
  std::erase_if(timers_, [now](const RunningTimer& t) { return now >= t.ends_at; });
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TimerEvent> events;
  events.reserve(due.size());
  for (auto& [at, e] : due) events.push_back(std::move(e));
  return events;
}

// Sorts a copy, soonest to end first; the stored list keeps its order.
std::vector<RunningTimer> TriggerTimers::sorted(double now) const {
  std::vector<RunningTimer> out = timers_;
  std::stable_sort(out.begin(), out.end(), [now](const RunningTimer& a, const RunningTimer& b) {
    return a.remaining(now) < b.remaining(now);
  });
  return out;
}

bool TriggerTimers::in_warning(const RunningTimer& timer, double now) {
  // The first test is needed because with a warn_before of 0 the second would hold at exactly 0
  // seconds left.
  return timer.warn_before > 0.0 && timer.remaining(now) <= timer.warn_before;
}

Json TriggerTimers::to_json(double now, double now_unix) const {
  Json list = Json::array();
  for (const RunningTimer& t : timers_) {
    Json e = Json::object();
    e["name"] = t.name;
    e["text"] = t.text;
    e["warn_text"] = t.warn_text;
    e["warn_sound"] = t.warn_sound;
    e["duration"] = t.duration;
    // With 30 seconds left at wall time 1000 this writes 1030. Loaded at wall time 1010 with `now`
    // 5, the timer has 20 seconds left and ends at 25.
    e["ends_at_unix"] = now_unix + t.remaining(now);
    e["warn_before"] = t.warn_before;
    e["warned"] = t.warned;
    list.push_back(std::move(e));
  }
  Json doc = Json::object();
  doc["timers"] = std::move(list);
  return doc;
}

void TriggerTimers::from_json(const Json& document, double now, double now_unix) {
  // Cleared before any check, so an unusable document leaves no timers and never the old ones.
  timers_.clear();
  if (!document.is_object() || !std::isfinite(now) || !std::isfinite(now_unix)) return;
  const Json* list = member(document, "timers");
  if (!list || !list->is_array()) return;
  for (const Json& e : *list) {
    if (timers_.size() >= kMaxRunningTimers) break;
    if (!e.is_object()) continue;
    RunningTimer t;
    double ends_unix = 0.0;
    if (!read_text(e, "name", t.name) || !read_text(e, "text", t.text) ||
        !read_text(e, "warn_text", t.warn_text) || !read_text(e, "warn_sound", t.warn_sound) ||
        !read_number(e, "duration", t.duration) || !read_number(e, "ends_at_unix", ends_unix) ||
        !usable_seconds(t.duration) || t.duration > kMaxTriggerSeconds) {
      continue;
    }
    // A bad warning time costs only the warning, while a bad duration or end time drops the whole
    // timer.
    if (!read_number(e, "warn_before", t.warn_before) || t.warn_before < 0.0) t.warn_before = 0.0;
    t.warn_before = std::min(t.warn_before, t.duration);
    const Json* warned = member(e, "warned");
    // Restored so that a warning already given is not repeated after a restart.
    t.warned = warned && warned->is_boolean() && warned->get<bool>();
    // A clock set back while the viewer was closed cannot lengthen a timer.
    const double remaining = std::min(ends_unix - now_unix, t.duration);
    // A timer that ran out in the meantime is dropped without an ended event.
    if (!(remaining > 0.0)) continue;
    t.ends_at = now + remaining;
    t.serial = next_serial_++;
    timers_.push_back(std::move(t));
  }
}

}  // namespace zolva
