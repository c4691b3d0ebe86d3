// The preview samples' times: camera time stamps while the switch is on and
// the frame has one, host-clock steps otherwise, each step at most 15 s.
#include <gtest/gtest.h>

#include "filter/sample_times.h"

namespace bcam::test {
namespace {

TEST(SampleTimes, FollowTheRuleOfEachFrame) {
  const struct Step {
    bool cameraTime;
    uint64_t stampUs;
    uint32_t nowMs;
    int64_t start, end;
  } steps[] = {
      {true, 1000, 0, 10000, 10000},                       // the first: start = end
      {true, 34333, 0, 10000, 343330},                     // start = the last end
      {true, 0, 40, 343330, 743330},                       // no stamp: 40 ms of the host clock since the start
      {false, 99999, 50, 743330, 843330},                  // switch off: the host clock, the stamp unused
      {false, 0, 50 + 20000, 843330, 843330 + 150000000},  // a 20 s pause counts 15 s
      {false, 0, 50 + 20000 + 15001, 843330 + 150000000, 843330 + 300000000},  // 15001 ms: 15000
  };
  dshow::SampleClock clock;
  clock.Reset(0);
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    int64_t start = -1, end = -1;
    clock.Next(s.cameraTime, s.stampUs, s.nowMs, start, end);
    EXPECT_EQ(start, s.start) << i;
    EXPECT_EQ(end, s.end) << i;
  }
}

TEST(SampleTimes, TheHostClockWrapsWithoutAJump) {
  dshow::SampleClock clock;
  clock.Reset(0xFFFFFFF0u);
  int64_t start = 0, end = 0;
  clock.Next(false, 0, 0x10, start, end);  // 32 ms across the wrap
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 320000);
}

}  // namespace
}  // namespace bcam::test
