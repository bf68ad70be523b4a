// The session history file: whatever it holds, opening it for reading
// changes nothing, opening it for writing either uses it or sets it aside
// whole, everything in it reads without a crash, and a session saved then
// reads back.
#include <filesystem>
#include <string>
#include <system_error>

#include "core/json_file.h"
#include "fuzz_support.h"
#include "meter/history_view.h"
#include "meter/session_store.h"

using namespace zolva;

namespace {

void read_everything(const SessionStore& store) {
  try {
    for (const SessionRecord& r : store.sessions()) {
      (void)history_row(r);
      const auto minutes = store.minutes(r.id);
      for (std::size_t i = 1; i < minutes.size(); ++i) FUZZ_CHECK(minutes[i - 1].minute < minutes[i].minute);
      (void)session_minutes_exp_per_hour(minutes, r.running_sec);
    }
    (void)store.characters();
  } catch (const std::runtime_error&) {
    // A damaged page met while reading: an error, never a crash.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::as_text(data, size);
  const std::filesystem::path file = fuzz::fresh_scratch_dir() / kSessionHistoryFileName;
  fuzz::write_bytes(file, bytes);
  {
    SessionStore reader(file, SessionStore::Mode::read_only);
    FUZZ_CHECK(reader.ok() || !reader.error().empty());
    FUZZ_CHECK(!reader.writable());
    read_everything(reader);
  }
  FUZZ_CHECK(read_file_bytes(file) == std::string(bytes));

  SessionStore store(file);
  std::error_code ec;
  std::filesystem::path aside = file;
  aside += ".broken";
  if (std::filesystem::exists(aside, ec)) {
    FUZZ_CHECK(read_file_bytes(aside) == std::string(bytes));
    FUZZ_CHECK(!store.notice().empty());
    FUZZ_CHECK(store.writable());
  }
  FUZZ_CHECK(store.ok() || !store.error().empty());
  read_everything(store);
  if (store.writable()) {
    SessionRecord r;
    r.started = r.ended = {2026, 12, 16, 21, 0, 0, 2};
    r.character = "fuzz";
    r.running_sec = 61;
    r.totals[SessionTotal::exp_total] = 12345;
    r.minutes = {{0, 12345, 1}};
    try {
      const std::int64_t id = store.save(r);
      FUZZ_CHECK(store.minutes(id) == r.minutes);
      bool found = false;
      for (const SessionRecord& s : store.sessions({"fuzz", std::nullopt})) found = found || s.id == id;
      FUZZ_CHECK(found);
    } catch (const std::runtime_error&) {
      // A damaged page that the quick check did not reach.
    }
  }
  return 0;
}
