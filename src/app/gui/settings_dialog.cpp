#include "app/gui/settings_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/settings_rules.h"
#include "core/gui/status_label.h"

namespace zolva {

namespace {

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

SettingsDialog::SettingsDialog(const SettingsDialogModel& m, QWidget* parent)
    : QWidget(parent, Qt::Window), cancel_(m.cancel) {
  setMinimumSize(LEAST_WIDTH, LEAST_HEIGHT);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(0);

  // Basic settings: the two folders.
  auto* basic = frame("基本設定", this);
  auto* bg = frame_grid(basic, 8, 0);
  bg->setColumnStretch(0, 1);
  log_dir_edit = new QLineEdit(qs(m.initial.log_dir), basic);
  browse_log_dir_button = button("参照...", m.browse_log_dir, basic);
  zolva_dir_edit = new QLineEdit(qs(m.initial.zolva_dir), basic);
  browse_zolva_dir_button = button("参照...", m.browse_zolva_dir, basic);
  bg->addWidget(caption("ログフォルダ", basic), 0, 0, 1, 2);
  bg->setRowMinimumHeight(1, 4);
  bg->addWidget(log_dir_edit, 2, 0);
  bg->addWidget(browse_log_dir_button, 2, 1);
  bg->setRowMinimumHeight(3, 12);
  bg->addWidget(caption("Zolvaインストールフォルダ", basic), 4, 0, 1, 2);
  bg->setRowMinimumHeight(5, 4);
  bg->addWidget(zolva_dir_edit, 6, 0);
  bg->addWidget(browse_zolva_dir_button, 6, 1);
  column->addWidget(basic);
  column->addSpacing(12);

  // Display and hotkeys, side by side.
  auto* pair = new QHBoxLayout;
  pair->setSpacing(12);
  auto* display = frame("表示", this);
  auto* dg = frame_grid(display, 8, 4);
  dg->setColumnStretch(0, 1);
  alpha_label = caption("", display);
  alpha_slider = slider(0.1, 1.0, m.initial.alpha, alpha_label, display);
  dg->addWidget(caption("透過度 (オーバーレイ時)", display), 0, 0, 1, 2);
  dg->addWidget(alpha_slider, 1, 0);
  dg->addWidget(alpha_label, 1, 1);
  dg->setRowStretch(2, 1);
  pair->addWidget(display, 1);

  auto* hotkeys = frame("ホットキー", this);
  auto* hg = frame_grid(hotkeys, 8, 4);
  const std::array<const char*, 3> hotkey_captions{"オーバーレイ", "計測開始/停止", "計測リセット"};
  const std::array<const std::string*, 3> hotkey_texts{&m.initial.overlay_hotkey, &m.initial.meter_hotkey,
                                                       &m.initial.reset_hotkey};
  for (int i = 0; i < 3; ++i) {
    hg->setColumnStretch(i, 1);
    hg->addWidget(caption(hotkey_captions[i], hotkeys), 0, i);
    hotkey_edits[i] = new QLineEdit(qs(*hotkey_texts[i]), hotkeys);
    hg->addWidget(hotkey_edits[i], 1, i);
  }
  hg->setRowMinimumHeight(2, 4);
  hg->addWidget(caption("例: Ctrl+Alt+O / Ctrl+Alt+S / Ctrl+Alt+R", hotkeys), 3, 0, 1, 3);
  pair->addWidget(hotkeys, 1);
  column->addLayout(pair);
  column->addSpacing(12);

  // Sections of the meter window, three to a row.
  auto* sections = frame("計測画面の表示", this);
  auto* sg = frame_grid(sections, 12, 4);
  int n = 0;
  for (const auto& [key, label] : METER_VISIBILITY_LABELS) {
    auto* box = new QCheckBox(check_text(std::string(label)), sections);
    box->setChecked(meter_visible(m.initial.meter_visibility, key));
    sg->addWidget(box, n / 3, n % 3);
    meter_checks.emplace(std::string(key), box);
    ++n;
  }
  sg->setColumnStretch(3, 1);
  column->addWidget(sections);
  column->addSpacing(12);

  // Sound: volume, then one switch per colour.
  auto* sound = frame("通知音", this);
  auto* ng = frame_grid(sound, 12, 0);
  for (int i = 0; i < 3; ++i) ng->setColumnStretch(i, 1);
  volume_label = caption("", sound);
  volume_slider = slider(0.0, 1.0, m.initial.sound_volume, volume_label, sound);
  ng->addWidget(caption("音量", sound), 0, 0, 1, 3);
  ng->setRowMinimumHeight(1, 4);
  ng->addWidget(volume_slider, 2, 0, 1, 2);
  ng->addWidget(volume_label, 2, 2);
  n = 0;
  for (const auto& [key, label] : m.sound_colours) {
    auto* box = new QCheckBox(check_text(label), sound);
    const auto it = m.initial.tab_sound.find(key);
    box->setChecked(it != m.initial.tab_sound.end() && it->second);
    const int row = 3 + 2 * (n / 3);
    ng->setRowMinimumHeight(row, 6);
    ng->addWidget(box, row + 1, n % 3);
    sound_checks.emplace(key, box);
    ++n;
  }
  ng->setRowStretch(4 + 2 * ((n + 2) / 3), 1);
  column->addWidget(sound, 1);
  column->addSpacing(14);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  status_label = new StatusLabel(this);
  buttons->addWidget(status_label, 1);
  save_button = button("保存して適用", m.apply, this);
  cancel_button = button("キャンセル", m.cancel, this);
  buttons->addWidget(save_button);
  buttons->addWidget(cancel_button);
  column->addLayout(buttons);

  log_dir_edit->setFocus();
}

SettingsValues SettingsDialog::values() const {
  SettingsValues v;
  v.log_dir = log_dir_edit->text().toStdString();
  v.zolva_dir = zolva_dir_edit->text().toStdString();
  v.alpha = static_cast<double>(alpha_slider->value()) / SLIDER_STEPS;
  v.overlay_hotkey = hotkey_edits[0]->text().toStdString();
  v.meter_hotkey = hotkey_edits[1]->text().toStdString();
  v.reset_hotkey = hotkey_edits[2]->text().toStdString();
  for (const auto& [key, box] : meter_checks) v.meter_visibility[key] = box->isChecked();
  v.sound_volume = static_cast<double>(volume_slider->value()) / SLIDER_STEPS;
  for (const auto& [key, box] : sound_checks) v.tab_sound[key] = box->isChecked();
  return v;
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
  // The application decides: it saves the geometry and destroys the dialog.
  event->ignore();
  if (cancel_) cancel_();
}

}  // namespace zolva
