#pragma once
// Shared pieces of the fuzz targets: a property check that stops the run
// with a crash libFuzzer records, and a private scratch folder for the
// targets that read and write files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zolva::fuzz {

[[noreturn]] void fail(const char* what, const char* file, int line);

// A scratch folder of this process, emptied on every call.
const std::filesystem::path& fresh_scratch_dir();

void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// The pieces of data between separators (an empty piece included).
std::vector<std::string_view> split(std::string_view data, char separator);

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace zolva::fuzz

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::zolva::fuzz::fail(#cond, __FILE__, __LINE__))
