/*
 * Stops a run with an abort when a property fails, and keeps one scratch folder per process. The
 * folder is made on the first request, emptied on every request and removed by an exit handler. A
 * target must therefore ask for it once, before writing its files, since asking again deletes
 * them. An abort skips exit handlers, so the files of a failing input stay on disk.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace zolva::fuzz {

namespace fs = std::filesystem;

void fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

namespace {

fs::path make_scratch_dir() {
  std::string pattern = (fs::temp_directory_path() / "zolva-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  // mkdtemp has put the real name into pattern by now. The handler captures nothing, so it needs a
  // static, constructed before the handler is registered so that it still exists when that runs.
  static const fs::path made = pattern;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(made, ec);
  });
  return made;
}

}  // namespace

const fs::path& fresh_scratch_dir() {
  static const fs::path dir = make_scratch_dir();
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    // An entry without owner permissions could not be listed and emptied.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(it->path(), ignored);
  }
  return dir;
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) fail("scratch file written", __FILE__, __LINE__);
}

std::vector<std::string_view> split(std::string_view data, char separator) {
  std::vector<std::string_view> pieces;
  for (std::size_t begin = 0;;) {
    const std::size_t end = data.find(separator, begin);
    // "a,,b" gives "a", "" and "b"; empty data gives one empty piece.
    pieces.push_back(
        data.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) return pieces;
    begin = end + 1;
  }
}

}  // namespace zolva::fuzz
