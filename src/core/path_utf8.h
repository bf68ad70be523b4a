#pragma once
// Paths as UTF-8 text and back, the same on every platform: a plain
// std::string path would be read in the ANSI code page on Windows.
#include <filesystem>
#include <string>
#include <string_view>

namespace zolva {

std::string path_to_utf8(const std::filesystem::path& p);
std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace zolva
