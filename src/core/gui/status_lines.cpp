/*
 * Passes an outcome to the line of each live Acting, then to the main line. Entries in acting_
 * carry ids, so nested actions on one line end separately.
 */
#include "core/gui/status_lines.h"

#include <algorithm>

namespace zolva {

void StatusLines::set(std::string text) {
  // A listener of one line may start or end an action: walk a copy.
  const std::vector<std::pair<int, Line::Ref>> acting = acting_;
  for (const auto& [id, line] : acting) line.set(text);
  all_.set(std::move(text));
}

StatusLines::Acting StatusLines::acting_in(Line* line) {
  if (!line) return {};
  return acting_in(line->ref());
}

StatusLines::Acting StatusLines::acting_in(Line::Ref ref) {
  const int id = next_id_++;
  acting_.emplace_back(id, std::move(ref));
  return Acting(this, id);
}

std::function<void()> StatusLines::in_window(Line& line, std::function<void()> action) {
  // The closure holds the line weakly but this object by plain pointer, so it must not run after
  // the object is gone.
  return [this, ref = line.ref(), action = std::move(action)] {
    const Acting acting = acting_in(ref);
    if (action) action();
  };
}

void StatusLines::stop_acting(int id) {
  std::erase_if(acting_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace zolva
