/*
 * Builds the settings window from a table of setting descriptors and turns its widgets back into a
 * Settings value on demand. The constructor picks rows by control or step, fills their widgets
 * from the initial settings and files them in maps under the row's key. values() walks the same
 * table and finds the widgets by that key, leaving initial_ unchanged. Saving, cancelling and
 * folder picking leave through the model's callbacks, and closing the window takes the cancel path
 * too.
 */
#include "app/gui/settings_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/config_keys.h"
#include "app/settings_rules.h"
#include "core/gui/bindings.h"
#include "core/gui/status_label.h"
#include "core/gui/window_fit.h"

namespace zolva {

namespace {

// The size is passed on because a string_view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QLabel* caption(std::string_view text, QWidget* parent) {
  auto* l = new QLabel(qs(text), parent);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QPushButton* button(const char* text, const std::function<void()>& action, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  QObject::connect(b, &QPushButton::clicked, b, [action] {
    if (action) action();
  });
  return b;
}

QGroupBox* frame(const char* title, QWidget* parent) {
  auto* g = new QGroupBox(QString::fromUtf8(title), parent);
  return g;
}

// Rounds to the nearest step, so 0.8504 becomes 850. Infinity and NaN become 0 first, as lround
// has no usable result for them.
int to_steps(double value) {
  if (!std::isfinite(value)) value = 0.0;
  return static_cast<int>(std::lround(value * SettingsDialog::SLIDER_STEPS));
}

QSlider* slider(double lo, double hi, double value, QLabel* label, QWidget* parent) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setRange(to_steps(lo), to_steps(hi));
  auto show = [label](int steps) {
    label->setText(qs(percent_label(static_cast<double>(steps) / SettingsDialog::SLIDER_STEPS)));
  };
  QObject::connect(s, &QSlider::valueChanged, label, show);
  s->setValue(std::clamp(to_steps(value), s->minimum(), s->maximum()));
  // setValue() emits nothing when the value doesn't change. With a range of 200 to 1000,
  // setRange() has already moved the slider to 200, so setting 200 would leave the label blank
  // without this call.
  show(s->value());
  return s;
}

// Tab labels are the user's own text: '&' is a letter, not a shortcut mark.
QString check_text(const std::string& label) { return qs(label).replace(u'&', QStringLiteral("&&")); }

// The grid inside a framed group: the dialog's inner margin and spacing.
QGridLayout* frame_grid(QWidget* group, int horizontal_spacing, int vertical_spacing) {
  auto* g = new QGridLayout(group);
  g->setContentsMargins(10, 10, 10, 10);
  g->setHorizontalSpacing(horizontal_spacing);
  g->setVerticalSpacing(vertical_spacing);
  return g;
}

}  // namespace

// The table is held as a span, so its storage must outlive the dialog. The initial settings and
// the callbacks are copied, and the model itself may go once construction ends.
SettingsDialog::SettingsDialog(const SettingsDialogModel& m, QWidget* parent)
    : QWidget(parent, Qt::Window), initial_(m.initial), table_(m.table), cancel_(m.cancel) {
  setMinimumSize(LEAST_WIDTH, LEAST_HEIGHT);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(10, 10, 10, 10);
  outer->setSpacing(0);
  // The settings scroll on a screen lower than they are; the buttons below
  // them stay in reach.
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  outer->addWidget(scrolling(page, this), 1);

  auto rows_where = [this](auto&& pred) {
    std::vector<const SettingDescriptor*> rows;
    for (const SettingDescriptor& d : table_)
      if (pred(d)) rows.push_back(&d);
    return rows;
  };
  // Filing the field under the row's key is what lets values() read it back, so keys must be
  // unique in the table: emplace() keeps the first entry.
  auto text_field = [&](const SettingDescriptor& d, QWidget* parent) {
    auto* edit = new QLineEdit(qs(d.get(initial_).get<std::string>()), parent);
    text_edits.emplace(std::string(d.key), edit);
    return edit;
  };
  auto slider_row = [&](const SettingDescriptor& d, QWidget* parent) {
    auto* label = caption("", parent);
    const Json v = d.get(initial_);
    // A stored value that isn't a number starts the slider at its low end.
    auto* s = slider(d.low, d.high, v.is_number() ? v.get<double>() : d.low, label, parent);
    sliders.emplace(std::string(d.key), s);
    slider_labels.emplace(std::string(d.key), label);
    return std::pair{s, label};
  };
  // One box per key of the row's labels, three to a row from grid row
  // `first_row`, rows `row_step` apart with a `row_gap`-pixel gap above each.
  auto switch_boxes = [&](const SettingDescriptor& d, QWidget* parent, QGridLayout* grid, int first_row,
                          int row_step, int row_gap) {
    // The entry is made before the labels are looked up, so a row without labels still has an
    // empty map for values() to find.
    auto& boxes = switches[std::string(d.key)];
    const Json on = d.get(initial_);
    const auto labels = m.switch_labels.find(d.key);
    if (labels == m.switch_labels.end()) return 0;
    int n = 0;
    for (const auto& [key, label] : labels->second) {
      auto* box = new QCheckBox(check_text(label), parent);
      const auto it = on.find(key);
      // A key that is missing or holds something other than a boolean shows as unchecked.
      box->setChecked(it != on.end() && it->is_boolean() && it->get<bool>());
      // With first row 4 and step 2, the fifth box (n = 4) lands in row 6, column 1. A gap goes in
      // the row just above, so callers that want one need a first row of at least 1 and a step of
      // at least 2.
      const int row = first_row + row_step * (n / 3);
      if (row_gap) grid->setRowMinimumHeight(row - 1, row_gap);
      grid->addWidget(box, row, n % 3);
      boxes.emplace(key, box);
      ++n;
    }
    return n;
  };

  // Basic settings: the folders, each with its picker.
  auto* basic = frame("基本設定", this);
  auto* bg = frame_grid(basic, 8, 0);
  bg->setColumnStretch(0, 1);
  int row = 0;
  for (const SettingDescriptor* d : rows_where([](auto& d) { return d.control == SettingControl::Folder; })) {
    // Grid rows run caption, 4-pixel gap, field with button. The first folder takes rows 0 to 2;
    // the second has its 12-pixel gap in row 3 and its field in row 6.
    if (row) bg->setRowMinimumHeight(row++, 12);
    bg->addWidget(caption(d->caption, basic), row++, 0, 1, 2);
    bg->setRowMinimumHeight(row++, 4);
    bg->addWidget(text_field(*d, basic), row, 0);
    const std::string key(d->key);
    auto* pick = button(
        "参照...",
        [browse = m.browse, key] {
          if (browse) browse(key);
        },
        basic);
    browse_buttons.emplace(key, pick);
    bg->addWidget(pick, row++, 1);
  }
  column->addWidget(basic);
  column->addSpacing(12);

  // Display and hotkeys, side by side.
  auto* pair = new QHBoxLayout;
  pair->setSpacing(12);
  auto* display = frame("表示", this);
  auto* dg = frame_grid(display, 8, 4);
  dg->setColumnStretch(0, 1);
  row = 0;
  for (const SettingDescriptor* d :
       rows_where([](auto& d) { return d.step == SettingStep::Opacity || d.step == SettingStep::Display; })) {
    if (d->control == SettingControl::Slider) {
      dg->addWidget(caption(d->caption, display), row++, 0, 1, 2);
      auto [s, label] = slider_row(*d, display);
      // The row isn't advanced here, so that the percentage label lands beside the slider.
      dg->addWidget(s, row, 0);
      dg->addWidget(label, row++, 1);
    } else if (d->control == SettingControl::Check) {
      auto* box = new QCheckBox(check_text(std::string(d->caption)), display);
      const Json on = d->get(initial_);
      box->setChecked(on.is_boolean() && on.get<bool>());
      checks.emplace(std::string(d->key), box);
      dg->addWidget(box, row++, 0, 1, 2);
    }
  }
  // The row after the last control takes the spare height and keeps the controls at the top.
  dg->setRowStretch(row, 1);
  pair->addWidget(display, 1);

  auto* hotkeys = frame("ホットキー", this);
  auto* hg = frame_grid(hotkeys, 8, 4);
  int col = 0;
  for (const SettingDescriptor* d : rows_where([](auto& d) { return d.control == SettingControl::Hotkey; })) {
    hg->setColumnStretch(col, 1);
    hg->addWidget(caption(d->caption, hotkeys), 0, col);
    hg->addWidget(text_field(*d, hotkeys), 1, col);
    ++col;
  }
  hg->setRowMinimumHeight(2, 4);
  // The hint spans the hotkey columns, and the max keeps the span at 1 when the table has no
  // hotkey rows.
  hg->addWidget(caption("例: Ctrl+Alt+O / Ctrl+Alt+S / Ctrl+Alt+R", hotkeys), 3, 0, 1, std::max(col, 1));
  pair->addWidget(hotkeys, 1);
  column->addLayout(pair);
  column->addSpacing(12);

  // Sections of the meter window, three to a row.
  for (const SettingDescriptor* d :
       rows_where([](auto& d) { return d.step == SettingStep::MeterSections; })) {
    auto* sections = new QGroupBox(qs(d->caption), this);
    auto* sg = frame_grid(sections, 12, 4);
    switch_boxes(*d, sections, sg, 0, 1, 0);
    // Boxes use columns 0 to 2; the empty fourth column takes the spare width and keeps them
    // together on the left.
    sg->setColumnStretch(3, 1);
    column->addWidget(sections);
    column->addSpacing(12);
  }

  // Sound: volume, then one switch per colour.
  auto* sound = frame("通知音", this);
  auto* ng = frame_grid(sound, 12, 0);
  for (int i = 0; i < 3; ++i) ng->setColumnStretch(i, 1);
  row = 0;
  for (const SettingDescriptor* d : rows_where([](auto& d) { return d.step == SettingStep::Sound; })) {
    if (d->control == SettingControl::Slider) {
      // The volume part has fixed grid rows: caption 0, gap 1, slider 2. The switches start at row
      // 4, with their first gap in row 3.
      ng->addWidget(caption(d->caption, sound), 0, 0, 1, 3);
      ng->setRowMinimumHeight(1, 4);
      auto [s, label] = slider_row(*d, sound);
      ng->addWidget(s, 2, 0, 1, 2);
      ng->addWidget(label, 2, 2);
    } else if (d->control == SettingControl::Switches) {
      const int n = switch_boxes(*d, sound, ng, 4, 2, 6);
      // The division rounds up to whole rows of three: 4 boxes need 2 rows, in grid rows 4 and 6,
      // so the stretch goes to row 8.
      row = std::max(row, 4 + 2 * ((n + 2) / 3));
    }
  }
  ng->setRowStretch(row, 1);
  column->addWidget(sound, 1);
  outer->addSpacing(14);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  status_label = new StatusLabel(this);
  bind_status_label(status_label, outcome_var);
  buttons->addWidget(status_label, 1);
  save_button = button("保存して適用", m.apply, this);
  cancel_button = button("キャンセル", m.cancel, this);
  buttons->addWidget(save_button);
  buttons->addWidget(cancel_button);
  outer->addLayout(buttons);
  // Esc as in any dialog: the same as the close button.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  // The standard rows by name.
  auto found = [](const auto& map, std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
  };
  log_dir_edit = found(text_edits, cfgkey::LOG_DIR);
  zolva_dir_edit = found(text_edits, cfgkey::ZOLVA_INSTALL_DIR);
  browse_log_dir_button = found(browse_buttons, cfgkey::LOG_DIR);
  browse_zolva_dir_button = found(browse_buttons, cfgkey::ZOLVA_INSTALL_DIR);
  hotkey_edits = {found(text_edits, cfgkey::OVERLAY_HOTKEY), found(text_edits, cfgkey::METER_HOTKEY),
                  found(text_edits, cfgkey::RESET_HOTKEY)};
  alpha_slider = found(sliders, cfgkey::OVERLAY_ALPHA);
  volume_slider = found(sliders, cfgkey::SOUND_VOLUME);
  alpha_label = found(slider_labels, cfgkey::OVERLAY_ALPHA);
  volume_label = found(slider_labels, cfgkey::SOUND_VOLUME);
  // The map is copied but the check boxes are shared, so both maps act on the same widgets.
  if (const auto it = switches.find(cfgkey::METER_VISIBILITY); it != switches.end())
    meter_checks = it->second;
  if (const auto it = switches.find(cfgkey::TAB_SOUND_ENABLED); it != switches.end())
    sound_checks = it->second;

  if (log_dir_edit) log_dir_edit->setFocus();
}

// Starts from the initial settings, so those without a table row come through unchanged. at()
// throws for an unknown key, so the constructor must have made a control for each row.
Settings SettingsDialog::values() const {
  Settings v = initial_;
  for (const SettingDescriptor& d : table_) {
    const std::string key(d.key);
    Json stored;
    switch (d.control) {
      case SettingControl::Folder:
      case SettingControl::Hotkey:
        stored = text_edits.at(key)->text().toStdString();
        break;
      case SettingControl::Slider:
        // The inverse of to_steps(): 850 gives 0.85. The cast prevents an integer division, which
        // would give 0.
        stored = static_cast<double>(sliders.at(key)->value()) / SLIDER_STEPS;
        break;
      case SettingControl::Switches:
        // Starting from the stored object keeps keys that have no box. With a and b stored and a
        // box for a alone, b keeps its value.
        stored = d.get(initial_);
        if (!stored.is_object()) stored = Json::object();
        for (const auto& [k, box] : switches.at(key)) stored[k] = box->isChecked();
        break;
      case SettingControl::Check:
        stored = checks.at(key)->isChecked();
        break;
    }
    // The braces build an object with one member, the row's key, which is handed to the row's own
    // reader to put into v.
    d.read(d, Json{{key, std::move(stored)}}, v);
  }
  return v;
}

// Esc and the window's close button both arrive here. Without a cancel callback the window just
// stays open. The callback runs last because the dialog may not outlive it.
void SettingsDialog::closeEvent(QCloseEvent* event) {
  // The application decides: it saves the geometry and destroys the dialog.
  event->ignore();
  if (cancel_) cancel_();
}

}  // namespace zolva
