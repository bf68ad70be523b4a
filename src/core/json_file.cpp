#include "core/json_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/os.h"
#include "core/unicode.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

// The shortest digits that read back, laid out as the file has always had
// them: positional for decimal exponents -4 to 15 ("0.82", "1.0"), else
// "1.5e+16". nlohmann's own Grisu2 output is sometimes a digit longer.
void append_double(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no such numbers; nlohmann writes the same
    return;
  }
  char buf[64];  // ample: "-d.dddddddddddddddde-324"
  // Without a precision, to_chars gives the fewest digits that read back to the same double. The
  // scientific form keeps digits and exponent apart, so the layout below only has to place the
  // point.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e = sci.find('e');
  if (ec != std::errc() || e == std::string_view::npos) {
    out += Json(v).dump();
    return;
  }
  int exponent = 0;
  const char* exp_begin = sci.data() + e + 1;
  // from_chars rejects a leading plus sign, so the one in "e+03" is stepped over; a minus is
  // parsed as part of the number.
  std::from_chars(exp_begin + (*exp_begin == '+'), sci.data() + sci.size(), exponent);
  if (exponent < -4 || exponent >= 16) {
    out.append(sci);
    return;
  }
  std::string_view mantissa = sci.substr(0, e);
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  // The digits without their point: "8.2" becomes "82". A one-digit mantissa such as "1" has no
  // point and nothing more to add.
  std::string digits(1, mantissa.front());
  if (mantissa.size() > 2) digits.append(mantissa.substr(2));
  // 0.00015 is 1.5e-04: three zeros follow "0.", then "15".
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  // Number of digits before the point. 1500 is 1.5e+03, so "15" is padded to four digits and gets
  // ".0", which keeps it a fraction when read back; 12.5 is 1.25e+01 and splits after two digits.
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
    out += ".0";
  } else {
    out.append(digits, 0, whole);
    out.push_back('.');
    out.append(digits, whole);
  }
}

// Recurses once per nesting level, and depth is the level of the value's own closing bracket, with
// its members one level deeper. The caller has already placed the cursor, so nothing is indented
// before the value itself.
void append_json(std::string& out, const Json& value, int depth) {
  constexpr auto kReplace = Json::error_handler_t::replace;
  const auto line = [&](int level) {
    out += "\r\n";
    out.append(static_cast<std::size_t>(level) * 2, ' ');
  };
  if (value.is_object()) {
    if (value.empty()) {
      out += "{}";
      return;
    }
    out.push_back('{');
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out.push_back(',');
      first = false;
      line(depth + 1);
      // A key needs the same escaping as a string value. With the replace handler, bad UTF-8
      // becomes a replacement character where the default handler would throw.
      out += Json(key).dump(-1, ' ', false, kReplace);
      out += ": ";
      append_json(out, member, depth + 1);
    }
    line(depth);
    out.push_back('}');
  } else if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    out.push_back('[');
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i) out.push_back(',');
      line(depth + 1);
      append_json(out, value[i], depth + 1);
    }
    line(depth);
    out.push_back(']');
  } else if (value.is_number_float()) {
    append_double(out, value.get<double>());
  } else {
    out += value.dump(-1, ' ', false, kReplace);
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  if (!is_valid_utf8(text)) {
    // The JSON library's replacement rules, whatever they are, stay the one truth.
    out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  append_valid_json_string(out, text);
}

namespace {

// Non-zero when any byte of the word is a control character, '"' or '\\'
// (exact for the word as a whole, not for which byte).
inline std::uint64_t needs_escape(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t quote = w ^ (kOnes * '"');
  const std::uint64_t backslash = w ^ (kOnes * '\\');
  const std::uint64_t below_space = (w - kOnes * 0x20) & ~w;
  return (below_space | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) & kHigh;
}

// One byte that needs an escape, as JSON writes it.
inline char* put_escape(char* p, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '\\';
  switch (c) {
    case '"':
    case '\\':
      *p++ = static_cast<char>(c);
      break;
    case '\b':
      *p++ = 'b';
      break;
    case '\f':
      *p++ = 'f';
      break;
    case '\n':
      *p++ = 'n';
      break;
    case '\r':
      *p++ = 'r';
      break;
    case '\t':
      *p++ = 't';
      break;
    default:
      std::memcpy(p, "u00", 3);
      p[3] = kHex[c >> 4];
      p[4] = kHex[c & 15];
      p += 5;
  }
  return p;
}

}  // namespace

// Index of the first byte at or after i that needs an escape, or n. Sixteen
// bytes at a time as a vector of the compiler's (SSE2 on x86-64), then words.
std::size_t next_escape(const char* s, std::size_t i, std::size_t n) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  for (; i + 16 <= n; i += 16) {
    Bytes v;
    std::memcpy(&v, s + i, 16);
    const Bytes hit = (v < 0x20) | (v == '"') | (v == '\\');
    std::uint64_t half[2];
    std::memcpy(half, &hit, 16);
    if (half[0]) return i + static_cast<std::size_t>(__builtin_ctzll(half[0])) / 8;
    if (half[1]) return i + 8 + static_cast<std::size_t>(__builtin_ctzll(half[1])) / 8;
  }
  // The rest, under 16 bytes: two words that may overlap, the second ending
  // at the end; the bytes one by one only where a word says so.
  if (n - i >= 8) {
    std::uint64_t first, last;
    std::memcpy(&first, s + i, 8);
    std::memcpy(&last, s + n - 8, 8);
    if (!needs_escape(first) && !needs_escape(last)) return n;
  }
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == '"' || c == '\\') return i;
  }
  return n;
}

void append_valid_json_string(std::string& out, std::string_view text) {
  const std::size_t n = text.size();
  const char* s = text.data();
  out.reserve(out.size() + n + 2);
  out.push_back('"');
  std::size_t i = 0;
  while (true) {
    const std::size_t e = next_escape(s, i, n);
    out.append(s + i, e - i);
    if (e == n) break;
    const auto c = static_cast<unsigned char>(s[e]);
    i = e + 1;
    char escape[6];
    out.append(escape, static_cast<std::size_t>(put_escape(escape, c) - escape));
  }
  out.push_back('"');
}

// Each block of sixteen is stored whole before its escapes are looked at;
// the output moves on by the bytes that needed none, so the copy and the
// search are one pass.
char* put_valid_json_chars(char* p, std::string_view text) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i + 16 <= n) {
    Bytes v;
    std::memcpy(&v, s + i, 16);
    std::memcpy(p, &v, 16);
    const Bytes hit = (v < 0x20) | (v == '"') | (v == '\\');
    std::uint64_t half[2];
    std::memcpy(half, &hit, 16);
    if (!(half[0] | half[1])) {
      p += 16;
      i += 16;
      continue;
    }
    const std::size_t k = half[0] ? static_cast<std::size_t>(__builtin_ctzll(half[0])) / 8
                                  : 8 + static_cast<std::size_t>(__builtin_ctzll(half[1])) / 8;
    p = put_escape(p + k, static_cast<unsigned char>(s[i + k]));
    i += k + 1;
  }
  // The rest, under 16 bytes: two words that may overlap, as in next_escape().
  const std::size_t rest = n - i;
  if (rest >= 8) {
    std::uint64_t first, last;
    std::memcpy(&first, s + i, 8);
    std::memcpy(&last, s + n - 8, 8);
    if (!needs_escape(first) && !needs_escape(last)) {
      std::memcpy(p, &first, 8);
      std::memcpy(p + rest - 8, &last, 8);
      return p + rest;
    }
  } else if (rest >= 4) {  // the same with words of four, each widened
    std::uint32_t first, last;
    std::memcpy(&first, s + i, 4);
    std::memcpy(&last, s + n - 4, 4);
    // Four bytes of 'a' above each word: they need no escape.
    constexpr std::uint64_t kFill = 0x6161616100000000ull;
    if (!needs_escape(kFill | first) && !needs_escape(kFill | last)) {
      std::memcpy(p, &first, 4);
      std::memcpy(p + rest - 4, &last, 4);
      return p + rest;
    }
  }
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == '"' || c == '\\') {
      p = put_escape(p, c);
    } else {
      *p++ = static_cast<char>(c);
    }
  }
  return p;
}

std::string dump_json_text(const Json& value) {
  std::string out;
  append_json(out, value, 0);
  return out;
}

std::uint64_t stable_hash(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // Bytes are taken as unsigned: a negative char would be sign-extended before the xor and change
  // the hash between platforms. Temporary file names depend on the result.
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

std::optional<std::string> read_file_bytes(const fs::path& path) {
  std::error_code ec;
  // Some systems let a folder be opened as a stream, so it is turned away first. An empty file is
  // a success and gives an empty string.
  if (fs::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

namespace {

std::string utf8_name(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace

// Hidden, short whatever the target's length, and its own for each target so
// a later write can tell its leftovers from anything else:
// ".<hash of the target name>.tmp", then 8 random hex digits.
std::string temporary_name_prefix(const fs::path& path) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, ".%016llx.tmp",
                static_cast<unsigned long long>(stable_hash(utf8_name(path))));
  return prefix;
}

namespace {

fs::path temp_sibling(const fs::path& path) {
  static std::mt19937_64 rng{std::random_device{}()};
  char suffix[16];
  // The mask keeps 32 bits, so the suffix is exactly eight digits, the length
  // remove_stale_temporaries looks for.
  std::snprintf(suffix, sizeof suffix, "%08llx", static_cast<unsigned long long>(rng() & 0xffffffffULL));
  return path.parent_path() / (temporary_name_prefix(path) + suffix);  // ASCII only
}

bool is_hex_run(std::string_view s, std::size_t length) {
  return s.size() == length && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Leftovers of earlier writes of the same target that were cut short: ours
// and those of older versions ("<name>.tmp<8 hex digits>").
void remove_stale_temporaries(const fs::path& path) {
  const std::string ours = temporary_name_prefix(path);
  const std::string older = utf8_name(path) + ".tmp";
  std::error_code ec;
  const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::vector<fs::path> stale;
  std::vector<os::FolderEntry> entries;
  os::list_folder(dir, entries, ec);
  // The prefix alone is not enough: for "task.json", "task.json.tmp0a1b2c3d" is a leftover, but
  // "task.json.tmp.bak" is somebody else's file and stays.
  for (const os::FolderEntry& e : entries) {
    const std::u8string raw = e.path.filename().u8string();
    const std::string_view name(reinterpret_cast<const char*>(raw.data()), raw.size());
    if ((name.starts_with(ours) && is_hex_run(name.substr(ours.size()), 8)) ||
        (name.starts_with(older) && is_hex_run(name.substr(older.size()), 8))) {
      stale.push_back(e.path);
    }
  }
  // Errors are ignored here: the new contents are already in place, and a leftover that cannot be
  // deleted must not make the save fail.
  for (const fs::path& p : stale) fs::remove(p, ec);
}

}  // namespace

bool is_read_only(const fs::path& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  return !ec && fs::is_regular_file(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::string write_failure_reason(const std::error_code& ec) {
  // A failed C call need not set errno, which leaves an empty code with no cause to name.
  if (!ec) return "write failed";
  if (ec == std::errc::no_space_on_device) return "no space left";
  if (ec == std::errc::read_only_file_system) return "read-only";
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return "access denied";
  if (ec == std::errc::not_a_directory) return "not a folder";
  if (ec == std::errc::is_a_directory) return "is a folder";
  if (ec == std::errc::file_too_large) return "file too large";
  if (ec == std::errc::no_such_file_or_directory) return "folder missing";
  return ec.message();
}

namespace {

// The file being saved and why it could not be: the same words for the same
// cause, never the temporary file's random name, so repeats count as one.
[[noreturn]] void throw_write_failure(const char* what, const fs::path& target, const std::string& reason) {
  const std::u8string name = target.u8string();
  throw std::runtime_error(std::string(what) + " " + std::string(name.begin(), name.end()) + ": " + reason);
}

std::error_code last_error() { return {errno, std::generic_category()}; }

// Windows reports a path through a file as missing; the cause is the same
// as where the system says "not a directory", so it is named the same.
std::string open_failure_reason(const fs::path& path, const std::error_code& failure) {
  if (failure == std::errc::no_such_file_or_directory) {
    std::error_code ec;
    // Walks up to the nearest ancestor that exists. For "a/b/c.json" where "b" is a file, the
    // answer is "not a folder"; if a real folder is met first, the original cause stands.
    for (fs::path p = path.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
      const fs::file_status st = fs::status(p, ec);
      if (fs::is_directory(st)) break;
      if (fs::exists(st)) return write_failure_reason(std::make_error_code(std::errc::not_a_directory));
      if (p == p.parent_path()) break;
    }
  }
  return write_failure_reason(failure);
}

}  // namespace

void write_file_atomic(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  // Renaming over a read-only file works on some systems: the mark is the
  // player's wish that it stays as it is.
  if (is_read_only(path)) throw_write_failure("cannot write", path, "read-only");
  // Taken before anything is written, because after the rename the old file's permissions are
  // gone.
  const fs::file_status old = fs::status(path, ec);
  // A failure here is not reported at once: opening the temporary file then fails too and supplies
  // the reason.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const fs::path tmp = temp_sibling(path);
  errno = 0;
  std::FILE* f = os::open_for_writing(tmp);
  if (!f) throw_write_failure("cannot write", path, open_failure_reason(tmp, last_error()));
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool flushed = written && os::flush_to_disk(f);
  std::error_code failure;
  // Read before fclose, which may overwrite errno. The close still runs after a failed write, and
  // its own error counts only if there was none before.
  if (!flushed) failure = last_error();
  errno = 0;
  const bool closed = std::fclose(f) == 0;
  if (!closed && !failure) failure = last_error();
  if (!flushed || !closed) {
    fs::remove(tmp, ec);
    throw_write_failure("cannot write", path, write_failure_reason(failure));
  }
  // Set before the rename, so the file never appears under its final name with other permissions.
  // A target that did not exist keeps the defaults.
  if (fs::is_regular_file(old)) fs::permissions(tmp, old.permissions() & fs::perms::all, ec);
  fs::rename(tmp, path, ec);
  if (ec) {
    // A separate code, so that the clean-up cannot overwrite the rename's error reported next.
    std::error_code ignored;
    fs::remove(tmp, ignored);
    throw_write_failure("cannot replace", path, write_failure_reason(ec));
  }
  remove_stale_temporaries(path);
}

std::optional<fs::path> keep_aside(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec) || is_read_only(path)) return std::nullopt;
  // Tries ".broken", then ".broken.1" up to ".broken.999", and gives up when all are taken.
  // Existing names are skipped because a rename could replace an earlier kept copy.
  for (int n = 0; n < 1000; ++n) {
    fs::path target = path;
    target += n == 0 ? std::string(".broken") : ".broken." + std::to_string(n);
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (ec) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

}  // namespace zolva
