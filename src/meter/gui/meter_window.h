#pragma once
// The meter window: the session meter's figures and the magic-eye countdown
// in sections the user can switch off, the meter's buttons and the two
// overlay switches. The figures belong to the application; the window's
// labels only bind to them, so closing it loses nothing.
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "app/gui/bound_value.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace zolva {

struct MeterWindowModel {
  BoundValue<std::string>& exp_total_var;
  BoundValue<std::string>& exp_h_var;
  BoundValue<std::string>& holy_h_var;
  BoundValue<std::string>& rune_total_var;
  BoundValue<std::string>& rune_h_var;
  BoundValue<std::string>& kill_total_var;
  BoundValue<std::string>& kill_h_var;
  BoundValue<std::string>& fragment_total_var;
  BoundValue<std::string>& elso_total_var;
  BoundValue<std::string>& elso_h_var;
  BoundValue<std::string>& rubicona_powder_total_var;
  BoundValue<std::string>& rubicona_powder_h_var;
  BoundValue<std::string>& rubicona_crystal_total_var;
  BoundValue<std::string>& rubicona_crystal_h_var;
  BoundValue<std::string>& elapsed_var;
  BoundValue<std::string>& magic_eye_var;
  BoundValue<std::string>& meter_btn_var;
  BoundValue<std::string>& meter_state_var;
  BoundValue<std::string>& meter_fragment_breakdown_var;
  BoundValue<std::string>& meter_elso_breakdown_var;
  BoundValue<bool>& topmost_var;
  BoundValue<bool>& overlay_var;

  // The section switch of a key of METER_VISIBILITY_LABELS, read at each build.
  std::function<bool(std::string_view)> visible;
  // The exact value of a total figure by its name, for copying; "" for others.
  std::function<std::string(std::string_view)> exact_total;
  std::function<void()> toggle_meter;
  std::function<void()> reset_meter;
  std::function<void()> apply_topmost;
  std::function<void()> toggle_overlay;
};

class MeterWindow : public QWidget {
 public:
  // Built empty: build_contents() lays it out.
  explicit MeterWindow(MeterWindowModel model);

  // Drops every widget inside and lays the window out anew from the current
  // switches. Each figure label is named after its value ("exp_total_var").
  void build_contents();

  // The recorded holy-water conversions ("(まだありません)" when none); the
  // card exists only while its switch is on.
  void set_holy_water_log(const std::string& text);

  QPushButton* meter_button = nullptr;
  QPushButton* reset_button = nullptr;
  QCheckBox* topmost_check = nullptr;
  QCheckBox* overlay_check = nullptr;
  QLabel* holy_water_log_label = nullptr;

 private:
  MeterWindowModel model_;
  QWidget* content_ = nullptr;
};

}  // namespace zolva
