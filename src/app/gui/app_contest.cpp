// Contest assist: the application forwards to its contest panel
// (contest/gui/contest_panel.h), which owns the pattern monitor.
#include "app/contest_log_analysis.h"
#include "app/gui/app.h"

namespace zolva {

ContestPanelHost App::_contest_panel_host() {
  return ContestPanelHost{
      .local = [this] { return local_clock(); },
      .dispatch_time = [this] { return _dispatch_time(); },
      .pattern_var = pattern_var,
      .status_var = status_var,
      .pick_file =
          [this](const std::string& title, const FileFilters& filters, const std::filesystem::path& start) {
            return file_picker ? file_picker(title, filters, start)
                               : ask_open_file(contest_panel.abandon_win, title, filters, start);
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

}  // namespace zolva
