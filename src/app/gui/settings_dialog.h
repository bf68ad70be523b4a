#pragma once
// The settings dialog "設定": every setting not edited in place, held in the
// dialog's own widgets until the application applies them. Each row of the
// settings table gets the control it names, placed by its step; the dialog
// shows values and forwards its buttons, validation and storing belong to
// the application.
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "core/gui/bound_value.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace zolva {

class StatusLabel;

struct SettingsDialogModel {
  Settings initial;
  // The settings shown, each by the control its row names.
  std::span<const SettingDescriptor> table = setting_descriptors();
  // A Switches row's boxes in display order, each (key, label); the keys
  // that this lacks are not shown.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>> switch_labels;

  std::function<void(std::string_view key)> browse;  // a Folder row's "参照..."
  std::function<void()> apply;
  std::function<void()> cancel;  // also the window's close button
};

class SettingsDialog : public QWidget {
  Q_OBJECT
 public:
  // Where the screen has room: opening at it, it shows every setting
  // unscrolled; a smaller screen caps it.
  static constexpr int LEAST_WIDTH = 980;
  static constexpr int LEAST_HEIGHT = 760;
  // The sliders run over whole steps; a step is a thousandth.
  static constexpr int SLIDER_STEPS = 1000;

  explicit SettingsDialog(const SettingsDialogModel& model, QWidget* parent = nullptr);

  // The initial settings with every control's value read as its row reads
  // a stored one.
  Settings values() const;

  // Each row's control by key.
  std::map<std::string, QLineEdit*, std::less<>> text_edits;        // Folder, Hotkey
  std::map<std::string, QPushButton*, std::less<>> browse_buttons;  // Folder
  std::map<std::string, QSlider*, std::less<>> sliders;
  std::map<std::string, QLabel*, std::less<>> slider_labels;
  std::map<std::string, std::map<std::string, QCheckBox*>, std::less<>> switches;
  std::map<std::string, QCheckBox*, std::less<>> checks;

  // The rows of the standard settings, by name.
  QLineEdit* log_dir_edit = nullptr;
  QPushButton* browse_log_dir_button = nullptr;
  QLineEdit* zolva_dir_edit = nullptr;
  QPushButton* browse_zolva_dir_button = nullptr;
  QSlider* alpha_slider = nullptr;
  QLabel* alpha_label = nullptr;
  std::array<QLineEdit*, 3> hotkey_edits{};  // overlay, meter start/stop, meter reset
  std::map<std::string, QCheckBox*> meter_checks;
  QSlider* volume_slider = nullptr;
  QLabel* volume_label = nullptr;
  std::map<std::string, QCheckBox*> sound_checks;
  // The outcome of "保存して適用", shown on the dialog's own line.
  BoundValue<std::string> outcome_var{""};
  StatusLabel* status_label = nullptr;
  QPushButton* save_button = nullptr;
  QPushButton* cancel_button = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Settings initial_;
  std::span<const SettingDescriptor> table_;
  std::function<void()> cancel_;
};

}  // namespace zolva
