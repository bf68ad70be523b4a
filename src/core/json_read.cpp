#include "core/json_read.h"

#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zolva {

namespace fs = std::filesystem;

namespace {

// Builds the document from the parser's events. ordered_json looks a key up
// by walking its members, so inserting n keys one by one takes n^2 steps;
// here members are appended directly and a large object gets a hash index on
// the side for the duplicate check.
class DocumentBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Json take() { return std::move(root_); }

  bool null() { return put(nullptr) != nullptr; }
  bool boolean(bool v) { return put(v) != nullptr; }
  bool number_integer(number_integer_t v) { return put(v) != nullptr; }
  bool number_unsigned(number_unsigned_t v) { return put(v) != nullptr; }
  bool number_float(number_float_t v, const string_t& /*text*/) { return put(v) != nullptr; }
  bool string(string_t& v) { return put(std::move(v)) != nullptr; }
  bool binary(binary_t& /*v*/) { return false; }  // never produced by JSON text

  bool start_object(std::size_t /*elements*/) { return open(Json::value_t::object); }
  bool start_array(std::size_t /*elements*/) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& k) {
    Frame& top = frames_.back();
    Members& members = top.container->get_ref<Json::object_t&>();
    std::size_t at = members.size();
    if (!top.index.empty()) {
      if (const auto it = top.index.find(k); it != top.index.end()) at = it->second;
    } else {
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == k) {
          at = i;
          break;
        }
      }
    }
    if (at == members.size()) {
      members.emplace_back(std::move(k), nullptr);
      if (!top.index.empty()) {
        top.index.emplace(members.back().first, at);
      } else if (members.size() >= kIndexFrom) {
        for (std::size_t i = 0; i < members.size(); ++i) top.index.emplace(members[i].first, i);
      }
    }
    pending_ = &members[at].second;
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) {
    return false;
  }

 private:
  using Members = Json::object_t::Container;
  // Below this many members a walk is as quick as hashing.
  static constexpr std::size_t kIndexFrom = 16;

  struct Frame {
    Json* container;
    std::unordered_map<std::string, std::size_t> index;  // key -> member position, once large
  };

  template <typename Value>
  Json* put(Value&& v) {
    if (frames_.empty()) {
      root_ = Json(std::forward<Value>(v));
      return &root_;
    }
    Json& parent = *frames_.back().container;
    if (parent.is_array()) {
      auto& elements = parent.get_ref<Json::array_t&>();
      elements.emplace_back(std::forward<Value>(v));
      return &elements.back();
    }
    *pending_ = Json(std::forward<Value>(v));
    return pending_;
  }

  bool open(Json::value_t type) {
    if (frames_.size() >= kMaxJsonDepth) return false;
    frames_.push_back({put(type), {}});
    return true;
  }

  bool close() {
    frames_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Frame> frames_;
  Json* pending_ = nullptr;  // the member whose key was read last
};

}  // namespace

std::optional<Json> parse_json_strict(std::string_view bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kMark)) bytes.remove_prefix(kMark.size());
  // The parser would skip a second mark on its own; that is not JSON.
  if (bytes.starts_with(kMark)) return std::nullopt;
  DocumentBuilder builder;
  if (!Json::sax_parse(bytes.begin(), bytes.end(), &builder)) return std::nullopt;
  return builder.take();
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
