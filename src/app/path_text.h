#pragma once
// Paths as UTF-8 text (labels, the status line, the configuration file):
// which ones can make the round trip, and what is said of those that cannot.
#include <filesystem>
#include <string>

#include "core/path_utf8.h"

namespace zolva {

// Whether the path reads as UTF-8 text. Only such a folder can be shown,
// typed into the settings dialog and stored in the configuration; a name
// some file systems allow (any bytes) cannot make that round trip.
bool path_is_text(const std::filesystem::path& p);

// The status-line text for a log folder refused for that reason, its name
// shown with the unreadable bytes replaced.
std::string folder_name_not_text_message(const std::filesystem::path& p);

}  // namespace zolva
