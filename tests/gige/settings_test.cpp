// The GigE settings as connections and engines apply them, from the values
// the configuration reader and the global options store.
#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include <random>

#include "foundation/config/dll_cfg.h"
#include "foundation/config/global_options.h"
#include "foundation/log/log.h"
#include "gige/net/settings.h"
#include "support/log_capture.h"

namespace bcam {
namespace {

// Restores the process-wide settings and log flags after each test.
class GigeSettings : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = Settings();
    flags_ = LogFlagsNow();
  }
  void TearDown() override {
    Settings() = saved_;
    LogFlags = flags_;
  }
  // Applies an ini text of "key=value" lines through the configuration reader.
  static void Configure(std::initializer_list<std::pair<const char*, const char*>> keys) {
    // Values given here pass through the reader and its clamping. Tests that assign to Settings()
    // directly bypass it, which is how they reach values the reader would not store.
    boost::property_tree::ptree tree;
    for (const auto& [k, v] : keys) tree.put(k, v);
    DllCfg(tree);
  }

 private:
  DllSettings saved_;
  uint32_t flags_ = 0;
};

TEST_F(GigeSettings, ControlTimeoutAndRetry) {
  // A stored 0 selects the defaults, 15 ms and 4 tries.
  Settings().GvcpTimeout = 0;
  Settings().GvcpRetry = 0;
  EXPECT_EQ(GigeControlTimeoutMs(), 15);
  EXPECT_EQ(GigeControlRetry(), 4);
  // 4 tries of 15 ms and the slack: a waited command gives up after 75 ms.
  EXPECT_EQ(GigeWaitTimeMs(GigeControlRetry(), GigeCommandTimeoutMs(0, GigeControlTimeoutMs())), 75u);

  // A retry of 0 read from the configuration becomes 2, unlike the 0 stored directly above, which
  // means the default of 4.
  Configure({{"GvcpTimeout", "1"}, {"GvcpRetry", "0"}});
  EXPECT_EQ(GigeControlTimeoutMs(), 3);
  EXPECT_EQ(GigeControlRetry(), 2);  // explicitly below 2: clamped to 2 on reading
  Configure({{"GvcpTimeout", "100"}, {"GvcpRetry", "20"}});
  EXPECT_EQ(GigeControlTimeoutMs(), 75);
  EXPECT_EQ(GigeControlRetry(), 8);
  Settings().GvcpRetry = 1;  // a value below 2 that did not come through the reader
  EXPECT_EQ(GigeControlRetry(), 4);
}

// The logged value is the one after clamping, not the one in the text, and it is the one the
// accessors then return.
TEST_F(GigeSettings, TheReaderClampsAndLogsEachValue) {
  test::LogCapture log;
  Configure({{"GvcpTimeout", "1"}, {"GvcpRetry", "1"}, {"GvspBlock", "40000"}, {"GvcpLost", "20000"}});
  const std::vector<std::string> lines = log.Lines();
  for (const char* want :
       {"DllCfg: GvcpRetry = 2", "DllCfg: GvcpTimeout = 3", "DllCfg: GvspBlock = 32767", "DllCfg: GvcpLost = 10000"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
  EXPECT_EQ(GigeControlTimeoutMs(), 3);
  EXPECT_EQ(GigeControlRetry(), 2);
  EXPECT_EQ(GigeLossGate(Settings().GvcpLost).Threshold(), 10000u * 65535);
}

TEST_F(GigeSettings, LenientModeDoublesTimeoutsAndTries) {
  EXPECT_EQ(GigeCommandTimeoutMs(40, 15), 55u);
  EXPECT_EQ(GigeRetryLimit(4), 4u);
  LogFlags |= LOG_LENIENT;
  EXPECT_EQ(GigeCommandTimeoutMs(40, 15), 110u);
  EXPECT_EQ(GigeRetryLimit(4), 8u);
  // The try count is doubled inside the call, but the 30 ms and the 15 ms of slack are taken as
  // they are: 8 x 30 + 15 = 255. A caller passes a timeout that GigeCommandTimeoutMs has already
  // doubled.
  EXPECT_EQ(GigeWaitTimeMs(4, 30), 8u * 30 + 15);
}

// Extra copies need both the parameter 0x2029 and a true second argument; otherwise a command goes
// out once. A configured 50 ends up as 10 copies.
TEST_F(GigeSettings, ResendTriggerCopies) {
  Settings().GvcpResendTrigger = 5;
  EXPECT_EQ(GigeCommandCopies(0x2029, true), 5);
  EXPECT_EQ(GigeCommandCopies(0x2029, false), 1);
  EXPECT_EQ(GigeCommandCopies(12, true), 1);
  Configure({{"GvcpResendTrigger", "50"}});
  EXPECT_EQ(GigeCommandCopies(0x2029, true), 10);
  Settings().GvcpResendTrigger = 1;
  EXPECT_EQ(GigeCommandCopies(0x2029, true), 1);
}

TEST_F(GigeSettings, StreamValues) {
  Configure({{"GvspBlock", "40000"}, {"GvspWaitPercent", "150"}, {"GvspForwardLost", "5"}, {"GvspCatchup", "0"}});
  EXPECT_EQ(Settings().GvspBlock, 32767);
  // The stall limit is the block time plus 1500 ms, here 34267 ms.
  EXPECT_EQ(GigeStallLimitMs(), 32767u + 1500);
  EXPECT_FALSE(GigeStallDisconnects());
  EXPECT_EQ(GigeDefaultWaitPercent(), 100u);
  EXPECT_EQ(GigeForwardLostWindow(), 10u);
  EXPECT_FALSE(GigeCatchup());
  // Zero does not switch the stall check off: the limit falls to the bare 1500 ms, and a stall
  // then disconnects.
  Settings().GvspBlock = 0;
  EXPECT_EQ(GigeStallLimitMs(), 1500u);
  EXPECT_TRUE(GigeStallDisconnects());
}

TEST_F(GigeSettings, ProgressTick) {
  // A negative setting is a fixed tick: its magnitude is returned whatever the arguments are.
  Settings().GvspTick01ms = -7;
  EXPECT_EQ(GigeProgressTick(1000000, 1000), 7);
  Settings().GvspTick01ms = 0;
  // The arguments count through their quotient: 250 gives 2 with the setting at 0, while 50 is
  // raised to the minimum of 1.
  EXPECT_EQ(GigeProgressTick(250 * 8000, 8000), 2);
  EXPECT_EQ(GigeProgressTick(50 * 8000, 8000), 1);
  Settings().GvspTick01ms = 10;
  EXPECT_EQ(GigeProgressTick(250 * 8000, 8000), 25);
  // INT32_MIN has no positive counterpart in 32 bits, so its magnitude is given as INT32_MAX.
  Settings().GvspTick01ms = INT32_MIN;
  EXPECT_EQ(GigeProgressTick(1, 1), INT32_MAX);
}

TEST_F(GigeSettings, WifiFromTheKeyTheOptionOrTheStartWord) {
  Settings().SupportWifi = false;
  EXPECT_TRUE(GigeWifiAllowed("a;wifi;b"));
  EXPECT_TRUE(GigeWifiAllowed("wifi"));
  // Only a whole entry between semicolons counts, and case matters.
  EXPECT_FALSE(GigeWifiAllowed("wifi2;WIFI;xwifi"));
  EXPECT_FALSE(GigeWifiAllowed(""));
  EXPECT_EQ(GlobalPutOption(4107, 3), 0);
  EXPECT_TRUE(GigeWifiAllowed(""));
}

// A gate at rate 0 must not call its generator at all, so that switching the loss off leaves a
// shared random sequence where it was.
TEST_F(GigeSettings, SimulatedLossDrawsOnlyWhenOn) {
  GigeLossGate off(0);
  uint32_t draws = 0;
  auto counting = [&draws]() -> uint32_t {
    ++draws;
    return 0;
  };
  EXPECT_FALSE(off.Drop(counting));
  EXPECT_EQ(draws, 0u);

  // 4103 sets the stream loss the engines take.
  ASSERT_EQ(GlobalPutOption(4103, 100), 0);
  GigeLossGate gate(Settings().GvspLost);
  EXPECT_EQ(gate.Threshold(), 100u * 65535);
  // The fixed seed makes the run repeatable. A rate of 100 in 10000 should drop about 2000 of the
  // 200000 draws.
  std::mt19937 rng(7);
  int dropped = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) dropped += gate.Drop(rng) ? 1 : 0;
  EXPECT_NEAR(double(dropped) / n, 0.01, 0.002);
  // Every draw below the threshold: rate / 10000 of the 16-bit values.
  uint32_t r = 0;
  auto sweep = [&r]() { return r++; };
  int below = 0;
  for (int i = 0; i < 65536; ++i) below += gate.Drop(sweep) ? 1 : 0;
  // 655 x 10000 = 6550000 is below the threshold 6553500 and 656 x 10000 = 6560000 is not, so 656
  // values are dropped.
  EXPECT_EQ(below, 656);  // r x 10000 < 100 x 65535 for r = 0 .. 655
  // The cast wraps before the gate sees the value: 70000 - 65536 = 4464.
  gate.SetRate(uint16_t(70000));
  EXPECT_EQ(gate.Rate(), 4464);
}

}  // namespace
}  // namespace bcam
