// Contest assist: the application forwards to its contest panel
// (contest/gui/contest_panel.h), which owns the pattern monitor.
#include "app/contest_log_analysis.h"
#include "app/gui/app.h"
#include "app/gui/sub_windows.h"

namespace zolva {

ContestPanelHost App::_contest_panel_host() {
  return ContestPanelHost{
      .local = [this] { return local_clock(); },
      .dispatch_time = [this] { return _dispatch_time(); },
      .pattern_var = pattern_var,
      .status_var = status_var,
      .window = [this] { return abandon_win.data(); },
      .pick_file =
          [this](const std::string& title, const FileFilters& filters, const std::filesystem::path& start) {
            return file_picker ? file_picker(title, filters, start)
                               : ask_open_file(abandon_win, title, filters, start);
          },
      .log_folder = [this] { return reader ? reader->directory : std::filesystem::path(); },
      .analyze_log = [](const std::filesystem::path& path,
                        AbandonPatternMonitor& monitor) { return analyze_contest_log(path, monitor).status; },
      .switches = _overlay_switches(),
  };
}

void App::_create_abandon_monitor() { contest_panel.create_monitor(); }

bool App::_feed_abandon_monitor(const std::string& message, const LocalDateTime& now) {
  return contest_panel.feed(message, now);
}

void App::_refresh_abandon_status() { contest_panel.refresh(); }

QWidget* create_abandon_window(App& a) { return a.contest_panel.create_window(); }

void App::_open_abandon_window() { _open_sub_window(sub_window_of(&App::abandon_win)); }

void App::_close_abandon_window() { _close_sub_window(sub_window_of(&App::abandon_win)); }

void App::_toggle_abandon_window() { _toggle_sub_window(sub_window_of(&App::abandon_win)); }

void App::_reload_abandon_patterns() { contest_panel.reload_patterns(); }

void App::_reset_abandon_today() { contest_panel.reset_today(); }

void App::_analyze_abandon_log_file() { contest_panel.analyze_log_file(); }

void App::_analyze_abandon_log_file(const std::filesystem::path& path) {
  contest_panel.analyze_log_file(path);
}

}  // namespace zolva
