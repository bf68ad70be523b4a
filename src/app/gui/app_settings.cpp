// The settings dialog: opened, applied in a fixed order, closed. The dialog
// class holds the edits; validation and storing happen here.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <system_error>

#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/gui/settings_dialog.h"
#include "app/gui/sub_windows.h"
#include "app/hotkey_settings.h"
#include "app/path_text.h"
#include "app/settings_rules.h"
#include "app/tab_order.h"
#include "core/gui/bindings.h"
#include "core/gui/contained.h"
#include "core/unicode.h"
#include "desktop/gui/window_visuals.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

fs::path working_folder() {
  std::error_code ec;
  return fs::current_path(ec);
}

}  // namespace

SettingsDialog* App::_settings_dialog() const { return qobject_cast<SettingsDialog*>(settings_win.data()); }

QWidget* create_settings_dialog(App& a) {
  SettingsDialogModel model;
  model.initial.log_dir = a.reader ? path_to_utf8(a.reader->directory) : std::string();
  model.initial.zolva_dir = a.zolva_install_dir ? path_to_utf8(*a.zolva_install_dir) : std::string();
  model.initial.alpha = a.alpha_var.get();
  model.initial.overlay_hotkey = a.overlay_hotkey_cfg.label;
  model.initial.meter_hotkey = a.meter_hotkey_cfg.label;
  model.initial.reset_hotkey = a.reset_hotkey_cfg.label;
  for (const auto& [key, label] : METER_VISIBILITY_LABELS)
    model.initial.meter_visibility[std::string(key)] = a._meter_visible(key);
  model.initial.sound_volume = a.sound_volume;
  model.initial.tab_sound = a.tab_sound_enabled;
  for (const auto& [key, label] : default_tab_labels())
    if (key != ALL_TAB_KEY) model.sound_colours.emplace_back(key, a.tab_labels.label_for(key));
  model.browse_log_dir = [&a] { a._browse_log_dir(); };
  model.browse_zolva_dir = [&a] { a._browse_zolva_dir(); };
  model.apply = [&a] { a._apply_settings(); };
  model.cancel = [&a] { a._close_settings(); };

  auto* dlg = new SettingsDialog(model);
  bind_status_label(dlg->status_label, a.status_var);
  return dlg;
}

void App::_open_settings() { _open_sub_window(sub_window_of(&App::settings_win)); }

void App::_apply_settings() {
  SettingsDialog* dlg = _settings_dialog();
  if (!dlg) return;
  const SettingsValues v = dlg->values();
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
  alpha_var.set(clamp_overlay_alpha(v.alpha));
  _persist_config(Json{{std::string(cfgkey::OVERLAY_ALPHA), alpha_var.get()}});

  // Hotkeys. Text that does not parse gives the default, which is what is stored.
  overlay_hotkey_cfg = hotkeys.specs[0];
  meter_hotkey_cfg = hotkeys.specs[1];
  reset_hotkey_cfg = hotkeys.specs[2];
  _persist_config(Json{{std::string(cfgkey::OVERLAY_HOTKEY), overlay_hotkey_cfg.label},
                       {std::string(cfgkey::METER_HOTKEY), meter_hotkey_cfg.label},
                       {std::string(cfgkey::RESET_HOTKEY), reset_hotkey_cfg.label}});

  // Meter sections and tab sounds: only the known keys are taken over.
  for (auto& [key, on] : meter_visibility) {
    const auto it = v.meter_visibility.find(key);
    if (it != v.meter_visibility.end()) on = it->second;
  }
  for (auto& [key, on] : tab_sound_enabled) {
    const auto it = v.tab_sound.find(key);
    if (it != v.tab_sound.end()) on = it->second;
  }
  sound_volume = std::clamp(v.sound_volume, 0.0, 1.0);

  _persist_config(Json{{std::string(cfgkey::METER_VISIBILITY), meter_visibility_json(meter_visibility)}});
  Json sounds = Json::object();
  for (const auto& [key, on] : tab_sound_enabled) sounds[key] = on;
  _persist_config(Json{{std::string(cfgkey::TAB_SOUND_ENABLED), sounds},
                       {std::string(cfgkey::SOUND_VOLUME), sound_volume}});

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
  const ResolvedFolder install = resolve_folder_setting(v.zolva_dir, cwd);
  if (install.check == FolderCheck::invalid) {
    status_var.set("Zolvaインストールフォルダが無効です");
    return;
  }
  if (install.check == FolderCheck::ok) {
    zolva_install_dir = install.folder;
  } else {
    zolva_install_dir.reset();
  }
  // A save that succeeds also writes what the failed ones before it held:
  // the last one tells whether everything is on disk.
  const bool saved =
      _persist_config(Json{{std::string(cfgkey::ZOLVA_INSTALL_DIR),
                            zolva_install_dir ? path_to_utf8(*zolva_install_dir) : std::string()}});

  // The log folder, last of what is stored.
  if (!reader || !same_folder(log_dir.folder, reader->directory)) {
    _set_log_dir(log_dir.folder, true);
  } else {
    status_var.set(saved ? std::string("設定を保存しました") : std::string(SAVE_FAILED_TEXT));
  }

  if (meter_win) call("_build_meter_window_contents", [&] { _build_meter_window_contents(meter_win); });

  // A hotkey text that could not be read: said last, and the dialog stays
  // open on what was stored, so that the player sees it.
  if (!hotkeys.fallback_text.empty()) {
    status_var.set(hotkeys.fallback_text);
    for (std::size_t i = 0; i < dlg->hotkey_edits.size(); ++i)
      dlg->hotkey_edits[i]->setText(QString::fromStdString(hotkeys.specs[i].label));
    return;
  }

  _close_settings();
}

void App::_close_settings() {
  // The dialog's fields go with its widgets.
  _close_sub_window(sub_window_of(&App::settings_win));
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
