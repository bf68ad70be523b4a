#pragma once
// The one JSON text format the program writes (configuration, task progress,
// pattern template) and crash-safe file replacement.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zolva {

using Json = nlohmann::ordered_json;

// 2-space indentation, ": " between key and value, non-ASCII as itself,
// CR LF line ends, no final line break, {} and [] for empties, fractions in
// the shortest form that reads back (0.82, 1.0). Members keep their order.
std::string dump_json_text(const Json& value);

// Appends text as a JSON string exactly as dump_json_text writes one: the
// short escapes, other control characters as \u00xx, non-ASCII as itself,
// invalid UTF-8 replaced. For writers that build no document.
void append_json_string(std::string& out, std::string_view text);

// append_json_string for text already known to be well-formed UTF-8 (a
// decoded log entry's strings): the same bytes, without checking again.
void append_valid_json_string(std::string& out, std::string_view text);

// The characters of append_valid_json_string(text), without the quotes,
// written to `out`, which has room for 6 * text.size() + 16 bytes (whole
// blocks are stored past the end); returns the end of what was written.
char* put_valid_json_chars(char* out, std::string_view text);

// FNV-1a: the same on every platform and in every version, so names derived
// from it stay put.
std::uint64_t stable_hash(std::string_view bytes);

// Reads a whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// A regular file its owner may not write (on Windows: the read-only mark).
bool is_read_only(const std::filesystem::path& path);

// Start of the names of the temporary files that writes of `target` use (in
// its folder): short, hidden and the same for every write of that target.
std::string temporary_name_prefix(const std::filesystem::path& target);

// A write failure's cause in a few fixed words ("no space left",
// "read-only", "not a folder", ...), the system's own text for the rest.
std::string write_failure_reason(const std::error_code& ec);

// Writes bytes to a temporary file in the same folder, flushes it and renames
// it over `path`, so a crash never leaves a truncated file. The replacement
// keeps the old file's permissions; a read-only file is never replaced.
// Creates missing parent folders. A success removes temporaries that earlier
// writes of the same file left behind. Throws std::runtime_error on failure
// (the temporary file is removed first), naming `path` and the cause.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

// Moves an unreadable file out of the way before it is overwritten:
// "<name>.broken", or "<name>.broken.N" when that is taken. Returns the new
// path, or nullopt when nothing was moved (a read-only file stays).
std::optional<std::filesystem::path> keep_aside(const std::filesystem::path& path);

}  // namespace zolva
