// Reading a document that is JSON by its grammar but holds values the strict
// reader refuses: a number beyond a double, a string with an unpaired
// surrogate escape, a raw control character or bytes that are not UTF-8.
// The grammar is walked here; each scalar token is handed to the strict
// parser on its own, so every value taken is exactly what the strict reader
// would have made of it, and one it refuses is left out.
#include <set>
#include <string>
#include <utility>

#include "core/json_document_builder.h"
#include "core/json_read.h"
#include "core/unicode.h"

namespace zolva {

namespace {

class Salvager {
 public:
  explicit Salvager(std::string_view text) : text_(text) {}

  std::optional<SalvagedJson> run() {
    skip_space();
    if (!value(0, true)) return std::nullopt;
    skip_space();
    // The strict reader takes a NUL byte for the end of the input.
    if ((pos_ != text_.size() && text_[pos_] != '\0') || !root_taken_) return std::nullopt;
    SalvagedJson out{builder_.take(), std::move(skipped_)};
    return out;
  }

 private:
  // Parses the value at pos_. False on a fault of the grammar (or nesting
  // beyond kMaxJsonDepth): the document is no JSON. A scalar the strict
  // parser refuses is noted and left out; `emit` false parses without
  // building (the value of an unreadable key).
  bool value(std::size_t depth, bool emit) {
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '{' || c == '[') return container(c == '{', depth, emit);
    const std::size_t start = pos_;
    if (!scalar_extent()) return false;
    if (!emit) return true;
    Json v = Json::parse(text_.substr(start, pos_ - start), nullptr, false);
    if (v.is_discarded()) {
      note_skipped();
      return true;
    }
    put(v);
    return true;
  }

  bool container(bool object, std::size_t depth, bool emit) {
    if (depth >= kMaxJsonDepth) return false;
    if (emit) {
      if (!(object ? builder_.start_object(0) : builder_.start_array(0))) return false;
      if (depth == 0) root_taken_ = true;
    }
    const char close = object ? '}' : ']';
    ++pos_;
    skip_space();
    if (at(close)) return finish(object, emit);
    for (;;) {
      bool emit_member = emit;
      if (object) {
        const std::size_t start = pos_;
        if (!at('"') || !scalar_extent()) return false;
        Json key = Json::parse(text_.substr(start, pos_ - start), nullptr, false);
        if (depth == 0) top_key_ = key.is_string() ? key.get<std::string>() : unreadable_key(start);
        if (emit && !key.is_string()) {
          note_skipped();
          emit_member = false;
        }
        skip_space();
        if (!at(':')) return false;
        ++pos_;
        skip_space();
        // Scalars are checked before their key is built, so a left-out value
        // leaves no member behind.
        if (emit_member && (at('{') || at('['))) builder_.key(key.get_ref<std::string&>());
        if (emit_member && !at('{') && !at('[')) {
          const std::size_t value_start = pos_;
          if (!scalar_extent()) return false;
          Json v = Json::parse(text_.substr(value_start, pos_ - value_start), nullptr, false);
          if (v.is_discarded()) {
            note_skipped();
          } else {
            builder_.key(key.get_ref<std::string&>());
            put(v);
          }
        } else if (!value(depth + 1, emit_member)) {
          return false;
        }
      } else if (!value(depth + 1, emit)) {
        return false;
      }
      skip_space();
      if (at(close)) return finish(object, emit);
      if (!at(',')) return false;
      ++pos_;
      skip_space();
    }
  }

  bool finish(bool object, bool emit) {
    ++pos_;
    if (emit) object ? builder_.end_object() : builder_.end_array();
    return true;
  }

  // Moves past one string, number or literal as the grammar delimits it,
  // whatever its content; false when no such token starts here.
  bool scalar_extent() {
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    if (c == '"') {
      for (++pos_; pos_ < text_.size(); ++pos_) {
        if (text_[pos_] == '\\') {
          ++pos_;
        } else if (text_[pos_] == '"') {
          ++pos_;
          return true;
        }
      }
      return false;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number_extent();
    for (const std::string_view word : {"true", "false", "null"}) {
      if (text_.substr(pos_, word.size()) == word) {
        pos_ += word.size();
        return true;
      }
    }
    return false;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number_extent() {
    if (at('-')) ++pos_;
    if (at('0')) {
      ++pos_;
    } else if (!digits()) {
      return false;
    }
    if (at('.')) {
      ++pos_;
      if (!digits()) return false;
    }
    if (at('e') || at('E')) {
      ++pos_;
      if (at('+') || at('-')) ++pos_;
      if (!digits()) return false;
    }
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  void put(Json& v) {
    root_taken_ = true;
    switch (v.type()) {
      case Json::value_t::string:
        builder_.string(v.get_ref<std::string&>());
        break;
      case Json::value_t::number_integer:
        builder_.number_integer(v.get<Json::number_integer_t>());
        break;
      case Json::value_t::number_unsigned:
        builder_.number_unsigned(v.get<Json::number_unsigned_t>());
        break;
      case Json::value_t::number_float:
        builder_.number_float(v.get<Json::number_float_t>(), {});
        break;
      case Json::value_t::boolean:
        builder_.boolean(v.get<bool>());
        break;
      default:
        builder_.null();
        break;
    }
  }

  // The top-level key under which something was left out, each named once.
  void note_skipped() {
    if (seen_.insert(top_key_).second) skipped_.push_back(top_key_);
  }

  // An unreadable top-level key as far as it can be shown: as written
  // between its quotes, escapes and all, with what is not UTF-8 replaced.
  std::string unreadable_key(std::size_t start) const {
    const std::string_view raw = text_.substr(start + 1, pos_ - start - 2);
    std::string shown;
    for (std::size_t i = 0; i < raw.size();) append_utf8(shown, next_code_point(raw, i));
    return shown;
  }

  bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  void skip_space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  json_detail::DocumentBuilder builder_;
  bool root_taken_ = false;
  std::string top_key_;
  std::set<std::string> seen_;
  std::vector<std::string> skipped_;
};

}  // namespace

std::optional<SalvagedJson> parse_json_salvaging(std::string_view bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kMark)) bytes.remove_prefix(kMark.size());
  if (bytes.starts_with(kMark)) return std::nullopt;
  return Salvager(bytes).run();
}

}  // namespace zolva
