#include "meter/gui/meter_panel.h"

#include "meter/gui/history_window.h"
#include "meter/gui/meter_window.h"

namespace zolva {

MeterPanel::MeterPanel(MeterPanelHost host)
    : host_(std::move(host)),
      meter([this] { return host_.monotonic(); }),
      magic_eye([this] { return host_.monotonic(); }) {}

void MeterPanel::toggle() {
  meter.toggle();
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
  if (const std::string failed = history.tick(meter, host_.local(), host_.character()); !failed.empty())
    host_.status(failed);
}

void MeterPanel::refresh() {
  texts = figure_cache.refresh(meter, magic_eye_remaining_sec());
  if (auto* w = dynamic_cast<MeterWindow*>(host_.meter_window())) {
    w->show_figures(texts);
    if (w->chart) w->show_chart(history.recent_chart(meter));
  }
}

void MeterPanel::rebuild_window() {
  if (auto* w = dynamic_cast<MeterWindow*>(host_.meter_window())) w->build_contents();
  refresh();
}

void MeterPanel::refresh_history_window() {
  if (auto* w = dynamic_cast<HistoryWindow*>(host_.history_window())) w->refresh();
}

bool MeterPanel::apply_magic_eye(std::string_view message) {
  if (!magic_eye.apply_magic_eye_from_message(host_.character_key(), message)) return false;
  refresh();
  return true;
}

std::int64_t MeterPanel::magic_eye_remaining_sec() const {
  return magic_eye.current_magic_eye_remaining_sec(host_.character_key());
}

void MeterPanel::assign_unknown_magic_eye_to(std::string_view character) {
  magic_eye.assign_unknown_magic_eye_to(character);
}

QWidget* MeterPanel::create_meter_window() {
  auto* win = new MeterWindow(MeterWindowModel{
      .topmost_var = host_.switches.topmost_var,
      .overlay_var = host_.switches.overlay_var,
      .visible = host_.visible,
      .exact_total = [this](std::string_view figure) { return figure_cache.exact_total(figure); },
      .toggle_meter = [this] { toggle(); },
      .reset_meter = [this] { reset(); },
      .open_history = host_.open_history,
      .apply_topmost = host_.switches.apply_topmost,
      .toggle_overlay = host_.switches.toggle_overlay,
  });
  win->show_figures(texts);
  win->build_contents();
  return win;
}

QWidget* MeterPanel::create_history_window() {
  return new HistoryWindow(HistoryWindowModel{
      .store = history.store(),
      .now = [this] { return host_.local(); },
      .confirm_delete = {},
      .status = host_.status,
      .colors = ChartColors{},
  });
}

}  // namespace zolva
