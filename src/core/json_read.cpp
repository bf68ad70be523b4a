#include "core/json_read.h"

#include <system_error>

namespace zolva {

namespace fs = std::filesystem;

std::optional<Json> parse_json_strict(std::string_view bytes) {
  // nlohmann skips a leading byte-order mark on its own; refuse it first.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
  Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

JsonFileRead read_json_file(const fs::path& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec && st.type() != fs::file_type::not_found) return {JsonFileState::unreadable, nullptr};
  if (st.type() == fs::file_type::not_found) return {JsonFileState::missing, nullptr};
  const auto bytes = read_file_bytes(path);
  if (!bytes) return {JsonFileState::unreadable, nullptr};
  auto parsed = parse_json_strict(*bytes);
  if (!parsed) return {JsonFileState::invalid, nullptr};
  return {JsonFileState::ok, std::move(*parsed)};
}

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
      return !v.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return !v.empty();
    default:
      return false;
  }
}

std::string json_as_text(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace zolva
