// The tray icon and the two menus. Qt's tray icon runs on the GUI thread, so
// its actions are carried out directly instead of being posted there.
#include "app/gui/app.h"
#include "app/gui/single_instance.h"
#include "app/handover.h"
#include "app/path_text.h"
#include "app/settings_rules.h"

namespace zolva {

// Passes the tray icon calls on to the desktop panel, builds the entries of the tray and popup
// menus, and answers a later start of the program that may hand over a log folder. Both menus wrap
// their methods in the same traced action but split the work differently. A tray entry's method
// flips the switch and applies it, while a popup entry flips the variable itself and its method
// only applies it.
void App::_start_tray() { desktop_panel.start_tray(); }

void App::_stop_tray() { desktop_panel.stop_tray(); }

void App::_refresh_tray_menu() { desktop_panel.refresh_tray_menu(); }

void App::_on_second_start(const std::optional<std::filesystem::path>& dir) {
  if (_is_app_closing) return;
  if (root) {
    if (root->isMinimized()) root->showNormal();
    root->show();
    root->raise();
    root->activateWindow();
  }
  if (dir && !path_is_text(*dir)) {
    // It could be neither shown, nor typed, nor stored: as at a first start.
    status_var.set(folder_name_not_text_message(*dir));
    // Leaving here keeps the current reader and the stored folder, which _set_log_dir would both
    // replace.
    return;
  }
  // The folder already being read is skipped, because _set_log_dir would reset the meter and put a
  // switch notice in the chat.
  if (dir && (!reader || !same_folder(*dir, reader->directory))) _set_log_dir(*dir, true);
}

void App::_serve_second_starts(SingleInstance& instance) {
  // A message that does not parse is dropped, without even raising the window.
  instance.listen([this](const std::string& message) {
    if (const auto h = parse_handover(message)) _on_second_start(h->dir);
  });
  connect(this, &App::closing, &instance, &SingleInstance::stop_listening);
}

void App::_toggle_topmost_from_tray() {
  topmost_var.set(!topmost_var.get());
  _apply_topmost();
  status_var.set(topmost_var.get() ? "常に手前: ON" : "常に手前: OFF");
}

void App::_apply_overlay_from_popup() { _toggle_overlay(); }

void App::_apply_topmost_from_popup() {
  _apply_topmost();
  status_var.set(topmost_var.get() ? "常に手前: ON" : "常に手前: OFF");
}

// The op pointer is kept, not its text, so it must outlive the menu; the callers here pass
// literals.
std::function<void()> App::_traced_action(const char* op, void (App::*f)()) {
  return [this, op, f] {
    _trace(op);
    (this->*f)();
  };
}

std::vector<MenuEntry> App::_tray_menu_entries() {
  const auto run = [this](const char* op, void (App::*f)()) { return _traced_action(op, f); };
  std::vector<MenuEntry> entries{
      {"オーバーレイ", [this] { return overlay_enabled; },
       run("_toggle_overlay_from_tray", &App::_flip_overlay)},
      {"常に手前に表示", [this] { return topmost_var.get(); },
       run("_toggle_topmost_from_tray", &App::_toggle_topmost_from_tray)},
  };
  _add_window_menu_entries(entries, true);
  entries.push_back({"終了", {}, run("_on_close", &App::_quit_asked)});
  return entries;
}

std::vector<MenuEntry> App::_popup_menu_entries() {
  const auto run = [this](const char* op, void (App::*f)()) { return _traced_action(op, f); };
  // The check entries flip their switch, then apply it.
  std::vector<MenuEntry> entries{
      {"オーバーレイ", [this] { return overlay_var.get(); },
       [this, apply = run("_apply_overlay_from_popup", &App::_apply_overlay_from_popup)] {
         // The flip comes first because the applying step works from the variable as it then
         // stands.
         overlay_var.set(!overlay_var.get());
         apply();
       }},
      {"常に手前に表示", [this] { return topmost_var.get(); },
       [this, apply = run("_apply_topmost_from_popup", &App::_apply_topmost_from_popup)] {
         topmost_var.set(!topmost_var.get());
         apply();
       }},
  };
  _add_window_menu_entries(entries, false);
  entries.push_back({"終了", {}, run("_on_close", &App::_quit_asked)});
  return entries;
}

}  // namespace zolva
