#pragma once
// Strict reading of the program's own JSON files and the loose value tests
// that settings and task records rely on.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_file.h"

namespace zolva {

// Parses a whole document. A byte-order mark makes it invalid (the files are
// written without one, so a marked file was produced by something else).
std::optional<Json> parse_json_strict(std::string_view bytes);

enum class JsonFileState {
  missing,     // nothing at the path
  unreadable,  // something is there but could not be read (locked, a folder...)
  invalid,     // read, but not a JSON document
  ok,
};

struct JsonFileRead {
  JsonFileState state = JsonFileState::missing;
  Json value;  // the document when state is ok, else null
};

JsonFileRead read_json_file(const std::filesystem::path& path);

// True for true, a non-zero number, a non-empty text, list or object.
bool json_truthy(const Json& value);

// A stored value as text: texts unchanged, null as "", anything else in its
// compact JSON form.
std::string json_as_text(const Json& value);

}  // namespace zolva
