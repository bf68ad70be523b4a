// Session meter, its history and magic-eye timer: the application forwards
// to its meter panel (meter/gui/meter_panel.h), which owns them, the figures
// and both windows.
#include "app/gui/app.h"
#include "meter/history_view.h"

namespace zolva {

MeterPanelHost App::_meter_panel_host() {
  return MeterPanelHost{
      .monotonic = [this] { return monotonic_clock(); },
      .local = [this] { return local_clock(); },
      .character = [this] { return _current_character_name(); },
      // A view: a copied name longer than the small-string buffer would
      // allocate on every chat line.
      .character_key =
          [this] {
            const std::string& name = character_detector.last_profile_name();
            return name.empty() ? UNKNOWN_CHARACTER : std::string_view(name);
          },
      .visible = [this](std::string_view key) { return meter_visible(settings.meter_visibility, key); },
      .status = [this](const std::string& text) { status_var.set(text); },
      .switches = _overlay_switches(),
      .open_history = [this] { _open_sub_window(sub_window_titled(HISTORY_WINDOW_TITLE)); },
  };
}

bool App::_meter_visible(std::string_view key) const { return meter_panel.visible(key); }

void App::_build_meter_window_contents(QWidget*) { meter_panel.rebuild_window(); }

bool App::_meter_running() const { return meter_panel.meter.running; }

void App::_meter_apply_message(const std::string& text) { meter_panel.meter.apply_message(text); }

std::string App::_meter_reset() { return meter_panel.keep_and_reset(); }

void App::_toggle_meter() { meter_panel.toggle(); }

void App::_reset_meter() { meter_panel.reset(); }

void App::_update_stats() { meter_panel.refresh(); }

void App::_record_session_tick() { meter_panel.record_tick(); }

std::string App::_keep_session() { return meter_panel.keep_session(); }

void App::_apply_magic_eye_from_message(const std::string& message) {
  // A day's backlog holds thousands of these lines: one refresh after them.
  if (meter_panel.apply_magic_eye(message, !_batch_now) && _batch_now) _figures_stale = true;
}

std::int64_t App::_current_magic_eye_remaining_sec() const { return meter_panel.magic_eye_remaining_sec(); }

void App::_assign_unknown_magic_eye_to(const std::string& character) {
  meter_panel.assign_unknown_magic_eye_to(character);
}

}  // namespace zolva
