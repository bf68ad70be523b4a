/*
 * Writes and reads the one-line JSON message between two starts of the viewer. The folder goes out
 * as "dir" when it is UTF-8 and as hex in "dir_bytes" when it is not, and the reader accepts at
 * most one of the two. The reader checks everything again instead of relying on the writer.
 */
#include "app/handover.h"

#include "app/path_text.h"
#include "core/json_file.h"
#include "core/unicode.h"

namespace zolva {

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string to_hex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps both table indexes within 0 to 15: byte 0xE3 gives 14 and 3, so "e3".
  for (const unsigned char c : bytes) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

// Takes only what to_hex writes: an even count of digits, letters in lower case. "e3" gives 14 *
// 16 + 3 = 227.
std::optional<std::string> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

}  // namespace

std::string handover_message(const HandOver& h) {
  Json j = Json::object();
  if (h.dir) {
    const std::string dir = path_to_utf8(*h.dir);
    // A name that is not text (bytes some file systems allow) travels as hex,
    // unchanged: the running copy decides what to do with it.
    if (is_valid_utf8(dir)) {
      j["dir"] = dir;
    } else {
      j["dir_bytes"] = to_hex(dir);
    }
  }
  return j.dump() + "\n";
}

std::optional<HandOver> parse_handover(std::string_view text) {
  // The size is checked first, so an oversized message is never parsed. The closing LF counts
  // towards it.
  if (text.size() > MAX_HANDOVER_BYTES || !is_valid_utf8(text)) return std::nullopt;
  // With exceptions off, a syntax error gives a value that is not an object, which the next check
  // drops.
  const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (!j.is_object()) return std::nullopt;
  // Two layers of optional: the outer one is empty for a member of the wrong type, the inner one
  // for a member that is absent.
  const auto text_member = [&j](const char* key) -> std::optional<std::optional<std::string>> {
    const auto it = j.find(key);
    if (it == j.end()) return std::optional<std::string>{};
    if (!it->is_string()) return std::nullopt;
    return std::optional<std::string>{it->get<std::string>()};
  };
  const auto dir_text = text_member("dir");
  const auto dir_hex = text_member("dir_bytes");
  if (!dir_text || !dir_hex || (*dir_text && *dir_hex)) return std::nullopt;
  std::optional<std::string> dir = *dir_text;
  if (*dir_hex) {
    dir = from_hex(**dir_hex);
    if (!dir || is_valid_utf8(*dir)) return std::nullopt;  // text comes as "dir"
  }
  HandOver h;
  // Neither member is a valid message: a start without a folder.
  if (!dir) return h;
  // System calls end a path at a NUL, so such a name would point to another folder.
  if (dir->empty() || dir->find('\0') != std::string::npos) return std::nullopt;
  try {
    const std::filesystem::path p = path_from_utf8(*dir);
    if (!p.is_absolute()) return std::nullopt;
    h.dir = p;
  } catch (...) {
    return std::nullopt;  // bytes this system cannot make a path of
  }
  return h;
}

}  // namespace zolva
