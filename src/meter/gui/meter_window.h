#pragma once
// The meter window: the session meter's figures and the magic-eye countdown
// in sections the user can switch off, the meter's buttons and the two
// overlay switches. The figures belong to the application, which hands them
// over on each refresh (show_figures), so closing the window loses nothing.
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gui/bindings.h"
#include "core/gui/bound_value.h"
#include "meter/gui/session_chart.h"
#include "meter/meter_figures.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace zolva {

struct MeterWindowModel {
  OverlaySwitches switches;

  // The section switch of a key of METER_VISIBILITY_LABELS, read at each build.
  std::function<bool(std::string_view)> visible;
  // The exact value of a total figure by its name, for copying; "" for others.
  std::function<std::string(std::string_view)> exact_total;
  std::function<void()> toggle_meter;
  std::function<void()> reset_meter;
  std::function<void()> open_history;
};

class MeterWindow : public QWidget {
 public:
  // Built empty: build_contents() lays it out.
  explicit MeterWindow(MeterWindowModel model);

  // Drops every widget inside and lays the window out anew from the current
  // switches and the figures last shown. Each figure label is named after its
  // figure ("exp_total_var").
  void build_contents();

  // Rewrites the figures that changed; those switched off are kept for the
  // next build.
  void show_figures(const MeterFigures& figures);
  // The running session's experience per hour, minute by minute; kept, like
  // the figures, for the next build while the chart is switched off.
  void show_chart(ChartSeries series);

  QPushButton* meter_button = nullptr;
  QPushButton* reset_button = nullptr;
  QPushButton* history_button = nullptr;
  SessionChart* chart = nullptr;  // null while its switch is off
  QCheckBox* topmost_check = nullptr;
  QCheckBox* overlay_check = nullptr;

 private:
  void show_figure(std::size_t i);

  MeterWindowModel model_;
  QWidget* content_ = nullptr;
  MeterFigures shown_;
  ChartSeries chart_series_;
  // Indexed as METER_FIGURES; null where the figure has no label now.
  std::array<QLabel*, METER_FIGURES.size()> labels_{};
};

}  // namespace zolva
