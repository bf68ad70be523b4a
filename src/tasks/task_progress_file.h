#pragma once
// Per-character progress files in "task_checks" beside the configuration.
//
// A progress map is an object: rule id -> {"period": period key, "count": n}.
// On disk it is wrapped as {"character", "updated_at", "progress"}; a file
// that is the bare map is read as well.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/json_file.h"

namespace zolva {

std::filesystem::path get_task_state_dir();

// File name stem of a character: letters and digits of any script, "_", "-"
// and "." kept, everything else "_"; "unknown" when nothing is left. Stems
// that Windows reserves for devices ("CON", "NUL", "COM1"...) get a leading
// "_" so the file is always an ordinary file inside the folder. A stem longer
// than 238 bytes is cut and ends in "~" and a hash of the whole name, so the
// file name stays within the 255-byte limit.
std::string normalize_char_filename(std::string_view name);
std::filesystem::path task_progress_path(std::string_view character);

// The map inside a parsed file: the "progress" member of an object, or the
// object itself when it has none; nullopt when the shape is wrong.
std::optional<Json> progress_map_of(const Json& document);

// Never fails: an empty object for a missing, unreadable or malformed file.
Json load_task_progress_file(std::string_view character);

// Writes the whole file atomically; throws on failure. A file that exists but
// holds no usable map is kept aside first; one that cannot be read at all is
// left alone and the write fails.
void save_task_progress_file(std::string_view character, const Json& progress, const LocalDateTime& now);

// Drops the records of the given rule ids from every "*.json" file in the
// folder, rewriting (in the wrapped form) only the files that held one. Files
// that cannot be read, parsed or written are skipped. Returns the number of
// files rewritten.
int remove_task_progress_from_files(const std::set<std::string>& ids, const LocalDateTime& now);

}  // namespace zolva
