// Session meter, its history and magic-eye timer: the application forwards
// to its SessionMeter, SessionHistory and MagicEyeTimer and keeps the figures
// that the meter window (meter/gui/meter_window.h) shows.
#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/gui/sub_windows.h"
#include "meter/gui/history_window.h"
#include "meter/gui/meter_window.h"
#include "meter/history_view.h"
#include "meter/meter_figures.h"

namespace zolva {

namespace {

// The character key as a view: the dispatch asks for it once per chat line,
// and a copied name longer than the small-string buffer would allocate.
std::string_view character_key(const CharacterDetector& detector) {
  return detector.last_profile_name().empty() ? UNKNOWN_CHARACTER
                                              : std::string_view(detector.last_profile_name());
}

}  // namespace

bool App::_meter_visible(std::string_view key) const { return meter_visible(settings.meter_visibility, key); }

void App::_build_meter_window_contents(QWidget* win) {
  if (auto* w = dynamic_cast<MeterWindow*>(win)) w->build_contents();
  _update_stats();
}

bool App::_meter_running() const { return meter.running; }

void App::_meter_apply_message(const std::string& text) { meter.apply_message(text); }

std::string App::_meter_reset() {
  // Kept first: the reset wipes what the session would be kept with.
  std::string status = history.keep_and_restart(meter, local_clock(), _current_character_name());
  meter.reset();
  _refresh_history_window();
  return status;
}

void App::_toggle_meter() {
  meter.toggle();
  const std::string kept = meter.running ? std::string() : _keep_session();
  status_var.set(kept.empty() ? std::string(meter_toggle_status(meter.running)) : kept);
  _update_stats();
}

void App::_reset_meter() {
  const std::string kept = _meter_reset();
  status_var.set(kept.empty() ? std::string(METER_RESET_STATUS) : kept);
  _update_stats();
}

void App::_update_stats() {
  meter_texts = meter_figure_cache.refresh(meter, _current_magic_eye_remaining_sec());
  if (auto* w = dynamic_cast<MeterWindow*>(meter_win.data())) {
    w->show_figures(meter_texts);
    if (w->chart) w->show_chart(history.recent_chart(meter));
  }
}

void App::_record_session_tick() { history.tick(meter, local_clock(), _current_character_name()); }

std::string App::_keep_session() {
  std::string status = history.keep(meter, local_clock(), _current_character_name());
  _refresh_history_window();
  return status;
}

void App::_refresh_history_window() {
  if (auto* w = dynamic_cast<HistoryWindow*>(_window_of(sub_window_titled(HISTORY_WINDOW_TITLE)).data()))
    w->refresh();
}

void App::_open_history_window() { _open_sub_window(sub_window_titled(HISTORY_WINDOW_TITLE)); }

QWidget* create_history_window(App& a) {
  return new HistoryWindow(HistoryWindowModel{
      .store = a.history.store(),
      .now = [&a] { return a.local_clock(); },
      .confirm_delete = {},
      .status = [&a](const std::string& text) { a.status_var.set(text); },
      .colors = ChartColors{},
  });
}

std::string App::_magic_eye_character_key() const { return _current_character_name(); }

MagicEyeState& App::_magic_eye_state_for(const std::string& character) {
  return magic_eye.magic_eye_state_for(character);
}

void App::_apply_magic_eye_from_message(const std::string& message) {
  if (magic_eye.apply_magic_eye_from_message(character_key(character_detector), message)) _update_stats();
}

std::int64_t App::_current_magic_eye_remaining_sec() const {
  return magic_eye.current_magic_eye_remaining_sec(character_key(character_detector));
}

void App::_assign_unknown_magic_eye_to(const std::string& character) {
  magic_eye.assign_unknown_magic_eye_to(character);
}

QWidget* create_meter_window(App& a) {
  auto* win = new MeterWindow(MeterWindowModel{
      .topmost_var = a.topmost_var,
      .overlay_var = a.overlay_var,
      .visible = [&a](std::string_view key) { return a._meter_visible(key); },
      .exact_total = [&a](std::string_view figure) { return a.meter_figure_cache.exact_total(figure); },
      .toggle_meter = [&a] { a._toggle_meter(); },
      .reset_meter = [&a] { a._reset_meter(); },
      .open_history = [&a] { a._open_history_window(); },
      .apply_topmost = [&a] { a._apply_topmost(); },
      .toggle_overlay = [&a] { a._toggle_overlay(); },
  });
  win->show_figures(a.meter_texts);
  win->build_contents();
  return win;
}

void App::_open_meter_window() { _open_sub_window(sub_window_of(&App::meter_win)); }

void App::_close_meter_window() { _close_sub_window(sub_window_of(&App::meter_win)); }

void App::_toggle_meter_window() { _toggle_sub_window(sub_window_of(&App::meter_win)); }

}  // namespace zolva
