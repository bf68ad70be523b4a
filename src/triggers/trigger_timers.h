#pragma once
// The running trigger timers: pure logic, every call given the time.
//
// `now` is a monotonic seconds value (what the ticks use); persistence maps
// it to the wall clock (seconds since the Unix epoch) so that timers survive
// a restart of the viewer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/json_file.h"
#include "triggers/trigger.h"

namespace zolva {

inline constexpr std::size_t kMaxRunningTimers = 200;

struct RunningTimer {
  std::uint64_t serial = 0;  // unique while the program runs; tells bars apart
  std::string name;          // expanded
  std::string text;          // expanded caption ("" shows the name)
  std::string warn_text;     // expanded
  std::string warn_sound;    // "" none, "chime", or a WAV path
  double duration = 0.0;     // seconds
  double ends_at = 0.0;      // monotonic
  double warn_before = 0.0;  // seconds; 0 none
  bool warned = false;

  double remaining(double now) const { return ends_at > now ? ends_at - now : 0.0; }
  bool operator==(const RunningTimer&) const = default;
};

struct TimerEvent {
  enum class Kind { warned, ended };
  Kind kind = Kind::ended;
  RunningTimer timer;  // as it was at the event
  bool operator==(const TimerEvent&) const = default;
};

class TriggerTimers {
 public:
  // Starts (or restarts, or keeps: by action.repeat) the timer `name`. An
  // action with no time, or a start past kMaxRunningTimers, does nothing.
  // Returns whether a timer was started or restarted.
  bool start(const TimerAction& action, const std::string& name, const std::string& text,
             const std::string& warn_text, double now);
  // Ends every timer of that name, without an event. Returns how many.
  std::size_t end(const std::string& name);
  void clear();

  // The warnings and ends that happened up to `now`, in time order; ended
  // timers are removed.
  std::vector<TimerEvent> advance(double now);

  // The running timers, least time left first (ties by start order).
  std::vector<RunningTimer> sorted(double now) const;
  std::size_t size() const { return timers_.size(); }
  bool empty() const { return timers_.empty(); }
  // True when the timer is inside its warning time (as the bar colours it).
  static bool in_warning(const RunningTimer& timer, double now);

  // {"timers": [{"name", "text", "warn_text", "warn_sound", "duration",
  // "ends_at_unix", "warn_before", "warned"}...]}: end times on the wall
  // clock, `now` and `now_unix` being the same moment on both clocks.
  Json to_json(double now, double now_unix) const;
  // Replaces the timers with those of the document that would still run at
  // now_unix (with their remaining time); expired ones and malformed entries
  // are dropped. Never throws.
  void from_json(const Json& document, double now, double now_unix);

 private:
  std::vector<RunningTimer> timers_;  // in start order
  std::uint64_t next_serial_ = 1;
};

}  // namespace zolva
