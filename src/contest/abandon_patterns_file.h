#pragma once
// The user-edited file of contest map keywords, and the text form both the
// keywords and the chat messages are compared in.
#include <filesystem>
#include <string>
#include <string_view>

namespace zolva {

inline constexpr const char* ABANDON_PATTERNS_FILE = "abandon_patterns.json";

// NFKC, then every chat white-space character removed; case is kept, so
// matching stays case-sensitive.
std::string normalize_match_text(std::string_view text);

// "abandon_patterns.json" in the program folder.
std::filesystem::path get_abandon_patterns_path();

// The bytes of the template written when the file is missing.
std::string abandon_patterns_template_text();

// Writes the template when no file (of any kind) has that name. A failed
// write is swallowed: the load that follows then fails like any unreadable
// file. Returns true when a file of that name exists afterwards.
bool ensure_abandon_patterns_file(const std::filesystem::path& path);
bool ensure_abandon_patterns_file();

}  // namespace zolva
