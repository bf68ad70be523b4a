#pragma once
// The outcomes of what the player does, told on status lines. The main
// window's line shows every outcome; a window with a line of its own shows
// there only the outcomes of what was done in it: its actions run while an
// Acting for its line lives, whoever tells the outcome.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/gui/bound_value.h"

namespace zolva {

class StatusLines {
 public:
  using Line = BoundValue<std::string>;

  class Acting {
   public:
    Acting() = default;
    Acting(StatusLines* lines, int id) : lines_(lines), id_(id) {}
    Acting(Acting&& o) noexcept : lines_(std::exchange(o.lines_, nullptr)), id_(o.id_) {}
    Acting& operator=(Acting&&) = delete;
    Acting(const Acting&) = delete;
    Acting& operator=(const Acting&) = delete;
    ~Acting() {
      if (lines_) lines_->stop_acting(id_);
    }

   private:
    StatusLines* lines_ = nullptr;
    int id_ = 0;
  };

  const std::string& get() const { return all_.get(); }
  // On the main window's line and on the line of each window acting now.
  void set(std::string text);

  // Until the returned value goes, outcomes are also told on `line` (a
  // window's own; held weakly, so the window may close meanwhile). Null:
  // the action was done in no window with a line.
  [[nodiscard]] Acting acting_in(Line* line);
  // `action`, run as done in the window of `line`.
  std::function<void()> in_window(Line& line, std::function<void()> action);

  // The main window's line.
  Line& all() { return all_; }

 private:
  Acting acting_in(Line::Ref ref);
  void stop_acting(int id);

  Line all_{""};
  std::vector<std::pair<int, Line::Ref>> acting_;
  int next_id_ = 1;
};

}  // namespace zolva
