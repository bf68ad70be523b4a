#pragma once
// The kept meter sessions: one SQLite database beside the configuration.
// Every write is one transaction in WAL mode, so a process killed at any
// moment loses at most the session being written, and a reader (the
// command-line tool) sees whole sessions while the viewer writes. A file
// that is not a database, or a damaged one, is set aside as "<name>.broken"
// and a new one started; one that merely cannot be written (locked, no
// permission) is read only, and history keeps nothing new for the run.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "meter/session_record.h"

struct sqlite3;

namespace zolva {

inline constexpr const char* kSessionHistoryFileName = "ZolvaLogViewer.history.sqlite3";
inline constexpr std::string_view SESSION_HISTORY_READ_ONLY_NOTICE =
    "計測履歴に書き込めないため読み取り専用で開きました (新しい計測は記録されません)";

// The database file in the folder the configuration lives in.
std::filesystem::path session_history_path();

// Which sessions to read: one character's, and those started at or after a
// local time. Empty members select everything.
struct SessionQuery {
  std::optional<std::string> character;
  std::optional<LocalDateTime> since;
};

class SessionStore {
 public:
  // 1: the sessions table. 2: indexes on the start and the character.
  static constexpr int kLastStep = 2;
  // A later version brings total columns only: a new row of SESSION_TOTALS
  // names the next version, and opening an older file adds its column.
  static constexpr int kSchemaVersion = [] {
    int version = kLastStep;
    for (const SessionTotalRow& row : SESSION_TOTALS) version = std::max(version, row.since_version);
    return version;
  }();

  enum class Mode { read_write, read_only };

  // The total columns and the schema version they make up: the program's
  // own, or an earlier or later shape of them.
  struct Layout {
    std::span<const SessionTotalRow> totals;
    int version;
  };
  static constexpr Layout kLayout{SESSION_TOTALS, kSchemaVersion};

  // Never throws: a store that could not be opened is not ok() and says why
  // in error(); notice() holds a text for the status line when the opening
  // did something the player should know of (a file set aside).
  explicit SessionStore(std::filesystem::path file, Mode mode = Mode::read_write, Layout layout = kLayout);
  ~SessionStore();
  SessionStore(const SessionStore&) = delete;
  SessionStore& operator=(const SessionStore&) = delete;

  bool ok() const { return db_ != nullptr; }
  bool writable() const { return ok() && writable_; }
  const std::string& notice() const { return notice_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& file() const { return file_; }
  int schema_version() const { return version_; }

  // Stores the session in one transaction: updates the row of record.id
  // when it is still there, else adds a row. Returns the row's id. Throws
  // std::runtime_error when it cannot be written.
  std::int64_t save(const SessionRecord& record);
  // Removes a session; false when there was none of that id. Throws when the
  // store cannot be written.
  bool remove(std::int64_t id);

  // Newest first, without their minutes. Rows that cannot be read (a hand
  // edit) are left out. Throws std::runtime_error on a read failure.
  std::vector<SessionRecord> sessions(const SessionQuery& query = {}) const;
  // One session's gains by minute; empty when there is none.
  std::vector<MinuteGain> minutes(std::int64_t id) const;
  // The characters that have sessions, in order.
  std::vector<std::string> characters() const;

 private:
  bool open(Mode mode);
  void open_read_only_instead();
  void close();
  void migrate();
  void prepare_sql();
  // The total columns that a file of `version_` has.
  std::vector<const SessionTotalRow*> columns_of_version() const;

  std::filesystem::path file_;
  Layout layout_;
  // The total columns of the open file, and the statements over them.
  std::vector<const SessionTotalRow*> columns_;
  std::string select_sql_, insert_sql_, update_sql_;
  sqlite3* db_ = nullptr;
  bool writable_ = false;
  int version_ = 0;
  std::string notice_;
  std::string error_;
};

// The minutes as stored: "minute:exp:kills" joined by ";".
std::string encode_minutes(const std::vector<MinuteGain>& minutes);
// The reverse; entries that do not read as such, or are out of order, are
// dropped.
std::vector<MinuteGain> decode_minutes(std::string_view text);

}  // namespace zolva
