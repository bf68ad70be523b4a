// The settings dialog: opened, applied in a fixed order, closed. The dialog
// class holds the edits; validation and storing happen here.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <system_error>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/gui/settings_dialog.h"
#include "app/path_text.h"
#include "app/settings_rules.h"
#include "app/tab_order.h"
#include "core/gui/contained.h"
#include "core/gui/prompts.h"
#include "core/unicode.h"
#include "desktop/gui/window_visuals.h"
#include "desktop/hotkey_settings.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

fs::path working_folder() {
  std::error_code ec;
  return fs::current_path(ec);
}

}  // namespace

SettingsDialog* App::_settings_dialog() const { return qobject_cast<SettingsDialog*>(settings_win.data()); }

SubWindow App::_settings_row() {
  return {
      .title = "設定",
      .geometry_key = "settings_window_geometry",
      .default_width = SettingsDialog::LEAST_WIDTH,
      .default_height = SettingsDialog::LEAST_HEIGHT,
      .win = &settings_win,
      .create = [this] { return _create_settings_dialog(); },
      .refresh =
          [this](bool fresh) {
            SettingsDialog* dlg = _settings_dialog();
            if (!dlg || !fresh) return;
            bring_to_player(dlg);
            dlg->log_dir_edit->setFocus();
          },
      .overlay = false,
      .menu_label = "設定",
      .menu_group = 4,
      .open_op = "_open_settings",
  };
}

QWidget* App::_create_settings_dialog() {
  App& a = *this;
  SettingsDialogModel model;
  model.initial = a._current_settings();
  auto& sections = model.switch_labels[std::string(cfgkey::METER_VISIBILITY)];
  for (const auto& [key, label] : METER_VISIBILITY_LABELS) sections.emplace_back(key, label);
  auto& sounds = model.switch_labels[std::string(cfgkey::TAB_SOUND_ENABLED)];
  for (const auto& [key, label] : default_tab_labels())
    if (key != ALL_TAB_KEY) sounds.emplace_back(key, a.chat_tabs.tab_labels.label_for(key));
  model.browse = [&a](std::string_view key) {
    if (key == cfgkey::LOG_DIR) a._browse_log_dir();
    if (key == cfgkey::ZOLVA_INSTALL_DIR) a._browse_zolva_dir();
  };
  model.apply = [&a] { a._apply_settings(); };
  model.cancel = [&a] { a._close_settings(); };

  return new SettingsDialog(model);
}

Settings App::_current_settings() const {
  Settings s = settings;
  s.log_dir = reader ? path_to_utf8(reader->directory) : std::string();
  const std::optional<fs::path>& install_dir = character_detector.zolva_install_dir;
  s.zolva_install_dir = install_dir ? path_to_utf8(*install_dir) : std::string();
  s.overlay_alpha = alpha_var.get();
  s.overlay_hotkey = desktop_panel.overlay_hotkey_cfg.label;
  s.meter_hotkey = desktop_panel.meter_hotkey_cfg.label;
  s.reset_hotkey = desktop_panel.reset_hotkey_cfg.label;
  return s;
}

bool App::_store_settings(SettingStep step) { return _persist_config(settings_json(settings, step)); }

void App::_apply_settings() {
  SettingsDialog* dlg = _settings_dialog();
  if (!dlg) return;
  const StatusLines::Acting acting = status_var.acting_in(&dlg->outcome_var);
  const Settings v = dlg->values();
  // Whoever reads a setting hears of each one that changed, once the
  // apply stops, whether or not it got to the end.
  const Settings before = _current_settings();
  auto tell = [&] {
    for (std::string_view key : changed_settings(before, _current_settings()))
      contained([&] { emit setting_changed(key); });
  };
  const fs::path cwd = working_folder();

  // Nothing is applied until the log folder is known to be good. A
  // followed folder whose name is not text (the working folder at start)
  // shows garbled and can never be typed: left as shown, it stays, so the
  // other settings can still be saved.
  ResolvedFolder log_dir = resolve_folder_setting(v.log_dir, cwd);
  if (reader && !path_is_text(reader->directory) &&
      QString::fromStdString(v.log_dir).trimmed() ==
          QString::fromStdString(path_to_utf8(reader->directory)).trimmed()) {
    log_dir = {FolderCheck::ok, reader->directory};
  }
  if (log_dir.check == FolderCheck::empty) {
    status_var.set("フォルダを入力してください");
    return;
  }
  if (log_dir.check == FolderCheck::invalid) {
    status_var.set("有効なフォルダではありません");
    return;
  }

  // Two actions on one combination: refused before anything is applied.
  const HotkeySettings hotkeys = read_hotkey_settings({v.overlay_hotkey, v.meter_hotkey, v.reset_hotkey});
  if (!hotkeys.duplicate_text.empty()) {
    status_var.set(hotkeys.duplicate_text);
    return;
  }

  // Opacity.
  alpha_var.set(clamp_overlay_alpha(v.overlay_alpha));
  settings.overlay_alpha = alpha_var.get();
  _store_settings(SettingStep::Opacity);

  // Hotkeys. Text that does not parse gives the default, which is what is stored.
  desktop_panel.set_hotkeys(hotkeys.specs);
  settings.overlay_hotkey = desktop_panel.overlay_hotkey_cfg.label;
  settings.meter_hotkey = desktop_panel.meter_hotkey_cfg.label;
  settings.reset_hotkey = desktop_panel.reset_hotkey_cfg.label;
  _store_settings(SettingStep::Hotkeys);

  // Meter sections, sounds and the plain switches, as the dialog read them
  // (only known keys, the volume within its range).
  settings.meter_visibility = v.meter_visibility;
  settings.tab_sound_enabled = v.tab_sound_enabled;
  settings.sound_volume = v.sound_volume;
  _store_settings(SettingStep::MeterSections);
  _store_settings(SettingStep::Sound);
  for (const SettingDescriptor& d : setting_descriptors())
    if (d.step == SettingStep::Display) d.read(d, Json{{std::string(d.key), d.get(v)}}, settings);
  if (!settings_json(settings, SettingStep::Display).empty()) _store_settings(SettingStep::Display);

  // Registration writes its own summary or failure to the status line.
  auto call = [this](std::string_view op, auto&& f) {
    _trace(op);
    contained(f);
  };
  call("_unregister_global_hotkeys", [&] { _unregister_global_hotkeys(); });
  call("_register_global_hotkeys", [&] { _register_global_hotkeys(); });

  // Overlay and the sub-windows follow the new opacity.
  if (overlay_var.get()) call("_set_click_through", [&] { _set_click_through(true); });
  for (const SubWindow& row : sub_windows())
    if (row.sync_op) call(row.sync_op, [&] { _sync_sub_window_visuals(row); });

  // The game folder. What was applied above stays in force even when this
  // step stops.
  const ResolvedFolder install = resolve_folder_setting(v.zolva_install_dir, cwd);
  if (install.check == FolderCheck::invalid) {
    status_var.set("Zolvaインストールフォルダが無効です");
    tell();
    return;
  }
  std::optional<fs::path>& install_dir = character_detector.zolva_install_dir;
  if (install.check == FolderCheck::ok) {
    install_dir = install.folder;
  } else {
    install_dir.reset();
  }
  // A save that succeeds also writes what the failed ones before it held:
  // the last one tells whether everything is on disk.
  settings.zolva_install_dir = install_dir ? path_to_utf8(*install_dir) : std::string();
  const bool saved = _store_settings(SettingStep::InstallFolder);

  // The log folder, last of what is stored.
  if (!reader || !same_folder(log_dir.folder, reader->directory)) {
    _set_log_dir(log_dir.folder, true);
    if (!saved) status_var.set(_save_failed_text());
  } else {
    status_var.set(saved ? std::string("設定を保存しました") : _save_failed_text());
  }

  if (QWidget* meter = meter_panel.meter_win)
    call("_build_meter_window_contents", [&] { _build_meter_window_contents(meter); });
  settings.log_dir = reader ? path_to_utf8(reader->directory) : settings.log_dir;
  tell();

  // A hotkey text that could not be read: said last, and the dialog stays
  // open on what was stored, so that the player sees it.
  if (!hotkeys.fallback_text.empty()) {
    status_var.set(hotkeys.fallback_text);
    for (std::size_t i = 0; i < dlg->hotkey_edits.size(); ++i)
      dlg->hotkey_edits[i]->setText(QString::fromStdString(hotkeys.specs[i].label));
    return;
  }
  // Not on disk: the dialog stays open with the message, as for the other
  // refusals, so that the player can try again.
  if (!saved) return;

  _close_settings();
}

void App::_close_settings() {
  // The dialog's fields go with its widgets.
  _close_sub_window(sub_window_titled("設定"));
}

void App::_browse_log_dir() { _browse_settings_folder("ログフォルダを選択", false); }

void App::_browse_zolva_dir() { _browse_settings_folder("Zolvaインストールフォルダを選択", true); }

void App::_browse_settings_folder(const std::string& title, bool install_folder) {
  SettingsDialog* dlg = _settings_dialog();
  if (!dlg) return;
  QLineEdit* field = install_folder ? dlg->zolva_dir_edit : dlg->log_dir_edit;
  std::string start(trim(field->text().toStdString()));
  if (start.empty()) start = QDir::currentPath().toStdString();
  std::optional<std::string> chosen;
  if (folder_picker) {
    chosen = folder_picker(title, start);
  } else {
    QFileDialog picker(dlg, QString::fromStdString(title), QString::fromStdString(start));
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    const QString dir = run_prompt(picker) == QDialog::Accepted ? picker.selectedFiles().value(0) : QString();
    if (!dir.isEmpty()) chosen = dir.toStdString();
  }
  // The picker may have outlived the dialog (the program closing meanwhile).
  if (chosen && !chosen->empty() && _settings_dialog() == dlg)
    field->setText(QString::fromStdString(*chosen));
}

}  // namespace zolva
