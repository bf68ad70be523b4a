#pragma once
// The find bar under the chat tabs: a search field with the match count,
// previous/next, and the alert words (add the searched text, list to remove).
// Hidden until opened; it only shows values and forwards actions.
#include <QFrame>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zolva {

class KeywordPopup;

struct FindBarModel {
  std::function<void(const std::string&)> query_changed;
  std::function<void()> next;
  std::function<void()> previous;
  std::function<void()> close;
  std::function<void(const std::string&)> add_keyword;
  std::function<void(const std::string&)> remove_keyword;
  std::function<std::vector<std::string>()> keywords;
};

class FindBar : public QFrame {
 public:
  FindBar(FindBarModel model, QWidget* parent);

  // Shows the bar with the field focused and its text selected.
  void open();
  std::string query() const;
  // "n/m" or empty; `nothing_found` shows it as a miss.
  void set_count(const std::string& text, bool nothing_found);
  // The word count on the button and the open list follow the model.
  void refresh_keywords();
  // Closes the bar when `chat` is hidden (the chat folded away).
  void close_with(QWidget* chat);
  void show_keyword_popup();

  QLineEdit* field = nullptr;
  QLabel* count_label = nullptr;
  QPushButton* previous_button = nullptr;
  QPushButton* next_button = nullptr;
  QPushButton* add_keyword_button = nullptr;
  QPushButton* keywords_button = nullptr;
  QPushButton* close_button = nullptr;
  QPointer<KeywordPopup> keyword_popup;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  FindBarModel model_;
  QPointer<QWidget> chat_;
};

}  // namespace zolva
