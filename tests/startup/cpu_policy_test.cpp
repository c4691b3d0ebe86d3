#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <thread>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "foundation/startup/cpu_policy.h"

namespace bcam::test {
namespace {

constexpr Guid kScheme = {0x381B4222, 0xF694, 0x41F0, {0x96, 0x85, 0xFF, 0x5B, 0xB2, 0x60, 0xDF, 0x2E}};
constexpr Guid kOther = {0xA1841308, 0x3541, 0x4FAB, {0xBC, 0x81, 0xF7, 0x15, 0x56, 0xF2, 0x0B, 0x4A}};

// A power scheme in memory: values by (plugged-in, setting's first word).
class FakePower final : public PowerScheme {
 public:
  std::map<std::pair<bool, uint32_t>, uint32_t> values;
  Guid active = kScheme;
  bool hasActive = true;
  int writes = 0;
  int activations = 0;

  bool GetActive(Guid* scheme) override {
    if (hasActive) *scheme = active;
    return hasActive;
  }
  bool Read(bool ac, const Guid& scheme, const Guid&, const Guid& setting, uint32_t* v) override {
    auto it = values.find({ac, setting.data1});
    if (!(scheme == active) || it == values.end()) return false;
    *v = it->second;
    return true;
  }
  void Write(bool ac, const Guid&, const Guid&, const Guid& setting, uint32_t v) override {
    values[{ac, setting.data1}] = v;
    ++writes;
  }
  void SetActive(const Guid&) override { ++activations; }
};

constexpr uint32_t kIdleDisable = 0x6C2993B0, kMinState = 0x4B92D758, kMaxState = 0x7B224883;

// Virtual counter: every read advances a quarter millisecond, so a busy wait
// of one millisecond ends after a few reads without real waiting. Each read
// also gives the processor away, so that the spinning thread cannot starve
// the test's own thread under an emulator.
class FakeHost final : public CpuPolicyHost {
 public:
  std::atomic<uint64_t> counter{0};
  std::atomic<int> samples{0};
  std::atomic<int> yields{0};
  std::atomic<int> idlePriority{0};
  std::atomic<unsigned> busyPercent{10};

  bool Sample(SystemTimes* t) override {
    int n = ++samples;
    // Every sample adds 100 units of kernel+user time, busyPercent of them busy.
    t->kernel = uint64_t(n) * 50;
    t->user = uint64_t(n) * 50;
    t->idle = uint64_t(n) * (100 - busyPercent.load());
    return true;
  }
  uint64_t Counter() override {
    std::this_thread::yield();
    return counter += 250;
  }
  uint64_t CounterFrequency() override { return 1000000; }
  void YieldSlice() override { ++yields; }
  void LowerToIdlePriority() override { ++idlePriority; }
};

TEST(CpuPolicy, PowerSettingsFollowFirstStartAndLastStop) {
  FakeHost host;
  FakePower power;
  power.values = {{{true, kIdleDisable}, 1},
                  {{true, kMinState}, 5},
                  {{true, kMaxState}, 100},
                  {{false, kIdleDisable}, 0},
                  {{false, kMinState}, 50}};
  const auto original = power.values;
  CpuPolicy policy(1, 8, host, &power);

  policy.Stream(true, 0, 0);  // first camera
  EXPECT_EQ(policy.count(), 1);
  EXPECT_EQ((power.values[{true, kIdleDisable}]), 0u);
  EXPECT_EQ((power.values[{true, kMinState}]), 100u);
  EXPECT_EQ((power.values[{false, kMinState}]), 100u);
  EXPECT_EQ(power.writes, 3);  // only settings that differed
  EXPECT_EQ(power.activations, 1);

  policy.Stream(true, 0, 0);  // second camera
  policy.Stream(false, 0, 0);
  EXPECT_EQ(power.writes, 3);
  EXPECT_EQ((power.values[{true, kIdleDisable}]), 0u);

  policy.Stream(false, 0, 0);  // last camera stops
  EXPECT_EQ(policy.count(), 0);
  EXPECT_EQ(power.values, original);
  EXPECT_EQ(power.activations, 2);

  policy.Stream(false, 0, 0);  // unbalanced stop: nothing
  EXPECT_EQ(policy.count(), 0);
  EXPECT_EQ(power.writes, 6);
}

TEST(CpuPolicy, NothingSavedWhenAlreadyAtStreamingValues) {
  FakeHost host;
  FakePower power;
  power.values = {{{true, kIdleDisable}, 0}, {{true, kMinState}, 100}, {{false, kMaxState}, 100}};
  CpuPolicy policy(1, 8, host, &power);
  policy.Stream(true, 0, 0);
  policy.Stream(false, 0, 0);
  EXPECT_EQ(power.writes, 0);
  EXPECT_EQ(power.activations, 0);
}

TEST(CpuPolicy, RestoreReactivatesOnlyTheSavedScheme) {
  FakeHost host;
  FakePower power;
  power.values = {{{true, kMinState}, 5}};
  CpuPolicy policy(1, 8, host, &power);
  policy.Stream(true, 0, 0);
  power.active = kOther;  // the user switched schemes while streaming
  policy.Stream(false, 0, 0);
  EXPECT_EQ(power.writes, 2);
  EXPECT_EQ(power.activations, 1);
}

TEST(CpuPolicy, CamerasLeftOut) {
  struct Case {
    uint32_t policy;
    unsigned processors;
    uint64_t flags;
    int32_t latency;
    int count;  // while that camera streams
  } cases[] = {
      {1, 8, kModelFlagNoCpuPolicy, 0, 0},
      {2, 8, kModelFlagNoCpuPolicy, 0, 0},
      {1, 8, 0, -1, 0},
      {2, 8, 0, -1, 0},
      {1, 8, kModelFlagNoUsageThread, 0, 1},
      {2, 8, kModelFlagNoUsageThread, 0, 0},
      {2, 1, 0, 0, 0},
      {0, 8, 0, 0, 0},
      {1, 8, 0, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.policy << " " << c.processors << " " << c.flags << " " << c.latency);
    FakeHost host;
    FakePower power;
    power.values = {{{true, kMinState}, 5}};
    CpuPolicy policy(c.policy, c.processors, host, &power);
    policy.Stream(true, c.flags, c.latency);
    EXPECT_EQ(policy.count(), c.count);
    EXPECT_EQ(policy.usageThreadRunning(), c.policy == 2 && c.count == 1);
    policy.Stream(false, c.flags, c.latency);
    EXPECT_EQ(policy.count(), 0);
    EXPECT_EQ(power.writes, c.policy == 1 && c.count ? 2 : 0);
  }
}

TEST(CpuPolicy, MissingPowerFunctionsFallBackToUsageThread) {
  FakeHost host;
  CpuPolicy policy(1, 4, host, nullptr);
  EXPECT_EQ(policy.policy(), 2u);
}

// Lets the usage thread take `more` samples (sleeping, so that the thread gets
// the processor even under an emulator); false when it stopped sampling.
bool AwaitSamples(FakeHost& host, int more) {
  int target = host.samples.load() + more;
  for (int i = 0; i < 20000 && host.samples.load() < target; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return host.samples.load() >= target;
}

TEST(CpuPolicy, UsageThreadRunsWhileStreamingAndEndsAtZero) {
  FakeHost host;
  host.busyPercent = 10;  // mostly idle: spin without yielding
  CpuPolicy policy(2, 4, host, nullptr);
  policy.Stream(true, 0, 0);
  policy.Stream(true, 0, 0);
  EXPECT_TRUE(policy.usageThreadRunning());
  ASSERT_TRUE(AwaitSamples(host, 200));
  EXPECT_EQ(host.idlePriority.load(), 1);
  EXPECT_EQ(host.yields.load(), 0);

  host.busyPercent = 60;  // busy system: give the slice away
  ASSERT_TRUE(AwaitSamples(host, 200));
  EXPECT_GT(host.yields.load(), 0);

  policy.Stream(false, 0, 0);
  EXPECT_TRUE(policy.usageThreadRunning());
  policy.Stream(false, 0, 0);  // joins the thread
  EXPECT_FALSE(policy.usageThreadRunning());
  int after = host.samples.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(host.samples.load(), after);

  policy.Stream(true, 0, 0);  // a new first camera starts a new thread
  EXPECT_TRUE(policy.usageThreadRunning());
  policy.Shutdown(false);
  EXPECT_EQ(policy.count(), 0);
  EXPECT_FALSE(policy.usageThreadRunning());
}

TEST(CpuPolicy, UsagePercent) {
  EXPECT_EQ(UsagePercent({0, 0, 0}, {80, 100, 100}), 60u);
  EXPECT_EQ(UsagePercent({10, 10, 10}, {10, 10, 10}), 100u);
  EXPECT_EQ(UsagePercent({0, 0, 0}, {100, 100, 0}), 0u);
  EXPECT_EQ(UsagePercent({0, 0, 0}, {81, 100, 0}), 19u);
}

}  // namespace
}  // namespace bcam::test
