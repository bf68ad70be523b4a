// Find in chat (Ctrl+F) and keyword alerts: the find bar under the tabs,
// its result in the selected pane, and the player's alert words.
#include <QBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

#include "app/alert_keywords.h"
#include "app/config_keys.h"
#include "app/gui/app.h"
#include "app/gui/chat_finder.h"
#include "app/gui/find_bar.h"
#include "core/gui/contained.h"

namespace zolva {

namespace {

// The connection uses the owner as its context object, so Qt drops it when the owner is destroyed
// and the action never runs on a dead one. WindowShortcut makes the keys work wherever the focus
// is inside the window.
void shortcut(QWidget* window, const QKeySequence& keys, QObject* owner, std::function<void()> action) {
  auto* s = new QShortcut(keys, window);
  s->setContext(Qt::WindowShortcut);
  QObject::connect(s, &QShortcut::activated, owner, [action = std::move(action)] { contained(action); });
}

}  // namespace

void App::_build_find_bar(QBoxLayout* column) {
  // The matcher is rebuilt in place before the panes re-mark their lines: they were given its
  // address through the chat tabs' host, so the reverse order would mark by the old words.
  alert_keywords = cfg_alert_keywords(_cfg);
  _alert_matcher = KeywordMatcher(alert_keywords);
  for (const auto& [key, pane] : chat_tabs.tabs) pane->remark_alerts();

  _chat_finder = new ChatFinder(this);
  const FindBarModel model{
      .query_changed = [this](const std::string& text) { _on_find_text(text); },
      .next = [this] { _find_next(); },
      .previous = [this] { _find_previous(); },
      .close = [this] { _close_find_bar(); },
      .add_keyword = [this](const std::string& text) { _add_alert_keyword(text); },
      .remove_keyword = [this](const std::string& word) { _remove_alert_keyword(word); },
      .keywords = [this] { return alert_keywords; },
  };
  find_bar = new FindBar(model, _content);
  // Hidden from the start, because F3 tells an open bar from a closed one by isHidden().
  find_bar->hide();
  find_bar->close_with(chat_tabs.notebook);
  column->addWidget(find_bar);
  _chat_finder->on_changed = [this] {
    if (find_bar && _chat_finder)
      find_bar->set_count(_chat_finder->count_text(), _chat_finder->nothing_found());
  };
  // An open search follows the player to the newly selected tab. A closed one needs nothing here,
  // since opening passes the selected pane.
  connect(chat_tabs.notebook, &QTabWidget::currentChanged, this, [this] {
    contained([&] {
      if (_chat_finder && _chat_finder->is_open()) _chat_finder->set_pane(chat_tabs.selected_pane());
    });
  });

  // Escape is the bar's own: it acts only while the bar is shown.
  shortcut(root, QKeySequence::Find, this, [this] { _open_find_bar(); });
  shortcut(root, QKeySequence(Qt::Key_F3), this, [this] { _find_next(); });
  shortcut(root, QKeySequence(Qt::SHIFT | Qt::Key_F3), this, [this] { _find_previous(); });
}

void App::_open_find_bar() {
  if (!find_bar || !_chat_finder || !_notebook_visible) return;
  find_bar->open();
  _chat_finder->open(chat_tabs.selected_pane());
}

// Unlike opening, this does not ask whether the notebook is visible, so a bar left open can still
// be closed after the notebook is hidden.
void App::_close_find_bar() {
  if (!find_bar || !_chat_finder) return;
  find_bar->hide();
  _chat_finder->close();
  // Typing goes back to the chat, not to a hidden field.
  if (TabText* pane = chat_tabs.selected_pane()) pane->setFocus(Qt::OtherFocusReason);
}

void App::_find_next() {
  // With the bar hidden, F3 only opens it, and the next press moves. isHidden() stays false while
  // merely the main window is hidden or minimised, which isVisible() would not tell apart.
  if (!find_bar || !_chat_finder || find_bar->isHidden()) return _open_find_bar();
  _chat_finder->next();
}

void App::_find_previous() {
  if (!find_bar || !_chat_finder || find_bar->isHidden()) return _open_find_bar();
  _chat_finder->previous();
}

void App::_on_find_text(const std::string& text) {
  if (_chat_finder) _chat_finder->set_query(text);
}

namespace {

// Runs after the word list has changed, and the matcher comes first because the panes mark by it.
// Each pane is contained separately, so one that fails does not keep the others, the bar or the
// save from being reached.
void apply_keywords(App& app) {
  app._alert_matcher = KeywordMatcher(app.alert_keywords);
  for (const auto& [key, pane] : app.chat_tabs.tabs) contained([&] { pane->remark_alerts(); });
  if (app.find_bar) app.find_bar->refresh_keywords();
  app._persist_config(Json{{std::string(cfgkey::ALERT_KEYWORDS), app.alert_keywords}});
}

}  // namespace

void App::_add_alert_keyword(const std::string& text) {
  const KeywordEdit edit = add_alert_keyword(alert_keywords, text);
  // Only a real change rebuilds the matcher and saves; any other result just gets its message.
  if (edit == KeywordEdit::added) apply_keywords(*this);
  status_var.set(keyword_edit_message(edit, text));
}

void App::_remove_alert_keyword(const std::string& word) {
  const KeywordEdit edit = remove_alert_keyword(alert_keywords, word);
  if (edit == KeywordEdit::removed) apply_keywords(*this);
  status_var.set(keyword_edit_message(edit, word));
}

void App::_note_keyword_alert(const std::string& message) {
  // One match is enough for a tick: if three lines of a poll hold alert words, the first sets the
  // flag, the other two are not searched, and one sound follows.
  if (_keyword_alert_heard || _alert_matcher.empty()) return;
  _keyword_alert_heard = _alert_matcher.matches(message);
}

void App::_sound_keyword_alert() {
  if (!_keyword_alert_heard) return;
  // Cleared before playing, so a sound that fails is not tried again on the next tick.
  _keyword_alert_heard = false;
  // Whatever colour the line had: the words are the player's own switch.
  _play_notify_sound();
}

}  // namespace zolva
