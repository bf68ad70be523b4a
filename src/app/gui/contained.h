#pragma once

namespace zolva {

// Runs one step of a tick or of a line's dispatch: whatever fails inside
// stays there, and the next step runs.
template <class F>
void contained(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace zolva
