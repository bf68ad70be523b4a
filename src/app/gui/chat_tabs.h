#pragma once
// The chat notebook: one tab for every line and one per message colour,
// with the order, selection and labels the player chose, dragging and
// renaming. The application owns one and forwards its tab operations here;
// the line dispatch writes into the panes.
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/gui/tab_text.h"
#include "app/pane_feed.h"
#include "app/tab_order.h"
#include "core/gui/bound_value.h"
#include "core/gui/status_lines.h"
#include "core/json_file.h"

class QTabWidget;
class QWidget;

namespace zolva {

struct ChatTabsHost {
  StatusLines& status_var;
  // Stores keys in the configuration (the tab order, selection and labels).
  std::function<bool(const Json&)> persist;
  // A text from the player: title, prompt, initial text -> answer, or absent.
  std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)>
      ask_text;
  const KeywordMatcher* alerts;  // every pane marks these words
};

class ChatTabs : public QObject {
 public:
  explicit ChatTabs(ChatTabsHost host);
  // The stored order, selection and labels; before build().
  void take_preferences(TabPreferences prefs);

  // The notebook with the all-lines tab, in `parent`; a second call builds anew.
  QTabWidget* build(QWidget* parent);

  void add_tab(const std::string& key);
  void ensure_color_tab(const std::string& color);
  // A chat line for the all-lines pane and its colour's pane (made when
  // missing), shown as its bracket time, a space and its message. Inside a
  // batch only the lines that can stay in view get their shown text, built
  // once for both panes, as it ends.
  void feed_line(const std::string& color, std::string_view bracket_time, std::string_view message);
  // A line for the all-lines pane alone, shown as written.
  void feed_notice(std::string_view text);
  // The colour tabs go; the all-lines pane is emptied.
  void clear();

  std::optional<std::string> tab_key_from_tab_id(int tab_id) const;
  int tab_index_of_key(const std::string& key) const;
  std::vector<std::string> current_tab_order_keys() const;
  std::string current_selected_tab_key() const;
  TabText* selected_pane() const;
  TabText& all_pane() const { return all_pane_ ? *all_pane_ : *tabs.at(std::string(ALL_TAB_KEY)); }
  void apply_preferred_tab_order();
  void set_tab_text(int index, const std::string& label);

  // The player's mouse on the tab bar; -1: not on a tab.
  void on_tab_press(int tab_index);
  void on_tab_drag(int tab_index);
  void on_tab_release();
  void on_tab_double_click(int tab_index);
  void on_tab_changed(int tab_index);

  QTabWidget* notebook = nullptr;
  std::map<std::string, TabText*> tabs;
  std::map<std::string, QWidget*> tab_frames;
  TabLabelMap tab_labels;
  std::vector<std::string> _preferred_tab_order;
  std::string _preferred_selected_tab = std::string(ALL_TAB_KEY);
  std::optional<int> _drag_tab_index;
  QPointer<QWidget> _selected_frame;  // the tab selected as last reported
  // While clear() takes tabs away: the notebook's move to a neighbour is no
  // choice of the player's.
  bool _clearing = false;
  // One tick's lines laid out at once; the panes hold its address.
  PaneBatch pane_batch;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void drain_feed();

  ChatTabsHost host_;
  PaneFeed feed_{TabText::MAX_LINES};
  QPointer<TabText> all_pane_;  // tabs' "ALL", looked up on every line
  std::unordered_map<std::string, std::size_t> lane_of_color_;
  std::vector<QPointer<TabText>> lane_panes_{nullptr};  // by lane; the first is ALL_ONLY's
  std::string shown_buf_;
};

}  // namespace zolva
