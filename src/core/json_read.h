#pragma once
// Strict reading of the program's own JSON files and the loose value tests
// that settings and task records rely on.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_file.h"

namespace zolva {

// Deepest nesting of lists and objects a document may have. Deeper ones are
// refused: copying, printing and freeing a value recurse once per level.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses a whole document in time linear in its size. A leading UTF-8
// byte-order mark (older Windows editors write one) is skipped. A key that
// appears twice in one object keeps its first place and takes the later value.
// Nothing for a document nested deeper than kMaxJsonDepth.
std::optional<Json> parse_json_strict(std::string_view bytes);

// A document that is JSON by its grammar but holds values parse_json_strict
// refuses (a number beyond a double, an unpaired surrogate escape, bytes
// that are not UTF-8, a raw control character in a string): those values are
// left out, members and list entries alike, and everything else is read as
// parse_json_strict reads it. A document that parse_json_strict reads comes
// back equal with nothing left out.
struct SalvagedJson {
  Json value;
  // The top-level keys under which something was left out, in file order,
  // each once (a key that is itself unreadable: as written, made readable).
  std::vector<std::string> skipped;
};
// Nothing when the grammar fails or the nesting is deeper than kMaxJsonDepth.
std::optional<SalvagedJson> parse_json_salvaging(std::string_view bytes);

enum class JsonFileState {
  missing,     // nothing at the path
  unreadable,  // something is there but could not be read (locked, a folder...)
  invalid,     // read, but not a JSON document
  ok,
};

struct JsonFileRead {
  JsonFileState state = JsonFileState::missing;
  Json value;                        // the document when state is ok, else null
  std::vector<std::string> skipped;  // salvaging reads: as SalvagedJson::skipped
};

JsonFileRead read_json_file(const std::filesystem::path& path);
// The same, but a document with unreadable values is salvaged and ok.
JsonFileRead read_json_file_salvaging(const std::filesystem::path& path);

// True for true, a non-zero number, a non-empty text, list or object.
bool json_truthy(const Json& value);

// A stored value as text: texts unchanged, null as "", anything else in its
// compact JSON form.
std::string json_as_text(const Json& value);

}  // namespace zolva
