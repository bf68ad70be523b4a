#pragma once
#include <source_location>
#include <string>
#include <string_view>

#include "core/failure_log.h"

namespace zolva {

// Where a contained step sits: its file name, line and function signature.
inline std::string step_name(const std::source_location& where) {
  const std::string_view file = where.file_name();
  const std::size_t slash = file.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? file : file.substr(slash + 1)) + ":" +
         std::to_string(where.line()) + " " + where.function_name();
}

// Runs one step of a tick or of a line's dispatch: whatever fails inside
// stays there, leaves a line in the failure log, and the next step runs.
// False when the step failed, for callers that fall back.
template <class F>
bool contained(F&& f, const std::source_location where = std::source_location::current()) noexcept {
  try {
    f();
    return true;
  } catch (...) {
    try {
      report_current_exception(step_name(where));
    } catch (...) {
    }
    return false;
  }
}

}  // namespace zolva
