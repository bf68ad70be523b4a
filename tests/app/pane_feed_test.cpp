#include "app/pane_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace zolva {
namespace {

// What one pane keeps: its last `window` lines' texts, oldest first.
using Pane = std::vector<std::string>;

struct Panes {
  Pane all;
  std::vector<Pane> lanes;
};

void keep(Pane& pane, const std::string& text, std::size_t window) {
  pane.push_back(text);
  if (pane.size() > window) pane.erase(pane.begin());
}

// The panes appended to one line at a time, the way the feed must end.
struct OneByOne {
  std::size_t window;
  Panes panes;
  void add(std::size_t lane, const std::string& text) {
    keep(panes.all, text, window);
    if (lane != PaneFeed::ALL_ONLY) keep(panes.lanes.at(lane), text, window);
  }
};

// The panes as the feed's drain fills them, appending what it hands on.
std::size_t drain_into(PaneFeed& feed, Panes& panes, std::size_t window) {
  std::int64_t last_seq = -1;
  std::size_t handed = 0;
  feed.drain([&](std::size_t lane, const PaneFeed::Line& line, bool in_all) {
    ++handed;
    EXPECT_GT(line.seq, last_seq) << "handed on oldest first";
    last_seq = line.seq;
    if (in_all) keep(panes.all, line.text, window);
    if (lane != PaneFeed::ALL_ONLY) keep(panes.lanes.at(lane), line.text, window);
  });
  return handed;
}

// Batches of many shapes, each drained into panes that already hold lines:
// the panes end as appending every line would have left them, while the
// feed hands on no more lines than the panes can show, and each only once.
TEST(PaneFeed, PanesEndAsAppendingEveryLineWouldLeaveThem) {
  struct Case {
    const char* name;
    std::size_t window;
    std::size_t lanes;
    std::vector<std::size_t> batch_sizes;
    int all_only_every;  // 0: none
  } cases[] = {
      {"small batches", 5, 3, {1, 2, 0, 3}, 0},
      {"one lane floods the window", 4, 2, {40}, 0},
      {"backlog, then ticks", 8, 4, {500, 1, 3, 9, 200}, 0},
      {"boundaries among them", 6, 3, {50, 2, 30}, 7},
      {"window of one", 1, 3, {10, 1, 5}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(3);
    PaneFeed feed(c.window);
    for (std::size_t l = 1; l <= c.lanes; ++l) EXPECT_EQ(feed.add_lane(), l);
    OneByOne want{c.window, {}};
    want.panes.lanes.resize(c.lanes + 1);
    Panes got;
    got.lanes.resize(c.lanes + 1);
    int line = 0;
    for (const std::size_t size : c.batch_sizes) {
      for (std::size_t i = 0; i < size; ++i, ++line) {
        // Skewed: the first lane gets most lines, as the system colour does.
        std::size_t lane = rng() % 3 ? 1 : 1 + rng() % c.lanes;
        if (c.all_only_every && line % c.all_only_every == 0) lane = PaneFeed::ALL_ONLY;
        const std::string text = "line " + std::to_string(line);
        want.add(lane, text);
        feed.add(lane, text, 5);
      }
      const std::size_t handed = drain_into(feed, got, c.window);
      EXPECT_LE(handed, std::min(size, c.window * (c.lanes + 1)));
      EXPECT_EQ(got.all, want.panes.all);
      EXPECT_EQ(got.lanes, want.panes.lanes);
      EXPECT_EQ(drain_into(feed, got, c.window), 0u);  // nothing is handed on twice
    }
  }
}

TEST(PaneFeed, HandsOnNoLineThatCannotStayInView) {
  PaneFeed feed(3);
  const std::size_t a = feed.add_lane();
  const std::size_t b = feed.add_lane();
  for (int i = 0; i < 10; ++i) feed.add(a, "a" + std::to_string(i), 0);
  feed.add(b, "b0", 0);
  feed.add(PaneFeed::ALL_ONLY, "notice", PaneFeed::Line{}.message_at);
  feed.add(a, "a10", 0);
  std::vector<std::string> handed;
  feed.drain([&](std::size_t lane, const PaneFeed::Line& line, bool in_all) {
    handed.push_back(std::to_string(lane) + ":" + line.text + (in_all ? "+all" : ""));
  });
  // a's last three, of which the last is among the last three of all; b0
  // and the notice are too.
  EXPECT_EQ(handed, (std::vector<std::string>{"1:a8", "1:a9", "2:b0+all", "0:notice+all", "1:a10+all"}));
}

TEST(PaneFeed, ALargeBatchGivesItsMemoryBackAndLaterBatchesGoOn) {
  PaneFeed feed(4000);
  const std::size_t lane = feed.add_lane();
  const std::string text(200, 'x');
  for (int i = 0; i < 100000; ++i) feed.add(lane, text, 0);
  std::size_t handed = 0;
  feed.drain([&](std::size_t, const PaneFeed::Line&, bool) { ++handed; });
  EXPECT_EQ(handed, 4000u);
  feed.add(lane, "next", 0);
  std::vector<std::string> later;
  std::int64_t seq = -1;
  feed.drain([&](std::size_t, const PaneFeed::Line& line, bool in_all) {
    EXPECT_TRUE(in_all);
    later.push_back(line.text);
    seq = line.seq;
  });
  EXPECT_EQ(later, (std::vector<std::string>{"next"}));
  EXPECT_EQ(seq, 100000);
  // Lanes but the first go with clear().
  feed.clear();
  EXPECT_EQ(feed.lanes(), 1u);
}

}  // namespace
}  // namespace zolva
