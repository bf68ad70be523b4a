// Contest assist: the application forwards to its abandon panel
// (contest/gui/abandon_panel.h), which owns the pattern monitor.
#include "app/contest_log_analysis.h"
#include "app/gui/app.h"

namespace zolva {

// Runs while abandon_panel is being initialised, before local_clock and file_picker, declared
// after it, exist and before the constructor body fills reader. The callbacks that need them
// therefore capture `this` and read them only when called.
AbandonPanelHost App::_abandon_panel_host() {
  return AbandonPanelHost{
      .local = [this] { return local_clock(); },
      .dispatch_time = [this] { return _dispatch_time(); },
      .pattern_var = pattern_var,
      .status_var = status_var,
      .pick_file =
          [this](const std::string& title, const FileFilters& filters, const std::filesystem::path& start) {
            // Tested on each call, so a picker set after construction still takes effect; with
            // none set, the file dialog opens.
            return file_picker ? file_picker(title, filters, start)
                               : ask_open_file(abandon_panel.abandon_win, title, filters, start);
          },
      .log_folder = [this] { return reader ? reader->directory : std::filesystem::path(); },
      .analyze_log = [](const std::filesystem::path& path,
                        AbandonPatternMonitor& monitor) { return analyze_contest_log(path, monitor).status; },
      .switches = _overlay_switches(),
  };
}

void App::_create_abandon_monitor() { abandon_panel.create_monitor(); }

// Passes on the caller's `now` instead of reading local_clock here, so lines of one batch can
// share one time.
bool App::_feed_abandon_monitor(const std::string& message, const LocalDateTime& now) {
  return abandon_panel.feed(message, now);
}

void App::_refresh_abandon_status() { abandon_panel.refresh(); }

}  // namespace zolva
