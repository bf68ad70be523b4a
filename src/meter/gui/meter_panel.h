#pragma once
// The meter's window side: the session meter, its history and the buff
// countdowns, the figures as last refreshed, and the meter and history
// windows built from them. The application forwards its meter operations
// here; the panel's rows put both windows in the application's window table.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/gui/bindings.h"
#include "core/gui/bound_value.h"
#include "core/gui/sub_window.h"
#include "meter/figure_cache.h"
#include "meter/magic_eye.h"
#include "meter/meter_figures.h"
#include "meter/session_history.h"
#include "meter/session_meter.h"

namespace zolva {

// What the panel reads and reaches outside the meter. Each function is asked
// at every use: tests replace the application's clocks after construction.
struct MeterPanelHost {
  MonotonicClock monotonic;  // the meter's time and the buff countdowns'
  LocalClock local;          // the session history's dates
  // The logged-in character's name ("" while unknown), kept with a session.
  std::function<std::string()> character;
  // The key of the current character's buff countdown; asked once per chat line.
  std::function<std::string_view()> character_key;
  // The section switch of a key of METER_VISIBILITY_LABELS.
  std::function<bool(std::string_view)> visible;
  std::function<void(const std::string&)> status;  // the main window's status line
  OverlaySwitches switches;
  // The meter window's history button: opens the history row.
  std::function<void()> open_history;
};

class MeterPanel {
  // First: the meter and the countdowns read its clock as they are built.
  MeterPanelHost host_;

 public:
  explicit MeterPanel(MeterPanelHost host);
  MeterPanel(const MeterPanel&) = delete;
  MeterPanel& operator=(const MeterPanel&) = delete;

  // Starts or stops the meter; a stop keeps the session. Says so in the status line.
  void toggle();
  // Keeps the session, begins the next and zeroes the meter; says so.
  void reset();
  // The same without the status line (the day's change): the text of a
  // failed keep, else "".
  std::string keep_and_reset();
  // Keeps the session as it stands (a stop, the program's end): the text of
  // a failed keep, else "".
  std::string keep_session();
  // Every tick, after the meter counted the new lines.
  void record_tick();

  // Makes the figures anew and shows them in the open meter window.
  void refresh();
  // Lays the open meter window out anew (a changed switch) and refreshes.
  void rebuild_window();
  void refresh_history_window();

  // A line of the buff: true (and, with `refresh_now`, the figures
  // refreshed) when it changed the current character's countdown.
  bool apply_magic_eye(std::string_view message, bool refresh_now = true);
  std::int64_t magic_eye_remaining_sec() const;
  // The countdown started while no character was known goes to `character`.
  void assign_unknown_magic_eye_to(std::string_view character);

  bool visible(std::string_view key) const { return host_.visible(key); }

  // The rows of the meter and history windows, in this order.
  std::vector<SubWindow> sub_windows();
  // The windows, built unshown with their contents; the window table shows them.
  QWidget* create_meter_window();
  QWidget* create_history_window();

  // Absent while closed.
  QPointer<QWidget> meter_win, history_win;

  SessionMeter meter;
  // The figure texts between ticks (a total is formatted when it changes).
  MeterFigureCache figure_cache;
  // The figures by name ("exp_total_var"), as last refreshed.
  MeterFigures texts;
  // Opened beside the configuration as the panel is built.
  SessionHistory history;
  MagicEyeTimer magic_eye;
};

}  // namespace zolva
