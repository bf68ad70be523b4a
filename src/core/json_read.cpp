/*
 * Reads JSON files into a value plus a state telling why there is none, and interprets stored
 * values loosely. Both public file readers share one routine that checks the path, reads the bytes
 * and parses strictly; the salvaging parser gets the same bytes only if that fails and the caller
 * asked for it.
 */
#include "core/json_read.h"

#include <string>
#include <system_error>
#include <utility>

#include "core/json_document_builder.h"

namespace zolva {

namespace fs = std::filesystem;

std::optional<Json> parse_json_strict(std::string_view bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kMark)) bytes.remove_prefix(kMark.size());
  // The parser would skip a second mark on its own; that is not JSON.
  if (bytes.starts_with(kMark)) return std::nullopt;
  json_detail::DocumentBuilder builder;
  // The builder can stop the parse by returning false, as it does for too deep nesting. Empty
  // input and text after the document fail here too.
  if (!Json::sax_parse(bytes.begin(), bytes.end(), &builder)) return std::nullopt;
  return builder.take();
}

namespace {

JsonFileRead read_json_file(const fs::path& path, bool salvage) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Some libraries set the error code for a missing file as well, so the type decides. A folder
  // passes this check and turns unreadable when its bytes are requested.
  if (ec && st.type() != fs::file_type::not_found) return {JsonFileState::unreadable, nullptr, {}};
  if (st.type() == fs::file_type::not_found) return {JsonFileState::missing, nullptr, {}};
  const auto bytes = read_file_bytes(path);
  if (!bytes) return {JsonFileState::unreadable, nullptr, {}};
  if (auto parsed = parse_json_strict(*bytes)) return {JsonFileState::ok, std::move(*parsed), {}};
  if (salvage) {
    if (auto salvaged = parse_json_salvaging(*bytes))
      return {JsonFileState::ok, std::move(salvaged->value), std::move(salvaged->skipped)};
  }
  return {JsonFileState::invalid, nullptr, {}};
}

}  // namespace

JsonFileRead read_json_file(const fs::path& path) { return read_json_file(path, false); }

JsonFileRead read_json_file_salvaging(const fs::path& path) { return read_json_file(path, true); }

bool json_truthy(const Json& v) {
  switch (v.type()) {
    case Json::value_t::boolean:
      return v.get<bool>();
    case Json::value_t::number_integer:
      return v.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
      return v.get<std::uint64_t>() != 0;
    case Json::value_t::number_float:
      return v.get<double>() != 0.0;
    case Json::value_t::string:
      // Only the length counts: the texts "false" and "0" are true.
      return !v.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return !v.empty();
    default:
      return false;
  }
}

std::string json_as_text(const Json& v) {
  // Returned without the quotes and escapes that dump would add.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zolva
