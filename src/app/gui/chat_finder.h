#pragma once
// Keeps the find result of the selected chat pane: searches when the query
// or the pane changes, follows the pane's new and dropped lines without
// searching it again, moves between matches and holds the pane's view while
// the player reads them.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "app/chat_find.h"

namespace zolva {

class TabText;

class ChatFinder : public QObject {
 public:
  explicit ChatFinder(QObject* parent = nullptr);
  ~ChatFinder() override;

  // Open, the pane's matches are kept, highlighted and counted.
  void open(TabText* pane);
  void close();
  bool is_open() const { return open_; }
  void set_pane(TabText* pane);
  TabText* pane() const { return pane_; }
  void set_query(const std::string& query);
  const std::string& query() const { return query_; }
  void next();
  void previous();

  const ChatFind& find() const { return find_; }
  std::string count_text() const { return find_.count_text(); }
  bool nothing_found() const { return find_.has_query() && find_.count() == 0; }
  // Called whenever the count or the current match may have changed.
  std::function<void()> on_changed;

 private:
  void search();
  void follow_pane();
  void show_current();
  void release_pane();
  void changed() {
    if (on_changed) on_changed();
  }

  QPointer<TabText> pane_;
  QMetaObject::Connection lines_connection_;
  ChatFind find_;
  std::string query_;
  bool open_ = false;
};

}  // namespace zolva
