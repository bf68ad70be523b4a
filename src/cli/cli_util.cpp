#include "cli/cli_util.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace zolva::cli {

std::vector<std::string_view> split_log_lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const void* hit = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
    const std::size_t lf =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) : bytes.size();
    std::size_t end = lf;
    while (end > start && bytes[end - 1] == '\r') --end;
    lines.push_back(bytes.substr(start, end - start));
    start = lf + 1;
  }
  return lines;
}

namespace {

std::optional<std::string> read_stdin() {
  std::string data;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) data.append(buffer, got);
  if (std::ferror(stdin)) return std::nullopt;
  return data;
}

}  // namespace

std::optional<std::vector<Entry>> read_log_entries(const std::string& path, std::string* error) {
  std::optional<std::string> bytes;
  if (path == "-") {
    bytes = read_stdin();
  } else {
    const std::filesystem::path p(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) {
      if (error) *error = path + ": no such file";
      return std::nullopt;
    }
    bytes = read_file_bytes(p);
  }
  if (!bytes) {
    if (error) *error = path + ": cannot read the file";
    return std::nullopt;
  }
  std::vector<Entry> entries;
  for (const std::string_view line : split_log_lines(*bytes)) {
    if (auto entry = parse_log_line(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

Json entry_json(const Entry& entry) {
  Json j = Json::object();
  j["bracket_time"] = entry.bracket_time;
  j["color"] = entry.color;
  j["message"] = entry.message;
  j["sec_of_day"] = entry.sec_of_day ? Json(*entry.sec_of_day) : Json(nullptr);
  return j;
}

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

void print_json_line(const Json& value) {
  const std::string line = json_line(value) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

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
  if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

}  // namespace zolva::cli
