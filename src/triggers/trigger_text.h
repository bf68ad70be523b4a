#pragma once
// Texts of trigger actions are templates filled from the matched line:
//   {0}         the whole match
//   {1}..{9}    numbered captures
//   {name}      a named capture
//   {character} the logged-in character
//   {time}      the line's bracket time
// Anything else in braces is left as it is; a capture that took no part in
// the match expands to "". Captures are chat text: the result is plain text,
// to be shown as such, and is cut at kMaxExpandedTextBytes.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zolva {

inline constexpr std::size_t kMaxExpandedTextBytes = 4096;

struct TemplateValues {
  // [0] the whole match, [i] capture i; an empty view for one that took no
  // part (or for word triggers: [0] is the matched text, no captures).
  std::vector<std::string_view> groups;
  // Named captures: name -> index into groups.
  std::vector<std::pair<std::string, int>> names;
  std::string_view character;
  std::string_view time;
};

// Appends the expansion to `out` (which is not cleared).
void expand_template_into(std::string_view tmpl, const TemplateValues& values, std::string& out);
std::string expand_template(std::string_view tmpl, const TemplateValues& values);

}  // namespace zolva
