/*
 * Checks when an event lets its waiters through: an auto-reset event is used up by one successful
 * wait, a manual-reset one stays set until Reset. The tests with threads install a ManualClock and
 * await its waiter count, so that Set or a time step finds the threads already waiting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "port/event.h"

namespace bcam::port {
namespace {

TEST(EventTest, AutoResetIsConsumedByOneWait) {
  Event e(Event::Mode::Auto);
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  e.Set();  // a second set before a wait adds nothing
  EXPECT_TRUE(e.IsSet());
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.IsSet());
  EXPECT_FALSE(e.Wait(0));
}

TEST(EventTest, ManualResetStaysSetUntilReset) {
  Event e(Event::Mode::Manual, true);
  EXPECT_TRUE(e.Wait(0));
  // Would hang if the wait before it had consumed the event.
  EXPECT_TRUE(e.Wait(kWaitForever));
  e.Reset();
  EXPECT_FALSE(e.Wait(0));
}

TEST(EventTest, AutoResetReleasesOneWaiterPerSet) {
  ManualClock clock;
  ScopedClock scoped(clock);
  Event e(Event::Mode::Auto);
  std::atomic<int> released{0};
  std::thread a([&] {
    if (e.Wait()) ++released;
  });
  std::thread b([&] {
    if (e.Wait()) ++released;
  });
  clock.AwaitWaiters(2);
  e.Set();
  while (released.load() < 1) std::this_thread::yield();
  // One thread is still counted as waiting, so the first Set let only the other through.
  clock.AwaitWaiters(1);
  EXPECT_EQ(released.load(), 1);
  EXPECT_FALSE(e.IsSet());
  e.Set();
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 2);
}

TEST(EventTest, ManualResetReleasesEveryWaiter) {
  ManualClock clock;
  ScopedClock scoped(clock);
  Event e(Event::Mode::Manual);
  std::atomic<int> released{0};
  std::thread a([&] {
    // The clock is not advanced here, so only Set can end this wait.
    if (e.Wait(500)) ++released;
  });
  std::thread b([&] {
    if (e.Wait(500)) ++released;
  });
  clock.AwaitWaiters(2);
  e.Set();
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 2);
  EXPECT_TRUE(e.IsSet());
}

TEST(EventTest, TimedWaitEndsOnTheClock) {
  ManualClock clock;
  ScopedClock scoped(clock);
  Event e(Event::Mode::Auto);
  std::atomic<int> result{-1};
  std::thread t([&] { result = e.Wait(200) ? 1 : 0; });
  clock.AwaitWaiters(1);
  clock.AdvanceMs(199);
  EXPECT_EQ(result.load(), -1);
  clock.AdvanceMs(1);
  t.join();
  EXPECT_EQ(result.load(), 0);
  // A default ManualClock starts at 0: 199 + 1 = 200.
  EXPECT_EQ(NowMs(), 200);
}

}  // namespace
}  // namespace bcam::port
