/*
 * Reads logs, writes JSON to standard output and parses options for command-line tools. A log
 * passes from open_log through the line splitter and parse_log_line to a callback. Output is
 * gathered in OutputBuffer or LineOutput and ends in write_out, which flushes at once and throws
 * OutputLost on failure. Both buffers drop their pending text before that exception leaves them,
 * so a later flush cannot send it twice.
 */
#include "cli/cli_util.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/os.h"
#include "core/path_utf8.h"
#include "ingest/line_splitter.h"

namespace zolva::cli {

// False means the log could not be opened or reading broke off; entries handed on before that stay
// delivered. A callback that moves the strings out of the entry takes their capacity along, while
// one that only reads leaves it for the next line.
bool for_each_log_entry(const std::string& path, const std::function<void(Entry&&)>& on_entry,
                        std::string* error) {
  Entry reused;  // its strings' capacity serves every line
  const LineHandler on_line = [&on_entry, &reused](std::string_view line, bool cut) {
    if (!cut) {
      if (parse_log_line(line, reused)) on_entry(std::move(reused));
    } else if (parse_log_line(line, cut, reused)) {
      on_entry(std::move(reused));
    }
  };
  LogSource source = open_log(path, error);
  if (!source.ok()) return false;
  const bool done =
      source.file ? for_each_line(source.file, on_line) : for_each_line(*source.stream, on_line);
  if (!done) read_failed(path, error);
  return done;
}

LogSource open_log(const std::string& path, std::string* error) {
  LogSource source;
  if (path == "-") {
    source.file = stdin;
    return source;
  }
  const std::filesystem::path p = path_from_utf8(path);
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) {
    if (error) *error = path + ": no such file";
    return source;
  }
  auto in = std::make_unique<std::ifstream>();
  // Some platforms open a directory as a stream and fail only on reading, so it is left unopened
  // and reported below.
  if (!std::filesystem::is_directory(p, ec)) in->open(p, std::ios::binary);
  if (in->is_open()) {
    source.stream = std::move(in);
  } else {
    read_failed(path, error);
  }
  return source;
}

void read_failed(const std::string& path, std::string* error) {
  if (error) *error = path + ": cannot read the file";
}

// Readers of the output must accept both forms: a tally too large for 64 bits goes out as a JSON
// string, so no digit is lost to rounding.
Json tally_json(const Tally& t) {
  if (auto small = t.to_u64()) return Json(*small);
  return Json(t.to_string());
}

void append_entry_members(std::string& out, const Entry& entry) {
  append_entry_members(out, EntryView{entry.bracket_time, entry.color, entry.message, entry.sec_of_day});
}

// An entry's strings are well-formed UTF-8 (decoding guarantees it), so they
// are escaped without a second check.
void append_entry_members(std::string& out, const EntryView& entry) {
  // The opening brace is written here but not the closing one: the caller may add members and must
  // close the object.
  out += "{\"bracket_time\": ";
  append_valid_json_string(out, entry.bracket_time);
  out += ", \"color\": ";
  append_valid_json_string(out, entry.color);
  out += ", \"message\": ";
  append_valid_json_string(out, entry.message);
  out += ", \"sec_of_day\": ";
  if (entry.sec_of_day) {
    // Even a 64-bit integer takes at most 20 characters, so the conversion cannot run out of room
    // and ec needs no look.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *entry.sec_of_day);
    out.append(digits, end);
  } else {
    out += "null";
  }
}

namespace {

// Relies on write_out clearing errno first. EIO stands in where the library failed without giving
// a reason, so the exception never carries 0.
[[noreturn]] void throw_output_lost() {
  const int error = errno != 0 ? errno : EIO;
  throw OutputLost{error};
}

}  // namespace

void write_out(std::string_view text) {
  errno = 0;
  // Flushed at once: an error surfaces at this write, not at exit.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0 ||
      std::ferror(stdout))
    throw_output_lost();
}

void check_out() {
  if (const int error = os::output_gone(stdout)) throw OutputLost{error};
}

void OutputBuffer::flush() {
  try {
    write_out(text_);
  } catch (const OutputLost&) {
    text_.clear();  // never tried again
    throw;
  }
  text_.clear();  // keeps its capacity for the next lines
}

void LineOutput::flush() {
  const std::size_t used = std::exchange(used_, 0);  // never tried again
  write_out(std::string_view(data_.data(), used));
}

// Sending the pending text first means nothing has to survive the resize. Growing may move the
// data, so pointers into the old buffer must not be used afterwards.
void LineOutput::make_room(std::size_t n) {
  flush();
  if (n > capacity_) {
    data_.resize(n);
    capacity_ = n;
  }
}

namespace {

// Each string goes in pieces of bounded size, so that a huge line asks for
// room of a few times the piece, not of the line.
constexpr std::size_t kPiece = 16 * 1024;

// Writes through a raw pointer into the buffer of LineOutput: p_ is the next free byte, end_ the
// end of the room asked for. Each writing method first calls need with its worst case. Finish with
// end(), or the bytes since the last commit are not counted, and let nothing else write to the
// same LineOutput meanwhile.
class EntryLineWriter {
 public:
  explicit EntryLineWriter(LineOutput& out) : out_(out), p_(out.room(kRoom)), end_(p_ + kRoom) {}

  template <std::size_t N>
  void literal(const char (&text)[N]) {
    // N counts the terminating zero, which is not copied.
    need(N);
    std::memcpy(p_, text, N - 1);
    p_ += N - 1;
  }
  void string(std::string_view text) {
    do {
      const std::string_view piece = text.substr(0, kPiece);
      need(6 * piece.size() + 16);
      p_ = put_valid_json_chars(p_, piece);
      text.remove_prefix(piece.size());
    } while (!text.empty());
  }
  void number(std::int64_t value) {
    need(24);
    if (value >= 0 && value < 100000) {  // a time of day: at most five digits, as to_chars writes them
      const int count = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : value < 10000 ? 4 : 5;
      // Digits are set from the last to the first: 754 has count 3, so 4 goes to p_[2], 5 to p_[1]
      // and 7 to p_[0].
      for (int k = count - 1; k >= 0; --k) {
        p_[k] = static_cast<char>('0' + value % 10);
        value /= 10;
      }
      p_ += count;
      return;
    }
    p_ = std::to_chars(p_, p_ + 24, value).ptr;
  }
  // Text known to need no escape, as it is.
  void verbatim(std::string_view text) {
    need(text.size());
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }
  void end() { out_.commit(p_); }

 private:
  void need(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) >= n) return;
    // Commit comes before the new request, since asking for room may flush the buffer and would
    // lose uncounted bytes. A long line can thus go out in several writes.
    out_.commit(p_);
    p_ = out_.room(std::max(n, kRoom));
    end_ = p_ + std::max(n, kRoom);
  }
  static constexpr std::size_t kRoom = 4 * kPiece + 64;
  LineOutput& out_;
  char* p_;
  char* end_;
};

}  // namespace

void write_entry_line(LineOutput& out, const EntryView& entry) {
  EntryLineWriter w(out);
  const auto put = [&w, &entry](std::string_view text) {
    if (entry.escape_free) {
      w.verbatim(text);
    } else {
      w.string(text);
    }
  };
  w.literal("{\"bracket_time\": \"");
  put(entry.bracket_time);
  w.literal("\", \"color\": \"");
  put(entry.color);
  w.literal("\", \"message\": \"");
  put(entry.message);
  w.literal("\", \"sec_of_day\": ");
  if (entry.sec_of_day) {
    w.number(*entry.sec_of_day);
  } else {
    w.literal("null");
  }
  w.literal("}\n");
  w.end();
}

Json entry_json(const Entry& entry) {
  Json j = Json::object();
  j["bracket_time"] = entry.bracket_time;
  j["color"] = entry.color;
  j["message"] = entry.message;
  j["sec_of_day"] = entry.sec_of_day ? Json(*entry.sec_of_day) : Json(nullptr);
  return j;
}

// Recurses through objects and arrays because the library's compact dump puts no space after
// commas and colons: {"a":[1,2]} becomes {"a": [1, 2]}. Invalid UTF-8 is replaced instead of
// making dump throw.
std::string json_line(const Json& value) {
  constexpr auto kReplace = Json::error_handler_t::replace;
  if (value.is_object()) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ", ";
      first = false;
      out += Json(key).dump(-1, ' ', false, kReplace);
      out += ": ";
      out += json_line(member);
    }
    return out + "}";
  }
  if (value.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i) out += ", ";
      out += json_line(value[i]);
    }
    return out + "]";
  }
  return value.dump(-1, ' ', false, kReplace);
}

void print_json_line(const Json& value) { write_out(json_line(value) + "\n"); }

// Stops at the first error and keeps what was parsed before it, so look at error before using the
// rest. Names in specs include their dashes, and a repeated option keeps its last value. Help does
// not end the parsing, so an error can stand beside it.
ParsedOptions parse_options(const Args& args, const std::vector<OptionSpec>& specs) {
  ParsedOptions out;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
      out.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      out.help = true;
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const OptionSpec* spec = nullptr;
    for (const auto& s : specs)
      if (s.name == name) spec = &s;
    if (!spec) {
      out.error = "unknown option '" + name + "'";
      return out;
    }
    if (!spec->takes_value) {
      if (eq != std::string::npos) {
        out.error = "option '" + name + "' takes no value";
        return out;
      }
      out.flags.insert(name);
    } else if (eq != std::string::npos) {
      out.values[name] = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so a value of -5 can follow its option.
      out.values[name] = args[++i];
    } else {
      out.error = "option '" + name + "' needs a value";
      return out;
    }
  }
  return out;
}

std::optional<long long> parse_integer(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be used up: "12x" and "12 " give nothing, while strtoll itself skips
  // leading blanks and takes a sign, so " +12" gives 12.
  if (end != text.c_str() + text.size()) return std::nullopt;
  // Out of range: the nearest end, which the caller caps as it would any value.
  if (errno != 0 && errno != ERANGE) return std::nullopt;
  return value;
}

// Wraps text behind lead, indenting further lines by lead's length. Widths are counted in bytes,
// runs of spaces shrink to one, and a word too long for the width is not split.
std::string option_help(std::string_view lead, std::string_view text) {
  std::string out(lead);
  std::size_t line_start = 0;
  bool first_word = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    // The last word has no space after it, so end + 1 would pass the end of the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (word.empty()) continue;
    if (!first_word && out.size() - line_start + 1 + word.size() > kHelpWidth) {
      out += '\n';
      line_start = out.size();
      out.append(lead.size(), ' ');
    } else if (!first_word) {
      out += ' ';
    }
    out += word;
    first_word = false;
  }
  return out + '\n';
}

// Makes control characters visible so that text cannot steer the terminal: byte 0x1B becomes \x1B,
// and a line feed \x0A, which keeps the result on one line. Tabs stay. Backslashes are not
// escaped, so the result cannot be turned back with certainty.
std::string terminal_text(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b < 0x20 && b != '\t') || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      const auto c = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

}  // namespace zolva::cli
