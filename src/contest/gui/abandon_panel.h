#pragma once
// The contest's window side: the pattern monitor that the line dispatch
// feeds, the main window's contest label, the abandon window and its three
// actions. The application forwards its contest operations here; the
// panel's row puts the window in the application's window table.
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contest/abandon_pattern_monitor.h"
#include "core/clock.h"
#include "core/gui/bindings.h"
#include "core/gui/bound_value.h"
#include "core/gui/prompts.h"
#include "core/gui/status_lines.h"
#include "core/gui/sub_window.h"

namespace zolva {

struct AbandonPanelHost {
  LocalClock local;
  // The local time of the line being dispatched (the tick's shared time).
  std::function<LocalDateTime()> dispatch_time;
  BoundValue<std::string>& pattern_var;  // the main window's contest label
  StatusLines& status_var;
  // A log file to analyse, the picker opening in `start`; absent when cancelled.
  std::function<std::optional<std::filesystem::path>(const std::string& title, const FileFilters&,
                                                     const std::filesystem::path& start)>
      pick_file;
  // The log folder (the one followed); where the picker opens before a
  // file has been chosen in this run.
  std::function<std::filesystem::path()> log_folder;
  // Replays a past Sunday's log through the monitor: the status text.
  std::function<std::string(const std::filesystem::path&, AbandonPatternMonitor&)> analyze_log;
  OverlaySwitches switches;
};

class AbandonPanel {
 public:
  // Idle until create_monitor().
  explicit AbandonPanel(AbandonPanelHost host);
  AbandonPanel(const AbandonPanel&) = delete;
  AbandonPanel& operator=(const AbandonPanel&) = delete;

  // Builds the monitor, which writes its template beside the configuration.
  void create_monitor();
  // True when the line was taken as a contest map line.
  bool feed(const std::string& message, const LocalDateTime& now);
  // The contest label, and the open window's texts.
  void refresh();
  void reload_patterns();
  void reset_today();
  // Asks for a log file (a cancel changes nothing) and analyses it. The
  // picker opens where the last file was chosen, else in the log folder.
  void analyze_log_file();
  void analyze_log_file(const std::filesystem::path& path);

  // The abandon window's row.
  SubWindow sub_window();
  QWidget* create_window();

  QPointer<QWidget> abandon_win;  // absent while closed

  // Absent when it could not be built: the contest features stay idle.
  std::unique_ptr<AbandonPatternMonitor> abandon_monitor;

 private:
  AbandonPanelHost host_;
  std::filesystem::path last_pick_folder_;
};

}  // namespace zolva
