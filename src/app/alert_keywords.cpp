/*
 * Keeps a list of alert words trimmed, within its limits and without two words that fold to the
 * same text. Loading from the settings passes each string through the same add step as an edit, so
 * entries an edit would refuse are dropped. Edits change the caller's vector and return an
 * outcome, which is turned into the player's message separately; writing the settings back is left
 * to the caller.
 */
#include "app/alert_keywords.h"

#include <algorithm>

#include "app/config_keys.h"
#include "core/fold_text.h"
#include "core/unicode.h"

namespace zolva {

namespace {

// Counts code points, not bytes: next_code_point moves i past each one, so "あa" is four bytes but
// counts as 2.
std::size_t char_count(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next_code_point(s, i);
  return n;
}

// Only the searched word is trimmed here, as kept words were trimmed when added.
std::vector<std::string>::iterator find_word(std::vector<std::string>& words, std::string_view word) {
  const std::string folded = fold_text(trim(word));
  return std::find_if(words.begin(), words.end(),
                      [&](const std::string& w) { return fold_text(w) == folded; });
}

}  // namespace

KeywordEdit add_alert_keyword(std::vector<std::string>& words, std::string_view text) {
  const std::string_view word = trim(text);
  // Text can survive trimming and still fold to nothing, which leaves nothing to match.
  if (word.empty() || fold_text(word).empty()) return KeywordEdit::blank;
  if (char_count(word) > MAX_ALERT_KEYWORD_CHARS) return KeywordEdit::too_long;
  // Tested before the size, so repeating a kept word in a full list reports a duplicate.
  if (find_word(words, word) != words.end()) return KeywordEdit::duplicate;
  if (words.size() >= MAX_ALERT_KEYWORDS) return KeywordEdit::full;
  words.emplace_back(word);
  return KeywordEdit::added;
}

KeywordEdit remove_alert_keyword(std::vector<std::string>& words, std::string_view word) {
  const auto it = find_word(words, word);
  if (it == words.end()) return KeywordEdit::missing;
  words.erase(it);
  return KeywordEdit::removed;
}

std::vector<std::string> cfg_alert_keywords(const Json& cfg) {
  std::vector<std::string> words;
  const Json& v = cfg_value(cfg, cfgkey::ALERT_KEYWORDS);
  if (!v.is_array()) return words;
  for (const Json& entry : v) {
    // A full list takes nothing more; reading on would fold every kept word
    // again for each of a long list's remaining entries.
    if (words.size() >= MAX_ALERT_KEYWORDS) break;
    // The outcome is ignored: ["a", 5, " a "] loads as just "a".
    if (entry.is_string()) add_alert_keyword(words, entry.get_ref<const std::string&>());
  }
  return words;
}

std::string keyword_edit_message(KeywordEdit edit, std::string_view word) {
  // Names the word as passed in, so a removal through another spelling shows that spelling, not
  // the stored one.
  const std::string w(trim(word));
  switch (edit) {
    case KeywordEdit::added:
      return "通知ワードに追加しました: " + w;
    case KeywordEdit::removed:
      return "通知ワードから削除しました: " + w;
    case KeywordEdit::blank:
      return "通知ワードが空です";
    case KeywordEdit::too_long:
      return "通知ワードは" + std::to_string(MAX_ALERT_KEYWORD_CHARS) + "文字までです";
    case KeywordEdit::duplicate:
      return "通知ワードに登録済みです: " + w;
    case KeywordEdit::full:
      return "通知ワードは" + std::to_string(MAX_ALERT_KEYWORDS) + "件までです";
    case KeywordEdit::missing:
      return "通知ワードにありません: " + w;
  }
  return {};
}

}  // namespace zolva
