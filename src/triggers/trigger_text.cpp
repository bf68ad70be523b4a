#include "triggers/trigger_text.h"

#include <algorithm>

namespace zolva {

namespace {

// Longest key looked up between braces; a longer run is plain text.
constexpr std::size_t kMaxKeyBytes = 64;

// Cuts `out` back to at most `limit` bytes, at a character boundary.
void cut_at(std::string& out, std::size_t limit) {
  if (out.size() <= limit) return;
  std::size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80) --n;
  out.resize(n);
}

const std::string_view* value_of(std::string_view key, const TemplateValues& v) {
  if (key == "character") return &v.character;
  if (key == "time") return &v.time;
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
    const auto i = static_cast<std::size_t>(key[0] - '0');
    return i < v.groups.size() ? &v.groups[i] : nullptr;
  }
  for (const auto& [name, index] : v.names) {
    if (name == key && index >= 0 && static_cast<std::size_t>(index) < v.groups.size()) {
      return &v.groups[static_cast<std::size_t>(index)];
    }
  }
  return nullptr;
}

}  // namespace

void expand_template_into(std::string_view tmpl, const TemplateValues& values, std::string& out) {
  const std::size_t limit = out.size() + kMaxExpandedTextBytes;
  std::size_t i = 0;
  while (i < tmpl.size() && out.size() < limit) {
    const std::size_t open = tmpl.find('{', i);
    if (open == std::string_view::npos) {
      out.append(tmpl.substr(i));
      break;
    }
    out.append(tmpl.substr(i, open - i));
    const std::size_t close = tmpl.find_first_of("{}", open + 1);
    if (close == std::string_view::npos || tmpl[close] == '{' || close - open - 1 > kMaxKeyBytes) {
      // No key here: the brace is text, and the next one may open a key.
      out.push_back('{');
      i = open + 1;
      continue;
    }
    const std::string_view key = tmpl.substr(open + 1, close - open - 1);
    if (const std::string_view* v = value_of(key, values)) {
      out.append(v->substr(0, std::min(v->size(), limit - std::min(limit, out.size()) + 4)));
    } else {
      out.append(tmpl.substr(open, close - open + 1));
    }
    i = close + 1;
  }
  cut_at(out, limit);
}

std::string expand_template(std::string_view tmpl, const TemplateValues& values) {
  std::string out;
  expand_template_into(tmpl, values, out);
  return out;
}

}  // namespace zolva
