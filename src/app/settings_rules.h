#pragma once
// Rules of the settings dialog that need no widget: how a typed folder is
// resolved, how the sliders' figures read, and when two folders are the same.
#include <filesystem>
#include <string>
#include <string_view>

namespace zolva {

enum class FolderCheck { ok, empty, invalid };

struct ResolvedFolder {
  FolderCheck check = FolderCheck::empty;
  std::filesystem::path folder;  // absolute, links resolved; only when ok
};

// Trims the text, expands a leading "~", makes it absolute against cwd and
// resolves links; anything but an existing folder is invalid.
ResolvedFolder resolve_folder_setting(std::string_view text, const std::filesystem::path& cwd);

// value × 100 truncated toward zero, then "%": 0.82 -> "82%". The sliders'
// fractions are not exact in binary (0.29 × 100 = 28.999…), so a hair is
// allowed before truncating.
std::string percent_label(double value);

// Folder texts compared as Windows compares paths: letter case ignored
// (upper-cased code point by code point), either separator, no trailing one.
bool same_folder_text(std::string_view a, std::string_view b);

// Two existing folders are the same when they are one folder on disk; where
// either cannot be looked at, their texts decide as above.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace zolva
