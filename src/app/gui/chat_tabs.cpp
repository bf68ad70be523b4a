/*
 * Sorts chat lines into a tab for everything and a tab per colour, and keeps the player's tab
 * order, selection and names. A fed line isn't written to a pane at once: it waits in a queue
 * under its colour's lane number, and the end of the batch drains the queue into the panes. Tabs
 * are known by key, with the frame widget linking a key to its current index, since indexes shift
 * whenever tabs move. Mouse events reach the tab operations through an event filter, and the
 * resulting choices are stored through the host. Preferences must be taken before the notebook is
 * built, and the notebook built before lines are fed.
 */
#include "app/gui/chat_tabs.h"

#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/config_keys.h"
#include "core/display_text.h"
#include "core/failure_log.h"
#include "core/gui/contained.h"
#include "core/unicode.h"

namespace zolva {

namespace {

// A tab's text treats "&" as a shortcut mark; labels are shown as written.
QString tab_caption(const std::string& label) {
  // Doubling keeps the mark visible: "A&B" becomes "A&&B", which the tab draws as "A&B".
  return QString::fromStdString(label).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

ChatTabs::ChatTabs(ChatTabsHost host) : host_(std::move(host)) {
  // Queued lines have to reach their panes while the batch is still open, so that they are laid
  // out with it.
  pane_batch.before_end = [this] { drain_feed(); };
}

void ChatTabs::take_preferences(TabPreferences prefs) {
  tab_labels = std::move(prefs.labels);
  _preferred_tab_order = std::move(prefs.order);
  _preferred_selected_tab = std::move(prefs.selected);
}

QTabWidget* ChatTabs::build(QWidget* parent) {
  notebook = new QTabWidget(parent);
  notebook->setDocumentMode(true);
  notebook->tabBar()->setExpanding(false);
  notebook->tabBar()->setDrawBase(false);
  notebook->tabBar()->installEventFilter(this);
  notebook->installEventFilter(this);
  tab_frames.clear();
  tabs.clear();
  feed_.clear();
  lane_of_color_.clear();
  // Slot 0 belongs to lines for the all-lines pane alone and stays null; colour lanes start at 1.
  lane_panes_.resize(1);
  add_tab(std::string(ALL_TAB_KEY));
  // The starting point on_tab_changed() compares with, so a later renumbering of this same tab is
  // not taken for a selection.
  _selected_frame = notebook->currentWidget();
  // Attached only now: the notebook's automatic selection of its first tab is
  // no choice of the user's and must not overwrite the remembered one.
  connect(notebook, &QTabWidget::currentChanged, this, [this](int index) { on_tab_changed(index); });
  // A pane hidden as lines came fills its document as it is selected, shown
  // window or not (the pane's own show covers a window shown later).
  connect(notebook, &QTabWidget::currentChanged, this, [this](int) {
    contained([this] {
      if (TabText* pane = selected_pane()) pane->flush();
    });
  });
  return notebook;
}

void ChatTabs::add_tab(const std::string& key) {
  auto* frame = new QWidget;
  tab_frames[key] = frame;
  notebook->addTab(frame, tab_caption(tab_labels.label_for(key)));
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* pane = new TabText(frame, &pane_batch);
  pane->set_alerts(host_.alerts);
  layout->addWidget(pane);
  tabs[key] = pane;
  if (key == ALL_TAB_KEY) all_pane_ = pane;
  if (key != ALL_TAB_KEY) pane->set_tag_color(key);
  // Comes last because it finds tabs through tab_frames and may select the new one, which makes
  // the notebook flush the pane found in tabs.
  apply_preferred_tab_order();
}

void ChatTabs::ensure_color_tab(const std::string& color) {
  if (tabs.find(color) == tabs.end()) add_tab(color);  // which puts it in its place
}

void ChatTabs::feed_line(const std::string& color, std::string_view bracket_time, std::string_view message) {
  const PaneBatch::Scope batch(pane_batch);  // outside a tick's batch, a batch of one
  std::size_t lane = 0;
  if (const auto it = lane_of_color_.find(color); it != lane_of_color_.end()) {
    lane = it->second;
  } else {
    // The lane number is also the index into lane_panes_, so both must grow together: after a
    // clear the first colour needs lane 1, the slot emplace_back() then makes. This is why the
    // queue, the colour map and the slots are reset together.
    lane = feed_.add_lane();
    lane_of_color_.emplace(color, lane);
    lane_panes_.emplace_back();
  }
  if (!lane_panes_[lane]) {  // new, or its tab was built anew
    ensure_color_tab(color);
    lane_panes_[lane] = tabs.at(color);
  }
  TabText* pane = lane_panes_[lane];
  feed_.add_chat(lane, bracket_time, message);
  // Both panes count the line now, though its text arrives only when the queue is drained.
  all_pane().count_append();
  pane->count_append();
}

void ChatTabs::feed_notice(std::string_view text) {
  const PaneBatch::Scope batch(pane_batch);
  feed_.add(PaneFeed::ALL_ONLY, text, KeptLine::NO_MESSAGE);
  all_pane().count_append();
}

void ChatTabs::drain_feed() {
  TabText& all = all_pane();
  feed_.drain([&](std::size_t lane, const PaneFeed::Line& line, bool in_all) {
    // The panes show the text as other players cannot shape it; the usual
    // line needs no second copy.
    const std::string* shown = &line.text;
    std::uint32_t message_at = line.message_at;
    // Notices carry no message position and are shown as written. The test for zero keeps
    // message_at - 1 from wrapping around.
    if (message_at != KeptLine::NO_MESSAGE && message_at <= line.text.size() && message_at > 0) {
      const std::string_view text = line.text;
      // The character before the message is the joining space, left out of both parts. With
      // "[12:00] hi" the message is at 8, so the bracket is the first 7 characters. If the shown
      // bracket shrinks to 5 bytes, message_at becomes 6.
      const std::string_view bracket = text.substr(0, message_at - 1);
      const std::string_view message = text.substr(message_at);
      if (needs_display_change(bracket) || needs_display_change(message)) {
        shown_buf_.clear();
        append_display_text(shown_buf_, bracket);
        message_at = static_cast<std::uint32_t>(shown_buf_.size() + 1);
        shown_buf_ += ' ';
        append_display_text(shown_buf_, message);
        shown = &shown_buf_;
      }
    }
    // Each pane is filled in its own guard, so a failure in one neither costs the other its line
    // nor stops the drain.
    contained([&] {
      if (in_all) all.place(*shown, false, message_at);
    });
    contained([&] {
      if (lane == PaneFeed::ALL_ONLY) return;
      if (TabText* pane = lane_panes_.at(lane)) pane->place(*shown, /*tagged=*/true, message_at);
    });
  });
}

void ChatTabs::clear() {
  PaneBatch::Scope batch(pane_batch);
  // Lines on their way go with the panes they were for.
  feed_.clear();
  lane_of_color_.clear();
  lane_panes_.resize(1);
  all_pane().clear();
  _clearing = true;
  for (auto it = tab_frames.begin(); it != tab_frames.end();) {
    if (it->first == ALL_TAB_KEY) {
      ++it;
      continue;
    }
    QWidget* frame = it->second;
    // Erased through the key while the iterator is still valid; the next line ends that key's
    // life.
    tabs.erase(it->first);
    it = tab_frames.erase(it);
    const int index = notebook->indexOf(frame);
    if (index >= 0) notebook->removeTab(index);
    // removeTab() only takes the page out of the notebook. Deleting the frame also deletes the
    // pane inside it.
    delete frame;
  }
  _clearing = false;
  _selected_frame = notebook->currentWidget();
}

// Absent for -1 or an index past the end, so callers may pass an index straight from the tab bar.
std::optional<std::string> ChatTabs::tab_key_from_tab_id(int tab_id) const {
  if (!notebook || tab_id < 0 || tab_id >= notebook->count()) return std::nullopt;
  const QWidget* frame = notebook->widget(tab_id);
  for (const auto& [key, f] : tab_frames) {
    if (f == frame) return key;
  }
  return std::nullopt;
}

int ChatTabs::tab_index_of_key(const std::string& key) const {
  const auto it = tab_frames.find(key);
  // Also -1 when the key is known but its frame is no longer in the notebook.
  return it == tab_frames.end() ? -1 : notebook->indexOf(it->second);
}

std::vector<std::string> ChatTabs::current_tab_order_keys() const {
  std::vector<std::string> keys;
  for (int i = 0; i < notebook->count(); ++i) {
    if (auto key = tab_key_from_tab_id(i)) keys.push_back(*key);
  }
  return keys;
}

std::string ChatTabs::current_selected_tab_key() const {
  if (!notebook) return std::string(ALL_TAB_KEY);
  return tab_key_from_tab_id(notebook->currentIndex()).value_or(std::string(ALL_TAB_KEY));
}

TabText* ChatTabs::selected_pane() const {
  const auto it = tabs.find(current_selected_tab_key());
  return it == tabs.end() ? nullptr : it->second;
}

// Settles positions from the left, so those before pos are final. To get A B C from C A B, A moves
// from 1 to 0, giving A C B, then B from 2 to 1. Each index is looked up afresh because every move
// shifts others. An empty order leaves the selection alone too.
void ChatTabs::apply_preferred_tab_order() {
  if (_preferred_tab_order.empty()) return;
  const std::vector<std::string> target = arrange_tabs(current_tab_order_keys(), _preferred_tab_order);
  QTabBar* bar = notebook->tabBar();
  for (int pos = 0; pos < static_cast<int>(target.size()); ++pos) {
    const int from = tab_index_of_key(target[static_cast<std::size_t>(pos)]);
    if (from >= 0 && from != pos) bar->moveTab(from, pos);
  }
  const int selected = tab_index_of_key(_preferred_selected_tab);
  if (selected >= 0) notebook->setCurrentIndex(selected);
}

void ChatTabs::set_tab_text(int index, const std::string& label) {
  notebook->setTabText(index, tab_caption(label));
}

void ChatTabs::on_tab_press(int tab_index) {
  _drag_tab_index = tab_index >= 0 ? std::optional<int>(tab_index) : std::nullopt;
}

void ChatTabs::on_tab_drag(int tab_index) {
  if (!_drag_tab_index || tab_index < 0 || tab_index == *_drag_tab_index) return;
  if (*_drag_tab_index < 0 || *_drag_tab_index >= notebook->count()) return;
  notebook->tabBar()->moveTab(*_drag_tab_index, tab_index);
  // The dragged tab now sits here; the next move must start from this index.
  _drag_tab_index = tab_index;
  _preferred_tab_order = current_tab_order_keys();
  host_.persist(Json{{std::string(cfgkey::TAB_ORDER), _preferred_tab_order}});
}

// Runs after a plain click as well, storing the order and selection as they stand.
void ChatTabs::on_tab_release() {
  _drag_tab_index.reset();
  _preferred_tab_order = current_tab_order_keys();
  host_.persist(Json{{std::string(cfgkey::TAB_ORDER), _preferred_tab_order},
                     {std::string(cfgkey::SELECTED_TAB), current_selected_tab_key()}});
}

void ChatTabs::on_tab_changed(int tab_index) {
  // Moving tabs renumbers them and the notebook reports that as a change;
  // only another tab being selected counts.
  if (_clearing) return;
  QWidget* frame = notebook->widget(tab_index);
  if (frame == _selected_frame) return;
  _selected_frame = frame;
  const auto key = tab_key_from_tab_id(tab_index);
  if (!key) return;
  // Without this, the next new colour tab would make apply_preferred_tab_order() jump back to the
  // earlier selection.
  _preferred_selected_tab = *key;
  host_.persist(Json{{std::string(cfgkey::SELECTED_TAB), *key}});
}

void ChatTabs::on_tab_double_click(int tab_index) {
  const auto key = tab_key_from_tab_id(tab_index);
  if (!key) return;
  const auto answer = host_.ask_text("タブ名変更", "新しいタブ名を入力", tab_labels.label_for(*key));
  if (!answer) return;
  const std::string name(trim(*answer));
  if (name.empty()) {
    host_.status_var.set("タブ名は空にできません");
    return;
  }
  tab_labels.set(*key, name);
  // Looked up again by key, so the new name lands on the right tab even if tabs moved while the
  // question was open.
  const int index = tab_index_of_key(*key);
  if (index >= 0) set_tab_text(index, name);
  host_.persist(Json{{std::string(cfgkey::TAB_LABELS), tab_labels.to_json()}});
  host_.status_var.set("タブ名を変更しました");
}

bool ChatTabs::eventFilter(QObject* watched, QEvent* event) {
  // Mouse events only: the notebook may be half destroyed while its tab bar
  // reports its own end, and must not be asked anything then.
  const auto type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                     type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
  if (!mouse || !notebook || (watched != notebook->tabBar() && watched != notebook))
    return QObject::eventFilter(watched, event);
  auto* me = static_cast<QMouseEvent*>(event);
  QTabBar* bar = notebook->tabBar();
  // Events seen on the notebook use its coordinates and are mapped to the bar's; a point outside
  // the bar counts as no tab.
  const QPoint at =
      watched == bar ? me->position().toPoint() : bar->mapFrom(notebook, me->position().toPoint());
  const int index = bar->rect().contains(at) ? bar->tabAt(at) : -1;
  try {
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) on_tab_press(index);
    // A move event names no button of its own, so the held ones are tested.
    if (type == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) on_tab_drag(index);
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) on_tab_release();
    if (type == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton) {
      on_tab_double_click(index);
      // The double click ends here; the other mouse events go on to the bar, which still selects
      // tabs.
      return true;
    }
  } catch (...) {
    // An exception must not pass into Qt's event delivery.
    report_current_exception("chat tab mouse event");
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zolva
