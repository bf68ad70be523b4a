#pragma once
// The alert-word list that the find bar's "通知ワード" button opens: the
// words, a field to add one (filled with the searched text) and removal of
// the selected word. Words are shown as plain text.
#include <QFrame>
#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace zolva {

class KeywordPopup : public QFrame {
 public:
  KeywordPopup(std::function<void(const std::string&)> add, std::function<void(const std::string&)> remove,
               QWidget* parent);

  void set_words(const std::vector<std::string>& words);
  // Opens above (or, without room, below) `anchor`, the field holding `text`.
  void popup_at(QWidget* anchor, const QString& text);

  QListWidget* list = nullptr;
  QLineEdit* word_field = nullptr;
  QPushButton* add_button = nullptr;
  QPushButton* remove_button = nullptr;

 private:
  void sync_buttons();
  std::function<void(const std::string&)> add_;
  std::function<void(const std::string&)> remove_;
};

}  // namespace zolva
