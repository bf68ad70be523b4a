#include "app/handover.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/path_text.h"

namespace zolva {
namespace {

TEST(HandOverTest, RoundTripsTheFolder) {
  // Absolute on every system: "/home" alone has no drive on Windows.
  const std::string home = path_to_utf8(std::filesystem::absolute("/home"));
  std::vector<std::optional<std::filesystem::path>> dirs = {std::nullopt,
                                                            path_from_utf8(home + "/プレイヤー/logs \"x\"")};
  try {
    // Bytes that are no UTF-8 (a name some file systems allow) arrive
    // unchanged; where names are wide text, no such path can be made.
    dirs.push_back(path_from_utf8(home + "/p/logs_\xff\xfe\xe3\x81"));
  } catch (const std::exception&) {
  }
  for (const auto& dir : dirs) {
    const std::string msg = handover_message({dir});
    EXPECT_EQ(msg.back(), '\n');
    EXPECT_EQ(msg.find('\n'), msg.size() - 1);  // one line whatever the folder holds
    const auto back = parse_handover(msg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dir, dir);
  }
}

TEST(HandOverTest, RejectsWhatNoSecondStartSends) {
  const std::string cases[] = {
      "",
      "not json",
      "[1]",
      R"({"dir": 5})",
      R"({"dir": ""})",
      R"({"dir": "relative/logs"})",
      std::string(R"({"dir": "/a)") + '\0' + R"(b"})",
      "{\"dir\": \"/\xff\"}",
      R"({"dir": "/logs", "pad": ")" + std::string(MAX_HANDOVER_BYTES, 'x') + "\"}",
      R"({"dir_bytes": "2f6c6f6773"})",   // text, which comes as "dir"
      R"({"dir_bytes": "2f6c6f67ff0"})",  // odd length
      R"({"dir_bytes": "2f6c6f67FF"})",   // not as written
      R"({"dir_bytes": "6c6f6773ff"})",   // relative
      R"({"dir_bytes": "2f00ff"})",
      R"({"dir": "/logs", "dir_bytes": "2fff"})",
  };
  for (const std::string& c : cases) EXPECT_FALSE(parse_handover(c)) << c.substr(0, 40);
  EXPECT_TRUE(parse_handover(R"({"unknown": true})"));
}

}  // namespace
}  // namespace zolva
