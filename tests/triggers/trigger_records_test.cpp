/*
 * Checks that enum names convert back to their values, that unknown names are refused, and that
 * new ids avoid those in use.
 */
#include <gtest/gtest.h>

#include "triggers/trigger.h"

namespace zolva {
namespace {

TEST(TriggerRecords, NamesReadBackAndUnknownNamesAreRefused) {
  for (TimerRepeat r : {TimerRepeat::restart, TimerRepeat::keep, TimerRepeat::another}) {
    EXPECT_EQ(timer_repeat_from_name(timer_repeat_name(r)), r);
  }
  for (Trigger::MatchKind k : {Trigger::MatchKind::words, Trigger::MatchKind::regex}) {
    EXPECT_EQ(match_kind_from_name(match_kind_name(k)), k);
  }
  EXPECT_FALSE(timer_repeat_from_name("Restart"));
  EXPECT_FALSE(match_kind_from_name(""));
}

TEST(TriggerRecords, NewIdsAvoidTakenOnes) {
  std::vector<Trigger> taken(1);
  taken[0].id = new_trigger_id(7, {});
  // The same first argument gave taken[0].id when the list was empty, so this call has to move on
  // to another id.
  const std::string id = new_trigger_id(7, taken);
  EXPECT_NE(id, taken[0].id);
  EXPECT_EQ(id.size(), 16u);
}

}  // namespace
}  // namespace zolva
