/*
 * Connects the session meter and its history to the status line and the two windows. Starting,
 * stopping and resetting go through the meter first or the history first as the order requires,
 * then end in refresh(), which rebuilds the figure texts and pushes them into the meter window if
 * it is open. Changes to the kept sessions instead end in refresh_history_window(). Both windows
 * are reached through guarded pointers, so with them closed the panel keeps counting and
 * recording.
 */
#include "meter/gui/meter_panel.h"

#include "meter/gui/history_window.h"
#include "meter/gui/meter_window.h"
#include "meter/history_view.h"

namespace zolva {

// The clocks are wrapped in lambdas over this, not copied, so a clock replaced in host_ later is
// used at the next reading.
MeterPanel::MeterPanel(MeterPanelHost host)
    : host_(std::move(host)),
      meter([this] { return host_.monotonic(); }),
      magic_eye([this] { return host_.monotonic(); }) {}

void MeterPanel::toggle() {
  meter.toggle();
  // running already holds the new state here: false means this call stopped the meter, so its
  // session is kept now. A failure text from that replaces the usual start/stop message.
  const std::string kept = meter.running ? std::string() : keep_session();
  host_.status(kept.empty() ? std::string(meter_toggle_status(meter.running)) : kept);
  refresh();
}

void MeterPanel::reset() {
  const std::string kept = keep_and_reset();
  host_.status(kept.empty() ? std::string(METER_RESET_STATUS) : kept);
  refresh();
}

std::string MeterPanel::keep_and_reset() {
  // Kept first: the reset wipes what the session would be kept with.
  std::string status = history.keep_and_restart(meter, host_.local(), host_.character());
  meter.reset();
  refresh_history_window();
  return status;
}

std::string MeterPanel::keep_session() {
  std::string status = history.keep(meter, host_.local(), host_.character());
  refresh_history_window();
  return status;
}

void MeterPanel::record_tick() {
  // tick() returns only a failure text, so a changed write count is what tells that the store
  // changed. Ticks without a write spare the open history window a reread.
  const std::uint64_t writes = history.writes();
  if (const std::string failed = history.tick(meter, host_.local(), host_.character()); !failed.empty())
    host_.status(failed);
  if (history.writes() != writes) refresh_history_window();
}

void MeterPanel::refresh() {
  texts = figure_cache.refresh(meter, magic_eye_remaining_sec());
  if (auto* w = dynamic_cast<MeterWindow*>(meter_win.data())) {
    w->show_figures(texts);
    // The chart is null while its section is switched off, and the series is then not computed at
    // all.
    if (w->chart) w->show_chart(history.recent_chart(meter));
  }
}

void MeterPanel::rebuild_window() {
  // Building comes first, so that a chart just switched on exists when refresh() looks for it.
  if (auto* w = dynamic_cast<MeterWindow*>(meter_win.data())) w->build_contents();
  refresh();
}

void MeterPanel::refresh_history_window() {
  if (auto* w = dynamic_cast<HistoryWindow*>(history_win.data())) w->refresh();
}

bool MeterPanel::apply_magic_eye(std::string_view message, bool refresh_now) {
  if (!magic_eye.apply_magic_eye_from_message(host_.character_key(), message)) return false;
  if (refresh_now) refresh();
  return true;
}

std::int64_t MeterPanel::magic_eye_remaining_sec() const {
  return magic_eye.current_magic_eye_remaining_sec(host_.character_key());
}

void MeterPanel::assign_unknown_magic_eye_to(std::string_view character) {
  magic_eye.assign_unknown_magic_eye_to(character);
}

// The rows point at this panel's members and capture this, so they must not be used after the
// panel is gone.
std::vector<SubWindow> MeterPanel::sub_windows() {
  std::vector<SubWindow> rows;
  rows.push_back({
      .title = "計測画面",
      .geometry_key = "meter_window_geometry",
      .show_key = "show_meter_window",
      .default_width = 900,
      .default_height = 620,
      .win = &meter_win,
      .create = [this] { return create_meter_window(); },
      .refresh =
          [this](bool fresh) {
            if (!fresh) rebuild_window();  // a changed switch shows at once
          },
      .menu_label = "計測画面を表示",
      .menu_group = 0,
      .toggle_op = "_toggle_meter_window",
      .open_op = "_open_meter_window",
      .sync_op = "_sync_meter_window_visuals",
      .menu_actions = {{"計測開始／停止", "_toggle_meter", [this] { toggle(); }},
                       {"計測リセット", "_reset_meter", [this] { reset(); }}},
  });
  rows.push_back({
      .title = HISTORY_WINDOW_TITLE,
      .geometry_key = "history_window_geometry",
      .show_key = "show_history_window",
      .default_width = 860,
      .default_height = 560,
      .win = &history_win,
      .create = [this] { return create_history_window(); },
      .refresh =
          [this](bool fresh) {
            if (!fresh) refresh_history_window();
          },
      .menu_label = HISTORY_WINDOW_TITLE,
      .menu_group = 0,
      .toggle_op = "_toggle_history_window",
      .open_op = "_open_history_window",
      .sync_op = "_sync_history_window_visuals",
  });
  return rows;
}

QWidget* MeterPanel::create_meter_window() {
  auto* win = new MeterWindow(MeterWindowModel{
      .switches = host_.switches,
      .visible = host_.visible,
      .exact_total = [this](std::string_view figure) { return figure_cache.exact_total(figure); },
      .toggle_meter = [this] { toggle(); },
      .reset_meter = [this] { reset(); },
      .open_history = host_.open_history,
  });
  // With no labels yet, this only stores the texts; build_contents() then writes them into the
  // labels it creates.
  win->show_figures(texts);
  win->build_contents();
  return win;
}

QWidget* MeterPanel::create_history_window() {
  // The model refers to the store by reference, so the panel's history must outlive the window.
  return new HistoryWindow(HistoryWindowModel{
      .store = history.store(),
      .now = [this] { return host_.local(); },
      .confirm_delete = {},
      .status = host_.status,
      .colors = ChartColors{},
  });
}

}  // namespace zolva
