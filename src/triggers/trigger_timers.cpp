#include "triggers/trigger_timers.h"

namespace zolva {

bool TriggerTimers::start(const TimerAction&, const std::string&, const std::string&, const std::string&,
                          double) {
  return false;
}
std::size_t TriggerTimers::end(const std::string&) { return 0; }
void TriggerTimers::clear() { timers_.clear(); }
std::vector<TimerEvent> TriggerTimers::advance(double) { return {}; }
std::vector<RunningTimer> TriggerTimers::sorted(double) const { return timers_; }
bool TriggerTimers::in_warning(const RunningTimer&, double) { return false; }
Json TriggerTimers::to_json(double, double) const { return Json::object(); }
void TriggerTimers::from_json(const Json&, double, double) {}

}  // namespace zolva
