#include "meter/session_totals.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "meter/session_store.h"

namespace zolva {
namespace {

// The store's SQL, the tool's JSON, CSV and text and the meter all walk the
// totals' table: a clash or a gap there would lose a total or mix two up
// without failing anywhere else.
TEST(SessionTotalsTable, NamesAreUniqueAndVersionsRunUpToTheSchema) {
  // What the session's other fields already use.
  const std::set<std::string_view> columns_taken = {"id",        "rowid",       "started", "ended",
                                                    "character", "running_sec", "minutes"};
  const std::set<std::string_view> keys_taken = {"id",        "started",     "ended",
                                                 "character", "running_sec", "minutes"};
  std::set<std::string_view> columns, json_keys, csv_headers;
  std::set<int> text_positions;
  int previous_version = 1;
  ASSERT_EQ(SESSION_TOTALS.size(), kSessionTotalCount);
  for (std::size_t i = 0; i < kSessionTotalCount; ++i) {
    const SessionTotalRow& row = session_total_row(static_cast<SessionTotal>(i));
    EXPECT_EQ(session_total_index(row.total), i) << "the total numbered " << i << " has no row";
    EXPECT_FALSE(row.column.empty()) << "the total numbered " << i << " has no row";
  }
  for (std::size_t i = 0; i < SESSION_TOTALS.size(); ++i) {
    const SessionTotalRow& row = SESSION_TOTALS[i];
    // A column name goes into SQL as it stands: a plain lower-case identifier.
    EXPECT_FALSE(row.column.empty()) << i;
    for (const char c : row.column) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << row.column;
    EXPECT_TRUE(columns.insert(row.column).second) << row.column;
    EXPECT_FALSE(columns_taken.contains(row.column)) << row.column;
    EXPECT_FALSE(row.json_key.empty()) << row.column;
    EXPECT_TRUE(json_keys.insert(row.json_key).second) << row.json_key;
    EXPECT_FALSE(keys_taken.contains(row.json_key)) << row.json_key;
    EXPECT_FALSE(row.csv_header.empty()) << row.column;
    EXPECT_TRUE(csv_headers.insert(row.csv_header).second) << row.csv_header;
    EXPECT_FALSE(keys_taken.contains(row.csv_header)) << row.csv_header;
    if (!row.text_label.empty()) {
      EXPECT_TRUE(text_positions.insert(row.text_position).second) << row.column;
    } else {
      EXPECT_FALSE(row.text_per_hour) << row.column;
    }
    // A new total comes last: the tool's CSV columns keep their places.
    EXPECT_GE(row.since_version, previous_version) << row.column;
    EXPECT_LE(row.since_version, SessionStore::kSchemaVersion) << row.column;
    previous_version = row.since_version;
  }
}

}  // namespace
}  // namespace zolva
