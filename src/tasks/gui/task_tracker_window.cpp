/*
 * Builds a window with one tab per task section and redraws a tab when its content changes. The
 * constructor lays out the widgets once; after that refresh() splits the rows by section, compares
 * signatures and calls draw() for the tabs that differ. draw() fills the labels and the line list
 * and puts the scroll bar back at the same relative place. Wheel events over the body and the gaps
 * between lines are led to scroll_by_wheel of that tab's canvas, through the event filter and the
 * on_gap_wheel callback.
 */
#include "tasks/gui/task_tracker_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "tasks/gui/task_tracker_lines.h"

namespace zolva {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The tracker keeps its own colours over the program's theme.
QString tracker_style_sheet() {
  // The multi-argument arg() fills all six markers in one pass, %1 wherever it occurs. The #
  // selectors match the object names given in this file, so a name changed in one place has to
  // change in the other.
  return QStringLiteral(R"css(
#taskTracker, #trackerFrame, #trackerTab, #trackerBody { background-color: %1; border: 0; }
#taskTracker QTabWidget::pane { border: 0; background-color: %1; }
#taskTracker QTabBar { background-color: %1; }
QScrollArea#trackerCanvas { background-color: %1; border: 0; }
QScrollArea#trackerCanvas > QWidget#qt_scrollarea_viewport { background-color: %1; }
QLabel#trackerHeader { background-color: %1; color: %2; font-weight: bold; font-size: %3pt; }
QLabel#trackerEmpty { background-color: %4; color: %5; padding: 12px 10px; }
QLabel#trackerNotice { background-color: %1; color: %6; padding: 0 0 6px 0; }
#taskTracker QScrollBar:vertical { background-color: %1; }
)css")
      .arg(qs(TRACKER_BG), qs(TRACKER_HEADER_FG), QString::number(TRACKER_HEADER_PT), qs(TRACKER_EMPTY_BG),
           qs(TRACKER_EMPTY_FG), qs(TRACKER_NOTICE_FG));
}

// The object name is what the style sheet selects by. Without WA_StyledBackground a plain QWidget
// would not paint the background colour set there.
QWidget* styled(QWidget* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  w->setAttribute(Qt::WA_StyledBackground);
  return w;
}

}  // namespace

TaskTrackerCanvas::TaskTrackerCanvas(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("trackerCanvas"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);  // the body takes the canvas's width
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A bar only when the tasks outgrow the window: a few tasks leave the full width to the lines.
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::NoFocus);
}

void TaskTrackerCanvas::scroll_by_wheel(QWheelEvent* e) {
  const int units = wheel_units(e->angleDelta().y());
  if (units != 0) {
    QScrollBar* bar = verticalScrollBar();
    // One unit moves a tenth of the visible height: 40 px in a viewport of 400. max keeps the step
    // at 1 px when the viewport is lower than 10 px, and setValue clamps to the bar's range, so no
    // end check is needed.
    bar->setValue(bar->value() + units * std::max(1, viewport()->height() / 10));
  }
  // Accepted even when nothing moved, so the wheel does not travel on to a parent widget.
  e->accept();
}

TaskTrackerWindow::TaskTrackerWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  styled(this, "taskTracker");
  setStyleSheet(tracker_style_sheet());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  styled(frame, "trackerFrame");
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(frame);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(6, 6, 6, 6);
  notebook = new QTabWidget(frame);
  notebook->setDocumentMode(true);
  notebook->setFocusPolicy(Qt::NoFocus);
  inner->addWidget(notebook);
  // Comes last because build_section parents its tab to notebook and adds it there.
  for (TaskSection s : TASK_SECTIONS) build_section(s);
}

// Fills the slot of sections_ that the section's enum value selects; refresh() finds the tab again
// by the same index.
void TaskTrackerWindow::build_section(TaskSection s) {
  Section& sec = sections_[static_cast<int>(s)];
  auto* tab = styled(new QFrame(notebook), "trackerTab");
  auto* tab_layout = new QVBoxLayout(tab);
  tab_layout->setContentsMargins(0, 0, 0, 0);
  sec.canvas = new TaskTrackerCanvas(tab);
  tab_layout->addWidget(sec.canvas);
  // Made without a parent: setWidget below hands it to the canvas, which then owns it together
  // with the labels and lines inside.
  sec.body = styled(new QWidget, "trackerBody");
  auto* body = new QVBoxLayout(sec.body);
  body->setContentsMargins(8, 8, 8, 8);
  body->setSpacing(0);
  sec.header = new QLabel(sec.body);
  sec.header->setObjectName(QStringLiteral("trackerHeader"));
  sec.header->setTextFormat(Qt::PlainText);
  sec.notice = new QLabel(qs(TASK_NO_CHARACTER_NOTICE), sec.body);
  sec.notice->setObjectName(QStringLiteral("trackerNotice"));
  sec.notice->setTextFormat(Qt::PlainText);
  sec.notice->setWordWrap(true);
  // Notice and empty text start hidden; draw() decides on their visibility from the character and
  // the rows.
  sec.notice->hide();
  sec.empty = new QLabel(qs(task_section_empty_text(s)), sec.body);
  sec.empty->setObjectName(QStringLiteral("trackerEmpty"));
  sec.empty->setTextFormat(Qt::PlainText);
  sec.empty->hide();
  for (QLabel* l : {sec.header, sec.notice, sec.empty}) {
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The labels are filtered as well as the body, because an unhandled wheel event over a label
    // would otherwise climb to the body and scroll the tab.
    l->installEventFilter(this);
  }
  sec.body->installEventFilter(this);
  sec.lines = new TaskTrackerLines(sec.body);
  // The raw canvas pointer stays valid for the callback's lifetime, since the lines become
  // descendants of that canvas and are destroyed with it.
  sec.lines->on_gap_wheel = [canvas = sec.canvas](QWheelEvent* e) { canvas->scroll_by_wheel(e); };
  body->addWidget(sec.header);
  body->addSpacing(6);
  body->addWidget(sec.notice);
  body->addWidget(sec.empty);
  body->addWidget(sec.lines);
  // Takes up the spare height, so a few lines stay at the top instead of spreading over the tab.
  body->addStretch(1);
  sec.canvas->setWidget(sec.body);
  notebook->addTab(tab, qs(task_section_tab_label(s)));
}

bool TaskTrackerWindow::eventFilter(QObject* watched, QEvent* event) {
  // Everything but the wheel takes its normal course; returning true further down ends a wheel
  // event here, before the watched widget sees it.
  if (event->type() != QEvent::Wheel) return QWidget::eventFilter(watched, event);
  // The body scrolls its canvas; the header and the message keep the wheel
  // to themselves.
  for (Section& sec : sections_)
    if (watched == sec.body) sec.canvas->scroll_by_wheel(static_cast<QWheelEvent*>(event));
  event->accept();
  return true;
}

void TaskTrackerWindow::refresh(const std::string& character, const std::vector<TaskProgressRow>& rows,
                                bool force) {
  // An unset signature means that a tab has not been drawn yet, and then equal input must not end
  // the refresh early; an empty character with no rows would otherwise match the initial members.
  const bool drawn = sections_[0].signature && sections_[1].signature;
  // Comparing the raw input first saves splitting the rows and building signatures when nothing
  // has changed.
  if (!force && drawn && character == last_character_ && rows == last_rows_) return;
  last_character_ = character;
  last_rows_ = rows;
  const auto split = split_task_sections(rows);
  for (TaskSection s : TASK_SECTIONS) {
    Section& sec = sections_[static_cast<int>(s)];
    if (!sec.body) continue;
    const auto& section_rows = split[static_cast<int>(s)];
    TaskSectionSignature sig = task_section_signature(character, section_rows);
    // A change that touches one section leaves the other tab, and its scroll position, alone.
    if (!force && sec.signature && *sec.signature == sig) continue;
    draw(sec, s, character, section_rows);
    sec.signature = std::move(sig);
  }
}

void TaskTrackerWindow::draw(Section& sec, TaskSection s, const std::string& character,
                             const std::vector<TaskProgressRow>& rows) {
  ++sec.redraws;
  QScrollBar* bar = sec.canvas->verticalScrollBar();
  // Maximum plus page step is the full content height. The place is kept as a fraction of it and
  // has to be read before the labels and lines change: value 250 with maximum 600 and page 400
  // gives 250 / 1000 = 0.25.
  const int content = bar->maximum() + bar->pageStep();
  const double fraction = content > 0 ? static_cast<double>(bar->value()) / content : 0.0;
  const int lines_before = sec.lines->count();

  sec.header->setText(qs(tracker_header_text(character)));
  sec.notice->setVisible(!task_character_notice(character).empty());
  sec.empty->setVisible(rows.empty());
  std::vector<TaskTrackerLine> lines;
  lines.reserve(rows.size());
  for (const TaskProgressRow& r : rows) lines.push_back(task_tracker_line(r, s));
  sec.lines->set_lines(std::move(lines));

  // With the same number of lines the scroll position is not recomputed.
  if (sec.lines->count() == lines_before) return;
  try {
    // The canvas learns the body's new height now, not at the next turn of
    // the event loop, so the old place can be found again at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Order matters: the body's layout settles its new height first, then the canvas handles a
    // LayoutRequest and updates the bar's range. Setting the value earlier would clamp it to the
    // old range.
    sec.body->layout()->activate();
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(sec.canvas, &relayout);
    // A fraction of 0.25 in a content now 1400 px high gives 350.
    bar->setValue(static_cast<int>(std::lround(fraction * (bar->maximum() + bar->pageStep()))));
  } catch (...) {
    // The view stays where the toolkit put it.
  }
}

}  // namespace zolva
