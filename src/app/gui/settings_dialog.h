#pragma once
// The settings dialog "設定": every setting not edited in place, held in the
// dialog's own widgets until the application applies them. It shows values
// and forwards its buttons; validation and storing belong to the application.
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "meter/meter_visibility.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace zolva {

class StatusLabel;

// What the dialog edits, as typed or ticked.
struct SettingsValues {
  std::string log_dir;
  std::string zolva_dir;
  double alpha = 0.82;
  std::string overlay_hotkey, meter_hotkey, reset_hotkey;
  MeterVisibility meter_visibility;
  double sound_volume = 0.1;
  std::map<std::string, bool> tab_sound;  // colour key -> on
};

struct SettingsDialogModel {
  SettingsValues initial;
  // Sounding colour keys in display order, each with its tab's current label.
  std::vector<std::pair<std::string, std::string>> sound_colours;

  std::function<void()> browse_log_dir;
  std::function<void()> browse_zolva_dir;
  std::function<void()> apply;
  std::function<void()> cancel;  // also the window's close button
};

class SettingsDialog : public QWidget {
  Q_OBJECT
 public:
  static constexpr int LEAST_WIDTH = 980;
  static constexpr int LEAST_HEIGHT = 760;
  // The sliders run over whole steps; a step is a thousandth.
  static constexpr int SLIDER_STEPS = 1000;

  explicit SettingsDialog(const SettingsDialogModel& model, QWidget* parent = nullptr);

  SettingsValues values() const;

  QLineEdit* log_dir_edit = nullptr;
  QPushButton* browse_log_dir_button = nullptr;
  QLineEdit* zolva_dir_edit = nullptr;
  QPushButton* browse_zolva_dir_button = nullptr;
  QSlider* alpha_slider = nullptr;
  QLabel* alpha_label = nullptr;
  std::array<QLineEdit*, 3> hotkey_edits{};  // overlay, meter start/stop, meter reset
  std::map<std::string, QCheckBox*, std::less<>> meter_checks;
  QSlider* volume_slider = nullptr;
  QLabel* volume_label = nullptr;
  std::map<std::string, QCheckBox*> sound_checks;
  StatusLabel* status_label = nullptr;  // the outcome of "保存して適用" shows here too
  QPushButton* save_button = nullptr;
  QPushButton* cancel_button = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void()> cancel_;
};

}  // namespace zolva
