/*
 * Turns the tab part of the configuration into values ready for use and works out the display
 * order of the tabs. The default label table is the common base: TabLabelMap starts as a copy of
 * it, and the sound switches take their keys from it. Stored values of an unexpected JSON type are
 * passed over, so the defaults stay in force. The order that read_tab_preferences collects has the
 * form that arrange_tabs takes as its preferred list.
 */
#include "app/tab_order.h"

#include <algorithm>

#include "app/config_keys.h"
#include "core/json_read.h"

namespace zolva {

const std::vector<std::pair<std::string, std::string>>& default_tab_labels() {
  static const std::vector<std::pair<std::string, std::string>> labels = {
      {"ALL", "全体"},          {"#ffffff", "通常チャット"}, {"#ff64ff", "システム1"},
      {"#ff6464", "システム2"}, {"#c896c8", "囁き"},         {"#94ddfa", "クラブ"},
      {"#c8ffc8", "システム3"}, {"#64ff80", "システム4"},    {"#f7b73c", "チーム"},
  };
  return labels;
}

TabLabelMap::TabLabelMap() : entries_(default_tab_labels()) {
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

std::string TabLabelMap::label_for(std::string_view key) const {
  const auto it = index_.find(std::string(key));
  return it == index_.end() ? std::string(key) : entries_[it->second].second;
}

bool TabLabelMap::contains(std::string_view key) const { return index_.contains(std::string(key)); }

void TabLabelMap::set(const std::string& key, const std::string& label) {
  // The size is read before the append, so it is the position the new entry will get: after the
  // nine defaults, the first new key maps to 9. A known key ignores it and keeps its place.
  const auto [it, added] = index_.emplace(key, entries_.size());
  if (added) {
    entries_.emplace_back(key, label);
  } else {
    entries_[it->second].second = label;
  }
}

Json TabLabelMap::to_json() const {
  // Keys are unique here; assigning by key would walk the members each time.
  Json out = Json::object();
  // Writes straight to the vector beneath the ordered object, which skips its duplicate check.
  // This holds only while set() remains the one way to add an entry.
  auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  members.reserve(entries_.size());
  for (const auto& [k, l] : entries_) members.emplace_back(k, l);
  return out;
}

TabPreferences read_tab_preferences(const Json& cfg) {
  TabPreferences prefs;
  const Json order = cfg_list(cfg, cfgkey::TAB_ORDER);
  for (const Json& v : order) {
    if (v.is_string()) prefs.order.push_back(v.get<std::string>());
  }
  const Json& selected = cfg_value(cfg, cfgkey::SELECTED_TAB);
  if (!selected.is_null()) prefs.selected = json_as_text(selected);
  const Json labels = cfg_object(cfg, cfgkey::TAB_LABELS);
  for (const auto& [key, value] : labels.items()) {
    if (value.is_string()) prefs.labels.set(key, value.get<std::string>());
  }
  return prefs;
}

std::map<std::string, bool> read_tab_sound_enabled(const Json& cfg) {
  std::map<std::string, bool> switches;
  for (const auto& [key, label] : default_tab_labels())
    if (key != ALL_TAB_KEY) switches[key] = false;
  const Json& stored = cfg_value(cfg, cfgkey::TAB_SOUND_ENABLED);
  if (!stored.is_object()) return switches;
  // Walks the defaults, not the stored object, so an unknown stored key adds no switch.
  for (auto& [key, on] : switches) {
    const auto it = stored.find(key);
    if (it != stored.end()) on = json_truthy(*it);
  }
  return switches;
}

// With tabs A B C D and preferred C A, C moves to 0 and A, already at 1, stays: C A B D.
std::vector<std::string> arrange_tabs(const std::vector<std::string>& present,
                                      const std::vector<std::string>& preferred) {
  std::vector<std::string> tabs = present;
  if (preferred.empty() || tabs.empty()) return tabs;
  std::size_t pos = 0;
  for (const std::string& key : preferred) {
    const auto it = std::find(tabs.begin(), tabs.end(), key);
    // A key named twice (a hand-edited file) keeps its first place.
    if (it == tabs.end() || static_cast<std::size_t>(it - tabs.begin()) < pos) continue;
    // Moved out first, because erase destroys the element. The tab lies at pos or later, so
    // erasing it does not shift the insertion point.
    std::string moved = std::move(*it);
    tabs.erase(it);
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(pos), std::move(moved));
    ++pos;
  }
  return tabs;
}

}  // namespace zolva
