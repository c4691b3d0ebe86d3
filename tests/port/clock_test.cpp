/*
 * Runs the waits and sleeps of the port layer against a clock moved by hand, so time-outs are
 * checked to the millisecond without real delay. The fixture installs a ManualClock as the process
 * clock; a threaded test holds until the clock counts its waiters, then moves time or changes the
 * predicate, and joins. The last test leaves the fixture out and checks the same wait on the clock
 * that is installed by default.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "port/clock.h"

namespace bcam::port {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  // Members are built in declaration order and destroyed in reverse, so scoped_ must stay declared
  // after clock_ to install and remove a living clock.
  ClockTest() : scoped_(clock_) {}
  ManualClock clock_{1'000'000'000};
  ScopedClock scoped_;
};

TEST_F(ClockTest, ProcessClockIsTheInstalledOne) {
  EXPECT_EQ(&CurrentClock(), &clock_);
  EXPECT_EQ(NowMs(), 1000);
  clock_.AdvanceMs(250);
  EXPECT_EQ(NowMs(), 1250);
  EXPECT_EQ(NowNs(), 1'250'000'000);
}

TEST_F(ClockTest, TimedWaitEndsExactlyAtItsDeadline) {
  std::mutex mutex;
  std::condition_variable cv;
  std::atomic<bool> returned{false};
  int64_t returnedAt = -1;
  bool result = true;
  std::thread waiter([&] {
    std::unique_lock<std::mutex> lock(mutex);
    result = WaitFor(cv, lock, 100, [] { return false; });
    returnedAt = NowMs();
    returned = true;
  });
  // The deadline counts from the time at which the wait begins, 1000 + 100 = 1100, so the clock
  // may move only once the waiter is registered.
  clock_.AwaitWaiters(1);
  clock_.AdvanceMs(60);
  clock_.AdvanceMs(39);
  { std::lock_guard<std::mutex> g(mutex); }  // the waiter has looked at 1099
  EXPECT_FALSE(returned);
  clock_.AdvanceMs(1);
  waiter.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(returnedAt, 1100);
  EXPECT_EQ(clock_.Waiters(), 0u);
}

TEST_F(ClockTest, PredicateEndsTheWaitBeforeTheDeadline) {
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;
  bool result = false;
  std::thread waiter([&] {
    std::unique_lock<std::mutex> lock(mutex);
    result = WaitFor(cv, lock, 100, [&] { return ready; });
  });
  clock_.AwaitWaiters(1);
  {
    std::lock_guard<std::mutex> g(mutex);
    ready = true;
  }
  cv.notify_all();
  waiter.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(NowMs(), 1000);
}

TEST_F(ClockTest, WaitWithoutTimeOutIgnoresTheClock) {
  std::mutex mutex;
  std::condition_variable cv;
  bool ready = false;
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    std::unique_lock<std::mutex> lock(mutex);
    WaitFor(cv, lock, kWaitForever, [&] { return ready; });
    returned = true;
  });
  clock_.AwaitWaiters(1);
  clock_.AdvanceMs(1'000'000'000);
  { std::lock_guard<std::mutex> g(mutex); }
  EXPECT_FALSE(returned);
  {
    std::lock_guard<std::mutex> g(mutex);
    ready = true;
  }
  cv.notify_all();
  waiter.join();
  EXPECT_TRUE(returned);
}

TEST_F(ClockTest, SleepRunsOnTheClock) {
  std::atomic<int64_t> wokeAt{-1};
  std::thread sleeper([&] {
    SleepMs(50);
    wokeAt = NowMs();
  });
  clock_.AwaitWaiters(1);
  // 49 ms leaves the sleeper one short of 1050; the next step jumps past it, so it reads 1054 and
  // not its deadline.
  clock_.AdvanceMs(49);
  clock_.AdvanceMs(5);
  sleeper.join();
  EXPECT_EQ(wokeAt, 1054);
  SleepMs(0);  // returns at once
}

TEST_F(ClockTest, ManyWaitersWithDifferentDeadlines) {
  std::mutex mutex;
  std::condition_variable cv;
  int64_t ends[3] = {};
  std::thread threads[3];
  for (int i = 0; i < 3; ++i) {
    threads[i] = std::thread([&, i] {
      std::unique_lock<std::mutex> lock(mutex);
      WaitFor(cv, lock, 10 * (i + 1), [] { return false; });
      ends[i] = NowMs();
    });
  }
  clock_.AwaitWaiters(3);
  // The clock stops at 1030. A woken thread may read the time some steps late, so the first two
  // ends have only a lower bound, while the third can read nothing but 1030.
  for (int step = 0; step < 30; ++step) clock_.AdvanceMs(1);
  for (auto& t : threads) t.join();
  // Each returned no earlier than its deadline.
  EXPECT_GE(ends[0], 1010);
  EXPECT_GE(ends[1], 1020);
  EXPECT_EQ(ends[2], 1030);
}

TEST(SteadyClockTest, BehavesLikeWaitFor) {
  ASSERT_FALSE(CurrentClock().IsManual());
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(mutex);
  EXPECT_TRUE(WaitFor(cv, lock, 1'000'000, [] { return true; }));
  EXPECT_FALSE(WaitFor(cv, lock, 0, [] { return false; }));
  int64_t a = NowNs();
  EXPECT_LE(a, NowNs());
}

}  // namespace
}  // namespace bcam::port
