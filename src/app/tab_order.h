#pragma once
// Rules of the chat notebook that do not need widgets: the default labels,
// the remembered order and selection read from the configuration, and where
// each tab goes when the remembered order is applied.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json_file.h"

namespace zolva {

inline constexpr std::string_view ALL_TAB_KEY = "ALL";

// Colour key -> label, in the order that also orders the sound switches.
const std::vector<std::pair<std::string, std::string>>& default_tab_labels();

// Labels keyed by colour key, keeping the order in which keys were first set.
// Looked up through a hash index: a hand-edited file may hold many thousands.
class TabLabelMap {
 public:
  TabLabelMap();  // the default labels

  // The label of a key; a key without one is shown as itself.
  std::string label_for(std::string_view key) const;
  bool contains(std::string_view key) const;
  void set(const std::string& key, const std::string& label);
  Json to_json() const;
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // key -> position in entries_
};

struct TabPreferences {
  std::vector<std::string> order;  // empty: no remembered order
  std::string selected = std::string(ALL_TAB_KEY);
  TabLabelMap labels;
};

// "tab_order" (lists only; texts in it), "selected_tab" (taken as text) and
// "tab_labels" (objects only; its texts laid over the defaults).
TabPreferences read_tab_preferences(const Json& cfg);

// "tab_sound_enabled" (objects only): the switch of each default colour key
// but the all-lines tab, off unless the stored value is true in a test.
std::map<std::string, bool> read_tab_sound_enabled(const Json& cfg);

// Display order after applying a remembered order to the present tabs: each
// remembered key that has a tab takes the next position from the left; the
// others keep their relative order behind them. An empty order changes nothing.
std::vector<std::string> arrange_tabs(const std::vector<std::string>& present,
                                      const std::vector<std::string>& preferred);

}  // namespace zolva
