#pragma once
// The event handler that builds a document for the program's JSON readers;
// shared by the strict reader and the salvaging one so both build alike.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json_file.h"
#include "core/json_read.h"

namespace zolva::json_detail {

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

}  // namespace zolva::json_detail
