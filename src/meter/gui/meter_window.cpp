#include "meter/gui/meter_window.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/gui/bindings.h"
#include "meter/history_view.h"
#include "meter/meter_visibility.h"

namespace zolva {

namespace {

// Digits of equal width, so a figure that grows does not jitter while the
// eye rests on it; the first family present wins, Japanese falls back. At
// the captions' size: a figure with Japanese in it ("聖水/時 2.50") would
// otherwise draw that Japanese larger than every caption and make its row
// taller than the others.
QFont figure_font(const QFont& base) {
  QFont f = base;
  f.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Cascadia Mono"),
                 QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                 QStringLiteral("Menlo")});
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  f.setWeight(QFont::DemiBold);
  return f;
}

// The height of a line in either font with Latin, kana and kanji in it: a
// font that lacks some of them draws those from fallback fonts (one per
// script) whose lines may be taller, so rows would otherwise differ.
int mixed_line_height(const QFont& caption, const QFont& figure) {
  double tallest = 0;
  for (const QFont& font : {caption, figure}) {
    QTextLayout layout(QStringLiteral("0.00 ELSO ルーン 聖水/時 経験値"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) tallest = std::max(tallest, line.height());
  }
  return static_cast<int>(std::ceil(tallest));
}

// Rows of a caption on the left and its figure, right-aligned, on the right.
class FigureRows {
 public:
  using ExactText = std::function<std::string(std::string_view)>;
  FigureRows(QGroupBox* box, int margin, ExactText exact)
      : grid_(new QGridLayout(box)), box_(box), exact_(std::move(exact)) {
    grid_->setContentsMargins(margin, margin, margin, margin);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(6);
    grid_->setColumnStretch(1, 1);
  }
  QLabel* add(std::string_view caption, std::string_view name) {
    auto* c = new QLabel(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), box_);
    c->setTextFormat(Qt::PlainText);
    auto* v = new QLabel(box_);
    v->setTextFormat(Qt::PlainText);
    v->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setFont(figure_font(v->font()));
    if (line_height_ == 0) line_height_ = mixed_line_height(c->font(), v->font());
    figures_.push_back(v);
    captions_.push_back(c);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long total shows bounded; its every digit is still one copy away.
    auto* copy = new QAction(QStringLiteral("値をコピー"), v);
    QObject::connect(copy, &QAction::triggered, v, [v, exact = exact_, figure = std::string(name)] {
      const std::string full = exact ? exact(figure) : std::string();
      QGuiApplication::clipboard()->setText(full.empty() ? v->text() : QString::fromStdString(full));
    });
    v->addAction(copy);
    v->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->addWidget(c, row_, 0);
    grid_->addWidget(v, row_, 1);
    ++row_;
    return v;
  }
  // Every row as tall as the tallest line a caption or a figure may need;
  // rows stay at the top when the frame is taller than they need.
  void finish() {
    int tallest = line_height_;
    for (const QLabel* c : captions_) tallest = std::max(tallest, c->sizeHint().height());
    for (QLabel* v : figures_) v->setMinimumHeight(tallest);
    grid_->setRowStretch(row_, 1);
  }

 private:
  QGridLayout* grid_;
  QGroupBox* box_;
  ExactText exact_;
  int row_ = 0;
  int line_height_ = 0;
  std::vector<QLabel*> captions_, figures_;
};

// A titled card whose plain text scrolls when it outgrows the card.
QLabel* text_card(QGroupBox* card, int margin) {
  auto* lay = new QVBoxLayout(card);
  lay->setContentsMargins(margin, margin, margin, margin);
  auto* scroll = new QScrollArea(card);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* text = new QLabel(scroll);
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->setFont(figure_font(text->font()));
  scroll->setWidget(text);
  scroll->viewport()->setAutoFillBackground(false);
  lay->addWidget(scroll);
  return text;
}

QPushButton* button(const QString& text, const std::function<void()>& action, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setFocusPolicy(Qt::TabFocus);
  QObject::connect(b, &QPushButton::clicked, b, [action] {
    if (action) action();
  });
  return b;
}

}  // namespace

MeterWindow::MeterWindow(MeterWindowModel model) : QWidget(nullptr), model_(std::move(model)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
}

void MeterWindow::build_contents() {
  if (content_) {
    // Possibly called from a click inside: the old widgets go once control returns.
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  meter_button = reset_button = history_button = nullptr;
  chart = nullptr;
  topmost_check = overlay_check = nullptr;
  labels_.fill(nullptr);

  const MeterWindowModel& m = model_;
  auto on = [&](std::string_view key) { return key.empty() || !m.visible || m.visible(key); };
  auto rows_of = [&](FigurePlace place, auto&& add) {
    for (std::size_t i = 0; i < METER_FIGURES.size(); ++i) {
      const MeterFigure& f = METER_FIGURES[i];
      if (f.place == place && on(f.section)) labels_[i] = add(f);
    }
  };

  content_ = new QFrame(this);
  layout()->addWidget(content_);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(12);

  // Top row: the basic figures beside the additional ones.
  auto* top = new QGridLayout;
  top->setHorizontalSpacing(8);
  top->setColumnStretch(0, 1);
  top->setColumnStretch(1, 1);
  if (on("basic_exp")) {
    auto* basic = new QGroupBox(QStringLiteral("基本計測"), content_);
    FigureRows rows(basic, 10, m.exact_total);
    rows_of(FigurePlace::Basic, [&](const MeterFigure& f) { return rows.add(f.caption, f.name); });
    rows.finish();
    top->addWidget(basic, 0, 0);
  }
  auto* extra = new QGroupBox(QStringLiteral("追加計測"), content_);
  FigureRows extra_rows(extra, 10, m.exact_total);
  rows_of(FigurePlace::Extra, [&](const MeterFigure& f) { return extra_rows.add(f.caption, f.name); });
  extra_rows.finish();
  top->addWidget(extra, 0, 1);  // stays on the right, empty if need be
  column->addLayout(top);

  // Middle row, taking the extra height: the breakdown cards.
  QGroupBox* breakdown = nullptr;
  QGridLayout* cards = nullptr;
  int col = 0;
  rows_of(FigurePlace::Card, [&](const MeterFigure& f) {
    if (!breakdown) {
      breakdown = new QGroupBox(QStringLiteral("内訳"), content_);
      cards = new QGridLayout(breakdown);
      cards->setContentsMargins(8, 8, 8, 8);
      cards->setHorizontalSpacing(6);
    }
    auto* card = new QGroupBox(QString::fromUtf8(f.caption.data(), static_cast<qsizetype>(f.caption.size())),
                               breakdown);
    QLabel* text = text_card(card, 8);
    text->setObjectName(QString::fromLatin1(f.name.data(), static_cast<qsizetype>(f.name.size())));
    cards->addWidget(card, 0, col);
    cards->setColumnStretch(col, 1);
    ++col;
    return text;
  });
  // Beside the cards, the running session's last hour: stacked under them it
  // would not fit the window at its default size.
  auto* middle = new QHBoxLayout;
  middle->setSpacing(8);
  if (breakdown) middle->addWidget(breakdown, 3);
  if (on(METER_CHART_SECTION)) {
    chart = new SessionChart(ChartColors{}, content_);
    chart->setObjectName(
        QString::fromLatin1(METER_CHART_SECTION.data(), static_cast<qsizetype>(METER_CHART_SECTION.size())));
    chart->set_caption(QString::fromUtf8(RECENT_CHART_CAPTION));
    chart->set_empty_text(QString::fromUtf8(CHART_EMPTY_TEXT));
    chart->set_series(chart_series_);
    chart->set_marks(minutes_back_marks(chart_series_.values.size()));
    chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    middle->addWidget(chart, 2);
  }
  if (middle->count() > 0)
    column->addLayout(middle, 1);
  else
    column->addStretch(1);

  // Control row.
  auto* controls = new QHBoxLayout;
  controls->setSpacing(0);
  meter_button = button(QString(), m.toggle_meter, content_);
  reset_button = button(QStringLiteral("計測リセット"), m.reset_meter, content_);
  history_button = button(QString::fromUtf8(HISTORY_WINDOW_TITLE), m.open_history, content_);
  auto* state = new QLabel(content_);
  state->setTextFormat(Qt::PlainText);
  state->setObjectName(QStringLiteral("meter_state_var"));
  labels_[meter_figure_index("meter_state_var")] = state;
  controls->addWidget(meter_button);
  controls->addSpacing(8);
  controls->addWidget(reset_button);
  controls->addSpacing(8);
  controls->addWidget(history_button);
  controls->addSpacing(12);
  controls->addWidget(state);
  controls->addStretch(1);
  column->addLayout(controls);

  // Switch row: the same switches as the main window's.
  auto* switches = new QHBoxLayout;
  switches->setSpacing(0);
  const OverlayChecks checks = make_overlay_checks(content_, m.switches);
  topmost_check = checks.topmost;
  overlay_check = checks.overlay;
  switches->addWidget(topmost_check);
  switches->addSpacing(8);
  switches->addWidget(overlay_check);
  switches->addStretch(1);
  column->addLayout(switches);

  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i) show_figure(i);

  // A window not yet shown shows its children with itself.
  if (isVisible()) content_->show();
}

void MeterWindow::show_figure(std::size_t i) {
  const QString text = QString::fromStdString(shown_.texts[i]);
  if (METER_FIGURES[i].kind == FigureKind::Button) {
    if (meter_button) meter_button->setText(text);
  } else if (labels_[i]) {
    labels_[i]->setText(text);
  }
}

void MeterWindow::show_figures(const MeterFigures& figures) {
  // Only a changed text reaches its widget, so an idle tick repaints nothing.
  for (std::size_t i = 0; i < METER_FIGURES.size(); ++i) {
    if (shown_.texts[i] == figures.texts[i]) continue;
    shown_.texts[i] = figures.texts[i];
    show_figure(i);
  }
}

void MeterWindow::show_chart(ChartSeries series) {
  if (series == chart_series_) return;  // an idle tick repaints nothing
  chart_series_ = std::move(series);
  if (!chart) return;
  chart->set_series(chart_series_);
  chart->set_marks(minutes_back_marks(chart_series_.values.size()));
}

}  // namespace zolva
