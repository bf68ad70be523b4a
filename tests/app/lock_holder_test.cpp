/*
 * Checks how the text of a lock file is read into a holder, when that holder counts as running on
 * another host, and how the message to the user names it.
 */
#include "app/lock_holder.h"

#include <gtest/gtest.h>

namespace zolva {
namespace {

// The process number must be a positive whole number on a finished line; later lines may be
// absent. A last line without its line break counts as not yet written, so "host-" gives an empty
// host and "4242" alone gives no holder.
TEST(LockHolderTest, ReadsWhatTheLockFileNames) {
  const struct {
    std::string text;
    std::optional<LockHolder> want;
  } cases[] = {
      {"4242\nZolvaLogViewer\nhost-a\n0123abcd\nboot\n", LockHolder{4242, "ZolvaLogViewer", "host-a"}},
      {"4242\nZolvaLogViewer\nhost-a\n", LockHolder{4242, "ZolvaLogViewer", "host-a"}},
      {"4242\nZolvaLogViewer\n", LockHolder{4242, "ZolvaLogViewer", ""}},
      {"4242\n", LockHolder{4242, "", ""}},
      {"4242\nZolvaLogViewer\nhost-", LockHolder{4242, "ZolvaLogViewer", ""}},  // being written
      {"", std::nullopt},
      {"4242", std::nullopt},
      {"\nZolvaLogViewer\nhost-a\n", std::nullopt},
      {"0\nZolvaLogViewer\nhost-a\n", std::nullopt},
      {"-5\nZolvaLogViewer\nhost-a\n", std::nullopt},
      {" 42\nZolvaLogViewer\nhost-a\n", std::nullopt},
      {"99999999999999999999\nZolvaLogViewer\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_lock_holder(c.text), c.want) << c.text;
}

// An empty host name proves nothing about where the holder runs, so it counts as here.
TEST(LockHolderTest, OnlyANamedOtherHostIsElsewhere) {
  EXPECT_TRUE(held_elsewhere({1, "ZolvaLogViewer", "old-name"}, "new-name"));
  EXPECT_FALSE(held_elsewhere({1, "ZolvaLogViewer", "new-name"}, "new-name"));
  EXPECT_FALSE(held_elsewhere({1, "ZolvaLogViewer", ""}, "new-name"));
}

// Without a holder the bracketed part is dropped, but the path stays.
TEST(LockHolderTest, TheMessageSaysWhereAndWho) {
  EXPECT_EQ(lock_held_message("/p/ZolvaLogViewer.lock", LockHolder{77, "ZolvaLogViewer", "pc"}),
            "別のコピーがロックしています: /p/ZolvaLogViewer.lock (プロセス 77, ホスト pc)。"
            "そのコピーを終了してから起動してください");
  EXPECT_EQ(lock_held_message("/p/ZolvaLogViewer.lock", std::nullopt),
            "別のコピーがロックしています: /p/ZolvaLogViewer.lock。そのコピーを終了してから起動してください");
}

}  // namespace
}  // namespace zolva
