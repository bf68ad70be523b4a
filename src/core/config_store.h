#pragma once
// The configuration file "ZolvaLogViewer.config.json" in the program folder.
#include <filesystem>

#include "core/json_file.h"

namespace zolva {

std::filesystem::path get_config_path();
// "ZolvaLogViewer/config.json" under APPDATA, else under the home folder.
std::filesystem::path get_legacy_config_path();

// Never fails: an empty object for a missing, unreadable or invalid file (a
// top-level value that is not an object counts as empty). Moves the older
// file once when only it exists.
Json load_config();

// Writes the whole dictionary atomically; throws on failure. An existing file
// that cannot be parsed is kept aside first.
void save_config(const Json& data);

// Reads the file afresh, replaces the given top-level keys, writes it.
// Never throws; returns false when the write failed, which goes to the
// failure log. The keys of a failed save are kept in memory and written with
// the next save that succeeds.
bool persist_config(const Json& extra);

}  // namespace zolva
