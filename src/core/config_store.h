#pragma once
// The configuration file "ZolvaLogViewer.config.json" in the program folder.
#include <filesystem>
#include <string>
#include <vector>

#include "core/json_file.h"

namespace zolva {

std::filesystem::path get_config_path();
// "ZolvaLogViewer/config.json" under APPDATA, else under the home folder.
std::filesystem::path get_legacy_config_path();

// Never fails: an empty object for a missing, unreadable or invalid file (a
// top-level value that is not an object counts as empty). A value the file
// holds but that cannot be represented (a number beyond a double, a string
// that is not Unicode) is left out, so its default applies, and the rest is
// kept. Moves the older file once when only it exists.
Json load_config();

struct LoadedConfig {
  Json cfg = Json::object();
  std::vector<std::string> skipped;  // top-level keys of the values left out
};
// The same, telling which values were left out.
LoadedConfig load_config_checked();

// What the player is told once when values were left out.
std::string skipped_values_message(const std::vector<std::string>& skipped);

// Writes the whole dictionary atomically; throws on failure. An existing file
// that is not a JSON object at all is kept aside first (".broken").
void save_config(const Json& data);

// Reads the file afresh, replaces the given top-level keys, writes it.
// Never throws; returns false when the write failed, which goes to the
// failure log. The keys of a failed save are kept in memory and written with
// the next save that succeeds.
bool persist_config(const Json& extra);

}  // namespace zolva
