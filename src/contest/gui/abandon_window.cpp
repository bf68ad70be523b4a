/*
 * Builds the abandon window and keeps its texts current. The constructor lays out the switches,
 * four labels, the detection pane and the buttons, and ties the labels to the window's bound
 * values; they stay blank until show_texts() sets those values. The pane is not bound: it is
 * filled directly, so that its scroll position can be preserved. Button outcomes take a separate
 * path through outcome_var, which show_texts() leaves untouched.
 */
#include "contest/gui/abandon_window.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/gui/bindings.h"
#include "core/gui/status_label.h"

namespace zolva {

namespace {

QPushButton* button(const char* text, const std::function<void()>& action, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  // Reachable with Tab, but a mouse click does not pull the focus away from where it was.
  b->setFocusPolicy(Qt::TabFocus);
  // The action is copied into the handler, and the button as context ends the connection with it.
  // An empty action makes the click do nothing.
  QObject::connect(b, &QPushButton::clicked, b, [action] {
    if (action) action();
  });
  return b;
}

QLabel* bound_label(BoundValue<std::string>& value, QWidget* parent) {
  auto* l = new QLabel(parent);
  bind_label(l, value);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

// Rewrites the detection pane. A reader at the end keeps following it; one
// scrolled up keeps the lines they were looking at (a kept fraction of the
// range would slide the view on every new detection).
void fill_logs_pane(QPlainTextEdit& pane, const std::string& text) {
  const QString fresh = QString::fromStdString(text);
  // Unchanged (most ticks): leave the view and any selection alone.
  if (pane.toPlainText() == fresh) return;
  QScrollBar* v = pane.verticalScrollBar();
  QScrollBar* h = pane.horizontalScrollBar();
  const double whole = static_cast<double>(v->maximum()) + v->pageStep();
  // The last visible line as a share of the whole. With maximum 90 and page step 10, value 90
  // gives 1.0 and follows, while 89 gives 0.99 and stays. The first test avoids dividing by zero
  // in a pane with no range yet.
  const bool follow = whole <= 0 || (v->value() + v->pageStep()) / whole >= 0.999;
  // Both positions must be read before setPlainText, which resets the view.
  const int top = v->value();
  const int left = h->value();
  pane.setPlainText(fresh);
  // The maximum is read again here because the new text has changed the range. If the text got
  // shorter, setValue clamps the old position to the new end.
  v->setValue(follow ? v->maximum() : top);
  h->setValue(left);
}

}  // namespace

AbandonWindow::AbandonWindow(const AbandonWindowModel& m) : QWidget(nullptr) {
  // Wraps an action so that its outcome is told in this window's own line. The reference captures
  // are sound because the lambda is called only inside this constructor.
  auto here = [&](const std::function<void()>& action) {
    return m.status_lines.in_window(outcome_var, action);
  };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(0);

  auto* switches = new QHBoxLayout;
  switches->setSpacing(0);
  switches->addStretch(1);
  const OverlayChecks checks = make_overlay_checks(this, m.switches, &outcome_var);
  topmost_check = checks.topmost;
  overlay_check = checks.overlay;
  switches->addSpacing(8);
  switches->addWidget(overlay_check);
  switches->addSpacing(8);
  switches->addWidget(topmost_check);
  column->addLayout(switches);

  status_label = bound_label(abandon_status_var, this);
  observed_label = bound_label(abandon_observed_var, this);
  candidates_label = bound_label(abandon_candidates_var, this);
  confirmed_label = bound_label(abandon_confirmed_var, this);
  // The detection lines carry chat text of any length: never widen the window.
  for (QLabel* l : {observed_label, candidates_label, confirmed_label})
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  column->addWidget(status_label);
  for (QLabel* l : {observed_label, candidates_label, confirmed_label}) {
    column->addSpacing(8);
    column->addWidget(l);
  }

  column->addSpacing(8);
  auto* caption = new QLabel(QStringLiteral("検知ログ一覧"), this);
  caption->setTextFormat(Qt::PlainText);
  column->addWidget(caption);
  column->addSpacing(4);

  abandon_logs_text = new QPlainTextEdit(this);
  abandon_logs_text->setReadOnly(true);
  // One detection stays on one row however long it is; the sideways position is restored on each
  // rewrite.
  abandon_logs_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  abandon_logs_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Room for about four lines of text at the pane's own font; the stretch factor below gives it
  // the spare height.
  abandon_logs_text->setMinimumHeight(QFontMetrics(abandon_logs_text->font()).lineSpacing() * 4);
  column->addWidget(abandon_logs_text, 1);

  column->addSpacing(14);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(0);
  reload_button = button("パターン定義再読込", here(m.reload_patterns), this);
  analyze_button = button("ログファイル解析", here(m.analyze_log_file), this);
  reset_button = button("本日分リセット", here(m.reset_today), this);
  actions->addWidget(reload_button);
  actions->addSpacing(8);
  actions->addWidget(analyze_button);
  actions->addSpacing(8);
  actions->addWidget(reset_button);
  actions->addSpacing(14);
  action_status_label = new StatusLabel(this);
  bind_status_label(action_status_label, outcome_var);
  actions->addWidget(action_status_label, 1);
  column->addLayout(actions);
}

void AbandonWindow::show_texts(const AbandonWindowTexts& t) {
  abandon_status_var.set(t.status);
  abandon_observed_var.set(t.observed);
  abandon_candidates_var.set(t.candidates);
  abandon_confirmed_var.set(t.confirmed);
  fill_logs_pane(*abandon_logs_text, t.logs);
}

}  // namespace zolva
