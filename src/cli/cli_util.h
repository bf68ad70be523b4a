#pragma once
// Helpers shared by the zolva-logtool commands: reading chat logs the way the
// viewer does, JSON lines on standard output, and option parsing.
#include <cstdio>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "core/json_file.h"
#include "ingest/entry.h"
#include "ingest/line_splitter.h"
#include "meter/tally.h"

namespace zolva::cli {

// Every chat entry of a file, decoded and parsed line by line exactly as the
// tail reader does, handed to on_entry one at a time as the file is read in
// bounded steps; "-" reads standard input. False when the file cannot be
// read, with a one-line reason in `error` (entries before a read failure
// have been handed on).
bool for_each_log_entry(const std::string& path, const std::function<void(Entry&& entry)>& on_entry,
                        std::string* error = nullptr);

// A log opened as for_each_log_entry() opens it: standard input for "-".
struct LogSource {
  std::FILE* file = nullptr;
  std::unique_ptr<std::istream> stream;
  bool ok() const { return file || stream; }
};
LogSource open_log(const std::string& path, std::string* error);
void read_failed(const std::string& path, std::string* error);

// for_each_log_entry() with each entry as views (EntryView) that last until
// the next entry: no field is copied that the line holds as it is, and the
// handler is called directly on every line. `fields` says which of the
// entry's fields are filled.
template <class OnEntry>
bool for_each_log_entry_view(const std::string& path, OnEntry&& on_entry, std::string* error = nullptr,
                             EntryFields fields = EntryFields::all) {
  LogSource source = open_log(path, error);
  if (!source.ok()) return false;
  EntryViewReader reader(fields);
  EntryView view;
  const auto on_line = [&](std::string_view line, bool cut, bool utf8) {
    if (reader.parse(line, cut, utf8, view)) on_entry(std::as_const(view));
  };
  const bool done = source.file ? for_each_checked_line_direct(source.file, on_line)
                                : for_each_checked_line_direct(*source.stream, on_line);
  if (!done) read_failed(path, error);
  return done;
}

// {"bracket_time": ..., "color": ..., "message": ..., "sec_of_day": N or null
// as json_line(entry_json(entry)) writes it, without the closing brace, so a
// caller may add members.
void append_entry_members(std::string& out, const Entry& entry);
void append_entry_members(std::string& out, const EntryView& entry);

// Standard output can take nothing more (a full disk, a closed stream, a
// reader that has gone). Thrown by every write so that the command stops at
// once, reading no further; main names the error. Deliberately not a
// std::exception, so no step's own handler takes it for a passing failure.
struct OutputLost {
  int error = 0;  // errno of the failed write
};

// Writes text to standard output and hands it on; throws OutputLost.
void write_out(std::string_view text);
// Throws OutputLost when output can no longer arrive though nothing is being
// written: a command that waits for input checks it while it waits.
void check_out();

// JSON lines for standard output, gathered in a buffer written out in large
// pieces.
class OutputBuffer {
 public:
  // Unwinding from a failed write: nothing more can be written.
  ~OutputBuffer() {
    try {
      flush();
    } catch (const OutputLost&) {
    }
  }
  std::string& text() { return text_; }
  // Writes the buffer out once it has grown past a few hundred kilobytes.
  void spill() {
    if (text_.size() >= kSpillBytes) flush();
  }
  void flush();

 private:
  static constexpr std::size_t kSpillBytes = 256 * 1024;
  std::string text_;
};

// Output written straight into a buffer of its own, for the commands that
// write a line for every log line; written out in large pieces like
// OutputBuffer.
class LineOutput {
 public:
  LineOutput() = default;
  ~LineOutput() {
    try {
      flush();
    } catch (const OutputLost&) {
    }
  }
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  // Room for at least n bytes at the end, written through the pointer and
  // kept by commit(); may write out what came before.
  char* room(std::size_t n) {
    if (n > capacity_ - used_) make_room(n);
    return data_.data() + used_;
  }
  // Keeps what was written up to `end` (a pointer from room() on).
  void commit(const char* end) {
    used_ = static_cast<std::size_t>(end - data_.data());
    if (used_ >= kSpillBytes) flush();
  }
  void flush();

 private:
  static constexpr std::size_t kSpillBytes = 256 * 1024;
  void make_room(std::size_t n);
  std::size_t capacity_ = 2 * kSpillBytes;
  std::size_t used_ = 0;
  ReadBuffer data_{capacity_};  // on a page of its own, as the kernel copies it fastest
};

// The entry's JSON line, as append_entry_members() and a closing "}\n".
void write_entry_line(LineOutput& out, const EntryView& entry);

// Text for a terminal, from a log or a history: control characters (C0
// but tab, DEL, C1) written as "\x1B" or "\u009B", so that no chat line or
// character name can move the cursor, retitle or clear the terminal.
std::string terminal_text(std::string_view text);

// {"bracket_time", "color", "message", "sec_of_day"} (null when absent).
Json entry_json(const Entry& entry);

// A JSON number while it fits in 64 bits, else its exact digits as a string,
// so no reader loses a digit.
Json tally_json(const Tally& t);

// One JSON value on one line: ", " and ": " between members, non-ASCII as
// itself, invalid UTF-8 replaced.
std::string json_line(const Json& value);

// Writes json_line(value) and a line feed to standard output (write_out).
void print_json_line(const Json& value);

struct OptionSpec {
  std::string name;  // "--interval-ms"
  bool takes_value = false;
};

struct ParsedOptions {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // options with a value
  std::set<std::string> flags;                // options without one
  bool help = false;                          // -h or --help
  std::string error;                          // non-empty on an unknown option or a missing value
};

// "--name value" and "--name=value"; "--" ends the options; "-" is positional.
ParsedOptions parse_options(const Args& args, const std::vector<OptionSpec>& specs);

// Reads a whole decimal integer, one beyond the range as the nearest end;
// absent on anything else.
std::optional<long long> parse_integer(const std::string& text);

// One option's help: `lead` (the option, padded to the text's column), then
// the words of `text` filled into lines of at most kHelpWidth characters,
// each later line indented to that column; ends with a line feed.
inline constexpr std::size_t kHelpWidth = 79;
std::string option_help(std::string_view lead, std::string_view text);

}  // namespace zolva::cli
