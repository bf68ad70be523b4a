/*
 * Runs a find over the kept lines of one chat pane and lends the result to that pane by pointer. A
 * search rebuilds the matches, hands them over and shows the current one; next and previous only
 * move within them. Whatever alters the matches ends in changed(), so the owner can refresh its
 * count.
 */
#include "app/gui/chat_finder.h"

#include "app/gui/tab_text.h"

namespace zolva {

ChatFinder::ChatFinder(QObject* parent) : QObject(parent) {}

// The pane may hold a pointer to find_, which must be taken back before find_ is destroyed.
ChatFinder::~ChatFinder() { release_pane(); }

void ChatFinder::open(TabText* pane) {
  open_ = true;
  if (pane != pane_) {
    set_pane(pane);
  } else {
    search();
  }
}

void ChatFinder::close() {
  open_ = false;
  release_pane();
  find_.clear();
  changed();
}

void ChatFinder::set_pane(TabText* pane) {
  // Comes before pane_ is replaced, because it works on pane_; otherwise the old pane would keep
  // its highlights and held view.
  release_pane();
  pane_ = pane;
  if (!open_ || !pane_) return changed();
  lines_connection_ = connect(pane_, &TabText::lines_changed, this, [this] { follow_pane(); });
  search();
}

void ChatFinder::set_query(const std::string& query) {
  query_ = query;
  if (open_) search();
}

void ChatFinder::search() {
  if (!pane_) return changed();
  if (query_.empty()) {
    find_.clear();
    pane_->set_find(nullptr);
    pane_->set_hold_view(false);
    return changed();
  }
  // The match nearest above the bottom of the view becomes current.
  find_.search(query_, pane_->kept(), pane_->last_visible_serial());
  pane_->set_hold_view(true);
  pane_->set_find(&find_);
  show_current();
  changed();
}

void ChatFinder::follow_pane() {
  if (!pane_ || !open_) return;
  // The pane redraws its highlights itself once it has told us.
  find_.update(pane_->kept());
  // show_current is not called here, so arriving lines do not move the view to a match.
  changed();
}

void ChatFinder::next() {
  if (!open_) return;
  find_.next();
  show_current();
  changed();
}

void ChatFinder::previous() {
  if (!open_) return;
  find_.previous();
  show_current();
  changed();
}

void ChatFinder::show_current() {
  if (!pane_) return;
  if (const FindHit* hit = find_.current_hit()) pane_->show_hit(*hit);
  pane_->refresh_decorations();
}

void ChatFinder::release_pane() {
  QObject::disconnect(lines_connection_);
  if (pane_) {
    pane_->set_find(nullptr);
    pane_->set_hold_view(false);
  }
}

}  // namespace zolva
