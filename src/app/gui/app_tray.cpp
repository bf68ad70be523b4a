// The tray icon and the two menus. Qt's tray icon runs on the GUI thread, so
// its actions are carried out directly instead of being posted there.
#include <QCursor>
#include <QMenu>

#include "app/gui/app.h"
#include "app/gui/single_instance.h"
#include "app/handover.h"
#include "app/path_text.h"
#include "app/resource_paths.h"
#include "app/settings_rules.h"
#include "core/gui/contained.h"
#include "desktop/gui/tray.h"

namespace zolva {

namespace {
constexpr const char* kTrayName = "ZolvaLogViewer";
}

QImage App::_create_tray_image() const { return create_tray_image(get_icon_png_path()); }

void App::_start_tray() {
  const bool started = contained([&] {
    if (!TrayIcon::available()) {
      status_var.set(_hotkey_status_text());
      return;
    }
    TrayModel model{kTrayName, _create_tray_image(), [this] { return _tray_menu_entries(); },
                    [this] { _show_left_click_menu(); }};
    auto* icon = new TrayIcon(std::move(model), this);
    if (!icon->show()) {
      delete icon;
      status_var.set(_hotkey_status_text());
      return;
    }
    tray_icon = icon;
    icon->set_tooltip(_tray_tooltip());
    status_var.set("通知領域アイコン右クリックで操作可能");
  });
  if (!started) {
    delete tray_icon.data();
    tray_icon = nullptr;
    status_var.set(_hotkey_status_text());
  }
}

void App::_stop_tray() {
  if (!tray_icon) return;
  // "終了" in its own menu may be what is running: the menu goes later.
  contained([&] {
    tray_icon->hide();
    tray_icon->deleteLater();
  });
  tray_icon = nullptr;
}

void App::_refresh_tray_menu() {
  if (tray_icon) contained([&] { tray_icon->refresh(); });
}

void App::_show_left_click_menu() {
  contained([&] {
    delete popup_menu.data();
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    fill_menu(*menu, _popup_menu_entries());
    popup_menu = menu;
    menu->popup(QCursor::pos());
  });
}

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
    return;
  }
  if (dir && (!reader || !same_folder(*dir, reader->directory))) _set_log_dir(*dir, true);
}

void App::_serve_second_starts(SingleInstance& instance) {
  instance.listen([this](const std::string& message) {
    if (const auto h = parse_handover(message)) _on_second_start(h->dir);
  });
  connect(this, &App::closing, &instance, &SingleInstance::stop_listening);
}

void App::_toggle_overlay_from_tray() {
  overlay_var.set(!overlay_var.get());
  _toggle_overlay();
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
       run("_toggle_overlay_from_tray", &App::_toggle_overlay_from_tray)},
      {"常に手前に表示", [this] { return topmost_enabled; },
       run("_toggle_topmost_from_tray", &App::_toggle_topmost_from_tray)},
  };
  _add_window_menu_entries(entries, true);
  entries.push_back({"終了", {}, run("_on_close", &App::_on_close)});
  return entries;
}

std::vector<MenuEntry> App::_popup_menu_entries() {
  const auto run = [this](const char* op, void (App::*f)()) { return _traced_action(op, f); };
  // The check entries flip their switch, then apply it.
  std::vector<MenuEntry> entries{
      {"オーバーレイ", [this] { return overlay_var.get(); },
       [this, apply = run("_apply_overlay_from_popup", &App::_apply_overlay_from_popup)] {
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
  entries.push_back({"終了", {}, run("_on_close", &App::_on_close)});
  return entries;
}

}  // namespace zolva
