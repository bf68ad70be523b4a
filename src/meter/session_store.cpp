#include "meter/session_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "core/app_paths.h"
#include "core/failure_log.h"
#include "core/json_file.h"
#include "core/path_utf8.h"

namespace zolva {

namespace fs = std::filesystem;

namespace {

// Each step takes a file from the version before it to its own; a file is
// never rebuilt, only carried forward step by step. Step 1 makes the table
// with the totals of version 1; every step then adds the total columns the
// file lacks.
const char* const kSteps[] = {
    // 1
    nullptr,
    // 2
    "CREATE INDEX sessions_started ON sessions(started);"
    "CREATE INDEX sessions_character ON sessions(character, started)",
};
static_assert(std::size(kSteps) == SessionStore::kLastStep);

std::string create_table_sql(std::span<const SessionTotalRow> totals) {
  std::string sql =
      "CREATE TABLE sessions("
      " id INTEGER PRIMARY KEY,"
      " started TEXT NOT NULL, ended TEXT NOT NULL, character TEXT NOT NULL,"
      " running_sec INTEGER NOT NULL,";
  for (const SessionTotalRow& row : totals)
    if (row.since_version == 1) sql.append(" ").append(row.column).append(" TEXT NOT NULL,");
  return sql + " minutes TEXT NOT NULL)";
}

// Totals as decimal text: they outgrow every integer type. Rows are
// addressed by rowid, which "id" names in our schema: a file whose "id" is
// no alias of it (a hand-made table) still finds its rows. Column names come
// from SESSION_TOTALS only; every value is a bound parameter.
constexpr const char* kFixedColumns = "rowid, started, ended, character, running_sec";
constexpr int kFirstTotalColumn = 5;
// Writes bind started, ended, character, running_sec and minutes as ?1 to ?5,
// then the totals, then the row's id.
constexpr int kFirstTotalParameter = 6;

int id_parameter(const std::vector<const SessionTotalRow*>& columns) {
  return kFirstTotalParameter + static_cast<int>(columns.size());
}

std::string column_list(const std::vector<const SessionTotalRow*>& columns) {
  std::string out;
  for (const SessionTotalRow* row : columns) out.append(", ").append(row->column);
  return out;
}

struct SqlError : std::runtime_error {
  SqlError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
  int code;
  // Damage, as opposed to a file that is only out of reach for now.
  bool damaged() const { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
};

[[noreturn]] void fail(sqlite3* db, int rc, std::string_view doing) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw SqlError(rc, std::string(doing) + ": " + (msg ? msg : sqlite3_errstr(rc)));
}

void exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, sql);
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) fail(db, rc, "prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int i, std::string_view text) {
    check(sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  }
  void bind(int i, std::int64_t v) { check(sqlite3_bind_int64(stmt_, i, v)); }
  void bind_null(int i) { check(sqlite3_bind_null(stmt_, i)); }
  // True while a row is there.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, rc, "step");
  }
  std::string_view text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string_view();
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A transaction that is rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) { exec(db, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void commit() {
    exec(db_, "COMMIT");
    db_ = nullptr;
  }

 private:
  sqlite3* db_;
};

std::int64_t user_version(sqlite3* db) {
  Statement s(db, "PRAGMA user_version");
  return s.step() ? s.integer(0) : 0;
}

std::set<std::string, std::less<>> table_columns(sqlite3* db) {
  std::set<std::string, std::less<>> out;
  Statement s(db, "SELECT name FROM pragma_table_info('sessions')");
  while (s.step()) out.emplace(s.text(0));
  return out;
}

Tally tally_of(std::string_view text) { return Tally::from_decimal(text).value_or(Tally()); }

// Moves the damaged database and what SQLite keeps beside it out of the
// way, together, so the copy set aside stays whole.
std::optional<fs::path> set_aside(const fs::path& file) {
  const std::optional<fs::path> target = keep_aside(file);
  if (!target) return std::nullopt;
  std::error_code ec;
  for (const char* suffix : {"-wal", "-journal"}) {
    fs::path from = file, to = *target;
    from += suffix;
    to += suffix;
    if (fs::exists(from, ec)) fs::rename(from, to, ec);
  }
  fs::path shm = file;
  shm += "-shm";
  fs::remove(shm, ec);
  return target;
}

}  // namespace

fs::path session_history_path() { return get_app_base_dir() / kSessionHistoryFileName; }

SessionStore::SessionStore(fs::path file, Mode mode, Layout layout)
    : file_(std::move(file)), layout_(layout) {
  const bool viewer = mode == Mode::read_write;
  std::error_code ec;
  if (fs::is_directory(file_, ec)) {
    // SQLite would call it a disk I/O error.
    error_ = "計測履歴のファイルの場所にフォルダがあります: " + path_to_utf8(file_);
    if (viewer) report_failure("open session history", error_);
    return;
  }
  if (!viewer && !fs::exists(file_, ec)) {
    error_ = "計測履歴のファイルがありません: " + path_to_utf8(file_);
    return;
  }
  try {
    if (open(mode) || !viewer) return;
  } catch (const std::exception& e) {
    error_ = e.what();
    close();
    if (viewer) open_read_only_instead();
    return;
  }
  const std::string reason = error_;
  const std::optional<fs::path> aside = set_aside(file_);
  if (!aside) {
    error_ = "cannot set " + path_to_utf8(file_) + " aside: " + reason;
    report_failure("open session history", error_);
    return;
  }
  report_failure("open session history", "set " + path_to_utf8(file_) + " aside as " +
                                             path_to_utf8(aside->filename()) + ": " + reason);
  notice_ = "計測履歴を読めないため " + path_to_utf8(aside->filename()) + " に移し、新しく始めました";
  error_.clear();
  try {
    if (open(mode)) return;
  } catch (const std::exception& e) {
    error_ = e.what();
  }
  close();
  report_failure("open session history", error_);
}

// Writing was refused (a read-only file or folder, a locked file): the
// sessions kept so far are still shown, and the player is told that no new
// one is kept.
void SessionStore::open_read_only_instead() {
  report_failure("open session history", error_);
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  const std::string refused = error_;
  try {
    if (!open(Mode::read_only)) {
      error_ = refused;
      return;
    }
  } catch (const std::exception&) {
    close();
    error_ = refused;
    return;
  }
  error_.clear();
  notice_ = std::string(SESSION_HISTORY_READ_ONLY_NOTICE);
  report_failure("open session history", "opened read-only: " + path_to_utf8(file_));
}

SessionStore::~SessionStore() { close(); }

void SessionStore::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// False (with error_ set and nothing open) when the file is damaged; throws
// when it is out of reach for another reason.
bool SessionStore::open(Mode mode) {
  const bool read_only = mode == Mode::read_only;
  version_ = 0;
  const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::error_code ec;
  if (read_only && !fs::exists(file_, ec))
    throw std::runtime_error("no session history at " + path_to_utf8(file_));
  try {
    int rc = sqlite3_open_v2(path_to_utf8(file_).c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc, "open " + path_to_utf8(file_));
    // SQLite opens a file it may not write for reading without a word; the
    // read-only mark is the player's wish also where the system would let
    // us write (an administrator).
    const fs::perms perms = fs::status(file_, ec).permissions();
    if (!read_only &&
        (sqlite3_db_readonly(db_, "main") == 1 ||
         (!ec && perms != fs::perms::unknown && (perms & fs::perms::owner_write) == fs::perms::none)))
      throw SqlError(SQLITE_READONLY, "cannot write " + path_to_utf8(file_));
    sqlite3_extended_result_codes(db_, 1);
    // The viewer's short writes against the tool's reads: a wait, never a failure.
    sqlite3_busy_timeout(db_, 2000);
    version_ = static_cast<int>(user_version(db_));
    // No program of ours writes a version below zero.
    if (version_ < 0)
      throw SqlError(SQLITE_NOTADB, "not a session history: version " + std::to_string(version_));
    {
      Statement check(db_, "PRAGMA quick_check");
      if (!check.step() || check.text(0) != "ok") throw SqlError(SQLITE_CORRUPT, "quick_check failed");
    }
    // Before anything is changed: a file that is not ours is set aside as it was.
    if (version_ == 0) {
      Statement s(db_, "SELECT count(*) FROM sqlite_master");
      if (s.step() && s.integer(0) > 0) throw SqlError(SQLITE_NOTADB, "not a session history");
    } else {
      // Only what the file's version has: later totals are for the steps below to add.
      try {
        Statement probe(db_, (std::string("SELECT ") + kFixedColumns + ", minutes" +
                              column_list(columns_of_version()) + " FROM sessions LIMIT 0")
                                 .c_str());
      } catch (const SqlError& e) {
        // A later program may have reshaped its table: out of reach, not damaged.
        if (version_ > layout_.version)
          throw std::runtime_error(std::string("a later version's history: ") + e.what());
        throw;
      }
    }
    writable_ = !read_only;
    if (version_ > layout_.version) {
      // A later program's file: read what is known, change nothing.
      writable_ = false;
      if (!read_only) notice_ = "計測履歴は新しい版のプログラムのものなので、記録しません";
    }
    if (writable_ && version_ < layout_.version) migrate();
    prepare_sql();
    if (writable_) {
      exec(db_, "PRAGMA journal_mode=WAL");
      // In WAL mode a crash of the process loses nothing committed; only a
      // power cut may lose the last sessions, never the file.
      exec(db_, "PRAGMA synchronous=NORMAL");
    }
    return true;
  } catch (const SqlError& e) {
    close();
    if (!e.damaged() && (e.code & 0xff) != SQLITE_ERROR) throw;
    error_ = e.what();
    if (read_only) throw;
    return false;
  }
}

// A file of an earlier version read without carrying it forward (the tool)
// has only its version's totals; the others read as 0.
void SessionStore::prepare_sql() {
  columns_ = columns_of_version();
  const std::string totals = column_list(columns_);
  select_sql_ = std::string("SELECT ") + kFixedColumns + totals +
                " FROM sessions WHERE (?1 IS NULL OR character = ?1) AND (?2 IS NULL OR started >= ?2)"
                " ORDER BY started DESC, rowid DESC";
  insert_sql_ =
      "INSERT INTO sessions(started, ended, character, running_sec, minutes" + totals + ") VALUES(?1";
  update_sql_ = "UPDATE sessions SET started=?1, ended=?2, character=?3, running_sec=?4, minutes=?5";
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::string parameter = "?" + std::to_string(kFirstTotalParameter + static_cast<int>(i));
    update_sql_.append(", ").append(columns_[i]->column).append("=").append(parameter);
  }
  for (int i = 2; i < id_parameter(columns_); ++i) insert_sql_ += ", ?" + std::to_string(i);
  insert_sql_ += ")";
  update_sql_ += " WHERE rowid=?" + std::to_string(id_parameter(columns_));
}

std::vector<const SessionTotalRow*> SessionStore::columns_of_version() const {
  // A later program's file has whichever of our totals it kept, and we
  // change nothing in it: those are read, the others are 0.
  const auto have = version_ > layout_.version ? table_columns(db_) : std::set<std::string, std::less<>>{};
  std::vector<const SessionTotalRow*> out;
  for (const SessionTotalRow& row : layout_.totals)
    if (version_ > layout_.version ? have.contains(row.column) : row.since_version <= version_)
      out.push_back(&row);
  return out;
}

// All steps or none, and before the switch to WAL rewrites the header: a
// file that fails a step is set aside exactly as it was.
void SessionStore::migrate() {
  Transaction t(db_);
  for (int v = version_ + 1; v <= layout_.version; ++v) {
    const std::size_t step = static_cast<std::size_t>(v - 1);
    if (v == 1)
      exec(db_, create_table_sql(layout_.totals).c_str());
    else if (step < std::size(kSteps))
      exec(db_, kSteps[step]);
  }
  const auto have = table_columns(db_);
  // The sessions kept before a total was counted gained none of it.
  for (const SessionTotalRow& row : layout_.totals)
    if (!have.contains(row.column))
      exec(db_, ("ALTER TABLE sessions ADD COLUMN " + std::string(row.column) + " TEXT NOT NULL DEFAULT '0'")
                    .c_str());
  exec(db_, ("PRAGMA user_version=" + std::to_string(layout_.version)).c_str());
  t.commit();
  version_ = layout_.version;
}

std::int64_t SessionStore::save(const SessionRecord& r) {
  if (!db_) throw std::runtime_error("session history is not open: " + error_);
  if (!writable_) throw std::runtime_error("session history is read-only");
  Transaction t(db_);
  std::int64_t id = r.id;
  auto bind_all = [&](Statement& s) {
    s.bind(1, format_local_timestamp(r.started));
    s.bind(2, format_local_timestamp(r.ended));
    s.bind(3, r.character);
    s.bind(4, r.running_sec);
    s.bind(5, encode_minutes(r.minutes));
    int i = kFirstTotalParameter;
    for (const SessionTotalRow* row : columns_) s.bind(i++, r.totals[row->total].to_string());
  };
  bool updated = false;
  if (id > 0) {
    Statement s(db_, update_sql_.c_str());
    bind_all(s);
    s.bind(id_parameter(columns_), id);
    s.step();
    updated = sqlite3_changes(db_) > 0;
  }
  if (!updated) {
    Statement s(db_, insert_sql_.c_str());
    bind_all(s);
    s.step();
    id = sqlite3_last_insert_rowid(db_);
  }
  t.commit();
  return id;
}

bool SessionStore::remove(std::int64_t id) {
  if (!writable()) throw std::runtime_error("session history cannot be written: " + error_);
  Transaction t(db_);
  Statement s(db_, "DELETE FROM sessions WHERE rowid=?1");
  s.bind(1, id);
  s.step();
  const bool removed = sqlite3_changes(db_) > 0;
  t.commit();
  return removed;
}

std::vector<SessionRecord> SessionStore::sessions(const SessionQuery& query) const {
  std::vector<SessionRecord> out;
  if (!db_ || version_ == 0) return out;
  Statement s(db_, select_sql_.c_str());
  if (query.character)
    s.bind(1, *query.character);
  else
    s.bind_null(1);
  if (query.since)
    s.bind(2, format_local_timestamp(*query.since));
  else
    s.bind_null(2);
  while (s.step()) {
    const auto started = parse_local_timestamp(s.text(1));
    const auto ended = parse_local_timestamp(s.text(2));
    if (!started || !ended) continue;
    SessionRecord r;
    r.id = s.integer(0);
    r.started = *started;
    r.ended = *ended;
    r.character = std::string(s.text(3));
    r.running_sec = std::max<std::int64_t>(0, s.integer(4));
    int col = kFirstTotalColumn;
    for (const SessionTotalRow* row : columns_) r.totals[row->total] = tally_of(s.text(col++));
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<MinuteGain> SessionStore::minutes(std::int64_t id) const {
  if (!db_ || version_ == 0) return {};
  Statement s(db_, "SELECT minutes FROM sessions WHERE rowid=?1");
  s.bind(1, id);
  return s.step() ? decode_minutes(s.text(0)) : std::vector<MinuteGain>{};
}

std::vector<std::string> SessionStore::characters() const {
  std::vector<std::string> out;
  if (!db_ || version_ == 0) return out;
  Statement s(db_, "SELECT DISTINCT character FROM sessions ORDER BY character");
  while (s.step()) out.emplace_back(s.text(0));
  return out;
}

std::string encode_minutes(const std::vector<MinuteGain>& minutes) {
  std::string out;
  for (const MinuteGain& m : minutes) {
    if (!out.empty()) out += ';';
    out += std::to_string(m.minute);
    out += ':';
    out += m.exp.to_string();
    out += ':';
    out += m.kills.to_string();
  }
  return out;
}

std::vector<MinuteGain> decode_minutes(std::string_view text) {
  std::vector<MinuteGain> out;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view entry = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t a = entry.find(':');
    const std::size_t b = a == std::string_view::npos ? a : entry.find(':', a + 1);
    if (b == std::string_view::npos) continue;
    std::int64_t minute = -1;
    const std::string_view m = entry.substr(0, a);
    const auto [p, ec] = std::from_chars(m.data(), m.data() + m.size(), minute);
    if (ec != std::errc() || p != m.data() + m.size() || minute < 0) continue;
    if (!out.empty() && out.back().minute >= minute) continue;
    auto exp = Tally::from_decimal(entry.substr(a + 1, b - a - 1));
    auto kills = Tally::from_decimal(entry.substr(b + 1));
    if (!exp || !kills) continue;
    out.push_back({minute, std::move(*exp), std::move(*kills)});
  }
  return out;
}

}  // namespace zolva
