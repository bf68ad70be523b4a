#pragma once
// The player's alert words: a chat line holding one is highlighted and
// sounds. Stored as "alert_keywords", a list of texts; edited from the find
// bar. Words compare as the find bar matches them (folded), so "Dragon" and
// "ＤＲＡＧＯＮ" are one word.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_file.h"

namespace zolva {

// The matcher's table grows with the words' total length; these bounds keep
// a hand-edited file from making it huge.
inline constexpr std::size_t MAX_ALERT_KEYWORDS = 100;
inline constexpr std::size_t MAX_ALERT_KEYWORD_CHARS = 64;

// The stored words: lists only (another value reads as no words); entries
// that are not texts, are blank, too long, or repeat an earlier word are
// skipped; trimmed; at most MAX_ALERT_KEYWORDS.
std::vector<std::string> cfg_alert_keywords(const Json& cfg);

enum class KeywordEdit { added, removed, blank, too_long, duplicate, full, missing };

// Adds the trimmed text at the end.
KeywordEdit add_alert_keyword(std::vector<std::string>& words, std::string_view text);
// Removes the word that folds like `word`.
KeywordEdit remove_alert_keyword(std::vector<std::string>& words, std::string_view word);

// What the status line says about an edit of `word`.
std::string keyword_edit_message(KeywordEdit edit, std::string_view word);

}  // namespace zolva
