#include "triggers/trigger_engine.h"

namespace zolva {

struct TriggerSet::Impl {
  std::vector<Trigger> triggers;
  std::vector<std::string> problems;
};

std::string check_trigger_pattern(std::string_view) { return {}; }

TriggerSet::TriggerSet() : impl_(std::make_unique<Impl>()) {}
TriggerSet::TriggerSet(std::vector<Trigger> triggers) : impl_(std::make_unique<Impl>()) {
  impl_->problems.resize(triggers.size());
  impl_->triggers = std::move(triggers);
}
TriggerSet::~TriggerSet() = default;
TriggerSet::TriggerSet(TriggerSet&&) noexcept = default;
TriggerSet& TriggerSet::operator=(TriggerSet&&) noexcept = default;

const std::vector<Trigger>& TriggerSet::triggers() const { return impl_->triggers; }
std::size_t TriggerSet::size() const { return impl_->triggers.size(); }
bool TriggerSet::active(std::size_t) const { return false; }
const std::string& TriggerSet::problem(std::size_t index) const { return impl_->problems.at(index); }

std::size_t TriggerSet::match(const LineContext&, std::vector<Firing>& out) const {
  out.clear();
  return 0;
}

std::vector<Firing> TriggerSet::match(const LineContext& line) const {
  std::vector<Firing> out;
  match(line, out);
  return out;
}

}  // namespace zolva
