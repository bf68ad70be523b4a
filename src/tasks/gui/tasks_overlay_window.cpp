/*
 * Shows the current character's tasks in two scrolling tabs and does as little drawing as it can
 * on a refresh. Widgets are created once, in the constructor through build_section(); refresh()
 * compares its input, then each section's signature, with what was drawn before, and draw() writes
 * the new texts and lines into the existing widgets. draw() also keeps the reader's relative
 * scroll position when the number of lines changes. The wheel reaches a canvas directly, through
 * the window's event filter on the body, or through the line list's gap callback.
 */
#include "tasks/gui/tasks_overlay_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "tasks/gui/tasks_overlay_lines.h"

namespace zolva {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The tasks overlay keeps its own colours over the program's theme.
QString tasks_overlay_style_sheet() {
  // The markers are numbered by argument order: %1 is the background, used in many rules, and %3
  // the header's point size as plain digits. The selectors depend on the object names set in this
  // file.
  return QStringLiteral(R"css(
#tasksOverlay, #tasksOverlayFrame, #tasksOverlayTab, #tasksOverlayBody { background-color: %1; border: 0; }
#tasksOverlay QTabWidget::pane { border: 0; background-color: %1; }
#tasksOverlay QTabBar { background-color: %1; }
QScrollArea#tasksOverlayCanvas { background-color: %1; border: 0; }
QScrollArea#tasksOverlayCanvas > QWidget#qt_scrollarea_viewport { background-color: %1; }
QLabel#tasksOverlayHeader { background-color: %1; color: %2; font-weight: bold; font-size: %3pt; }
QLabel#tasksOverlayEmpty { background-color: %4; color: %5; padding: 12px 10px; }
QLabel#tasksOverlayNotice { background-color: %1; color: %6; padding: 0 0 6px 0; }
#tasksOverlay QScrollBar:vertical { background-color: %1; }
)css")
      .arg(qs(TASKS_OVERLAY_BG), qs(TASKS_OVERLAY_HEADER_FG), QString::number(TASKS_OVERLAY_HEADER_PT),
           qs(TASKS_OVERLAY_EMPTY_BG), qs(TASKS_OVERLAY_EMPTY_FG), qs(TASKS_OVERLAY_NOTICE_FG));
}

// A bare QWidget ignores a style sheet background unless WA_StyledBackground is set, and the name
// is what ties it to its rule.
QWidget* styled(QWidget* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  w->setAttribute(Qt::WA_StyledBackground);
  return w;
}

}  // namespace

TasksOverlayCanvas::TasksOverlayCanvas(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("tasksOverlayCanvas"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);  // the body takes the canvas's width
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A bar only when the tasks outgrow the window: a few tasks leave the full width to the lines.
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::NoFocus);
}

void TasksOverlayCanvas::scroll_by_wheel(QWheelEvent* e) {
  // A delta of 120 gives -1, a step up; -240 gives 2, two steps down. Deltas smaller than 120 give
  // 0, and they are not added up between events.
  const int units = wheel_units(e->angleDelta().y());
  if (units != 0) {
    QScrollBar* bar = verticalScrollBar();
    // In a viewport 300 px high a unit is 30 px. The lower bound of 1 keeps the wheel working in a
    // very low viewport, and the bar itself limits the value to its range.
    bar->setValue(bar->value() + units * std::max(1, viewport()->height() / 10));
  }
  e->accept();
}

TasksOverlayWindow::TasksOverlayWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  styled(this, "tasksOverlay");
  // Set on the window, the sheet reaches the child widgets created after it as well.
  setStyleSheet(tasks_overlay_style_sheet());
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  styled(frame, "tasksOverlayFrame");
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(frame);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(6, 6, 6, 6);
  notebook = new QTabWidget(frame);
  notebook->setDocumentMode(true);
  notebook->setFocusPolicy(Qt::NoFocus);
  inner->addWidget(notebook);
  // Needs notebook to exist, since the tabs are created as its children.
  for (TaskSection s : TASK_SECTIONS) build_section(s);
}

void TasksOverlayWindow::build_section(TaskSection s) {
  // Held by reference, so the pointers assigned below land in the member that refresh() and
  // eventFilter() read.
  Section& sec = sections_[static_cast<int>(s)];
  auto* tab = styled(new QFrame(notebook), "tasksOverlayTab");
  auto* tab_layout = new QVBoxLayout(tab);
  tab_layout->setContentsMargins(0, 0, 0, 0);
  sec.canvas = new TasksOverlayCanvas(tab);
  tab_layout->addWidget(sec.canvas);
  // Has no parent until setWidget passes it to the canvas, which owns it from then on.
  sec.body = styled(new QWidget, "tasksOverlayBody");
  auto* body = new QVBoxLayout(sec.body);
  body->setContentsMargins(8, 8, 8, 8);
  body->setSpacing(0);
  sec.header = new QLabel(sec.body);
  sec.header->setObjectName(QStringLiteral("tasksOverlayHeader"));
  // Plain text keeps a character name with markup-like signs from being read as rich text.
  sec.header->setTextFormat(Qt::PlainText);
  sec.notice = new QLabel(qs(TASK_NO_CHARACTER_NOTICE), sec.body);
  sec.notice->setObjectName(QStringLiteral("tasksOverlayNotice"));
  sec.notice->setTextFormat(Qt::PlainText);
  sec.notice->setWordWrap(true);
  sec.notice->hide();
  sec.empty = new QLabel(qs(task_section_empty_text(s)), sec.body);
  sec.empty->setObjectName(QStringLiteral("tasksOverlayEmpty"));
  sec.empty->setTextFormat(Qt::PlainText);
  sec.empty->hide();
  for (QLabel* l : {sec.header, sec.notice, sec.empty}) {
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A label leaves the wheel unhandled, and Qt would offer it to the body next; filtering the
    // labels stops it before that.
    l->installEventFilter(this);
  }
  sec.body->installEventFilter(this);
  sec.lines = new TasksOverlayLines(sec.body);
  // Captures the canvas, not sec. The canvas outlives the callback, because the line list sits
  // inside it.
  sec.lines->on_gap_wheel = [canvas = sec.canvas](QWheelEvent* e) { canvas->scroll_by_wheel(e); };
  body->addWidget(sec.header);
  body->addSpacing(6);
  body->addWidget(sec.notice);
  body->addWidget(sec.empty);
  body->addWidget(sec.lines);
  // The stretch absorbs the height left over, holding the lines at the top of a tall window.
  body->addStretch(1);
  sec.canvas->setWidget(sec.body);
  notebook->addTab(tab, qs(task_section_tab_label(s)));
}

bool TasksOverlayWindow::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the labels and bodies of both tabs, so other events must keep going to them
  // unchanged.
  if (event->type() != QEvent::Wheel) return QWidget::eventFilter(watched, event);
  // The body scrolls its canvas; the header and the message keep the wheel
  // to themselves.
  for (Section& sec : sections_)
    if (watched == sec.body) sec.canvas->scroll_by_wheel(static_cast<QWheelEvent*>(event));
  event->accept();
  return true;
}

void TasksOverlayWindow::refresh(const std::string& character, const std::vector<TaskProgressRow>& rows,
                                 bool force) {
  // Both tabs must have been drawn once before equal input can be skipped; a first refresh with no
  // character and no rows equals the empty members but still has to draw.
  const bool drawn = sections_[0].signature && sections_[1].signature;
  if (!force && drawn && character == last_character_ && rows == last_rows_) return;
  // Kept before the tabs are compared, so a refresh that finds both signatures unchanged still
  // makes the next identical call return early.
  last_character_ = character;
  last_rows_ = rows;
  const auto split = split_task_sections(rows);
  for (TaskSection s : TASK_SECTIONS) {
    Section& sec = sections_[static_cast<int>(s)];
    if (!sec.body) continue;
    const auto& section_rows = split[static_cast<int>(s)];
    TaskSectionSignature sig = task_section_signature(character, section_rows);
    // The signature is per tab: progress on an open task can redraw one tab and leave the other as
    // it is. Force passes by this test as well as the one above.
    if (!force && sec.signature && *sec.signature == sig) continue;
    draw(sec, s, character, section_rows);
    sec.signature = std::move(sig);
  }
}

void TasksOverlayWindow::draw(Section& sec, TaskSection s, const std::string& character,
                              const std::vector<TaskProgressRow>& rows) {
  ++sec.redraws;
  QScrollBar* bar = sec.canvas->verticalScrollBar();
  // The bar's maximum is content height minus page, so adding the page gives the whole height.
  // This is read before anything changes: value 300, maximum 900 and page 300 give 300 / 1200 =
  // 0.25.
  const int content = bar->maximum() + bar->pageStep();
  const double fraction = content > 0 ? static_cast<double>(bar->value()) / content : 0.0;
  const int lines_before = sec.lines->count();

  sec.header->setText(qs(tasks_overlay_header_text(character)));
  sec.notice->setVisible(!task_character_notice(character).empty());
  sec.empty->setVisible(rows.empty());
  std::vector<TasksOverlayLine> lines;
  lines.reserve(rows.size());
  for (const TaskProgressRow& r : rows) lines.push_back(tasks_overlay_line(r, s));
  sec.lines->set_lines(std::move(lines));

  // The list's height depends on its count alone, so an equal count leaves its height, and the
  // bar, untouched.
  if (sec.lines->count() == lines_before) return;
  try {
    // The canvas learns the body's new height now, not at the next turn of
    // the event loop, so the old place can be found again at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // First the body's layout takes in the shown or hidden labels and the new list height, then
    // the canvas resizes the body and recomputes the bar's range. A value set before that would be
    // cut to the old maximum.
    sec.body->layout()->activate();
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(sec.canvas, &relayout);
    // If the content shrank to 800 px, 0.25 puts the bar at 200.
    bar->setValue(static_cast<int>(std::lround(fraction * (bar->maximum() + bar->pageStep()))));
  } catch (...) {
    // The view stays where the toolkit put it.
  }
}

}  // namespace zolva
