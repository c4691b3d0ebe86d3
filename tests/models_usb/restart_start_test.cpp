// The start-up, the window restart and the still switch of the restart
// family as the bridge sees them, the chip-id polls of both with their
// limits and logs, and the C2630 class's legacy handshake.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "brisomatcam.h"
#include "models/restart_family/restart_tables.h"
#include "models_usb/unit_bench.h"
#include "port/clock.h"
#include "support/log_capture.h"

namespace bcam::unittest {
namespace {

size_t CountLines(const std::vector<std::string>& lines, const std::string& text) {
  return size_t(std::count(lines.begin(), lines.end(), text));
}

// The restart of every model for a window, in the order of its steps: the
// bridge stopped, the format, mode 2, the bridge table, the chip id, the
// sensor tables and the window, the speed and exposure for it, the gain,
// stream on, frames on.
TEST(RestartSequence, WindowChangeRunsTheWholeStartUpBetweenTheHandOvers) {
  for (const RestartModel& model : kRestartModels) {
    SCOPED_TRACE(model.name);
    RestartSim sim(model);
    ASSERT_NE(sim.Open(), nullptr);
    sim.Ready(1, 1);
    const CamRect r{16, 8, 656, 488};
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().ApplySensorRoi(r), BRISOMATCAM_S_OK);
    const Events got = sim.Since(from);
    // speed, exposure, gain, stream on
    const KindRuns want = StartUpRuns(4 + 8 + 4 + 1, true);
    ASSERT_EQ(Runs(got), want);
    EXPECT_EQ(got[0], (SimC2630Event{SimC2630Kind::Legacy, 4}));
    EXPECT_EQ(got[2], (SimC2630Event{SimC2630Kind::Format, 640, 480}));
    EXPECT_EQ(got[3], (SimC2630Event{SimC2630Kind::Legacy, 2}));
    // The bridge table as it stands, then the chip id.
    for (size_t i = 0; i < 70; ++i)
      EXPECT_EQ(got[4 + i],
                (SimC2630Event{SimC2630Kind::Bridge, kRestartBridgeTable[i].reg, kRestartBridgeTable[i].value}))
          << i;
    EXPECT_EQ(got[74], (SimC2630Event{SimC2630Kind::Read, 0x0016, 0x05}));
    EXPECT_EQ(got[75], (SimC2630Event{SimC2630Kind::Read, 0x0017, 0x77}));
    // Clock, start-up, output and mode tables, in that order.
    const std::vector<std::pair<uint16_t, uint16_t>> writes = SensorWrites(got);
    EXPECT_EQ(writes[0], (std::pair<uint16_t, uint16_t>{0x0136, 0x18}));
    EXPECT_EQ(writes[17], (std::pair<uint16_t, uint16_t>{0x3C7E, 0x02}));
    EXPECT_EQ(writes[17 + 203], (std::pair<uint16_t, uint16_t>{0x3F26, 0x00}));
    EXPECT_EQ(writes[17 + 204], (std::pair<uint16_t, uint16_t>{0x3030, 0x01}));
    EXPECT_EQ(writes[17 + 204 + 24], (std::pair<uint16_t, uint16_t>{0x0900, 0x01}));  // mode 1
    EXPECT_EQ(writes[17 + 204 + 24 + 1], (std::pair<uint16_t, uint16_t>{0x0901, 0x22}));
    // The gain again, then stream on and frames on.
    const size_t n = writes.size();
    EXPECT_EQ(writes[n - 5], (std::pair<uint16_t, uint16_t>{0x0104, 1}));
    EXPECT_EQ(writes[n - 4].first, 0x0204);
    EXPECT_EQ(writes[n - 1], (std::pair<uint16_t, uint16_t>{0x0100, 1}));
    EXPECT_EQ(got.back(), (SimC2630Event{SimC2630Kind::Legacy, 3}));
    EXPECT_EQ(sim.bridge->LegacyMode(), 3);
  }
}

// CQX02V4 is CKORVE08V4 under another row: the same session gives the
// same trace.
TEST(RestartSequence, Qx02V4AndKorve08V4SendTheSame) {
  auto session = [](const RestartModel& model) {
    RestartSim sim(model);
    EXPECT_NE(sim.Open(), nullptr);
    if (sim.h == nullptr) return Events{};
    sim.Ready(0, 2);
    EXPECT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Dev().ApplySensorRoi(CamRect{104, 50, 1104, 850}), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Dev().bSetExpoTime(1234567), BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Dev().bSetExpoGain(777), BRISOMATCAM_S_OK);
    sim.Dev().HookSwitchStillRes(2, 1, 0);
    return sim.Since(0);
  };
  const Events a = session(K08V4()), b = session(QX02V4());
  EXPECT_GT(a.size(), 700u);
  EXPECT_TRUE(a == b);
}

// The start-up: format and mode 2 first, no bLegacyInit 3 of its own (the
// camera's start sends it after the window).
TEST(RestartSequence, StartUpOfEveryModeEndsWithStreamOn) {
  for (uint8_t mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(int(mode));
    RestartSim sim(QX03());
    ASSERT_NE(sim.Open(), nullptr);
    sim.Ready(mode, 0);
    const size_t from = sim.Mark();
    ASSERT_EQ(sim.Dev().InitSensor(), BRISOMATCAM_S_OK);
    const Events got = sim.Since(from);
    const auto& m = sim.Model()->res[mode];
    const KindRuns want = StartUpRuns(4 + 8 + 1, false);  // speed, exposure, stream on
    ASSERT_EQ(Runs(got), want);
    EXPECT_EQ(got[0], (SimC2630Event{SimC2630Kind::Format, uint16_t(m.width), uint16_t(m.height)}));
    EXPECT_EQ(got[1], (SimC2630Event{SimC2630Kind::Legacy, 2}));
    EXPECT_EQ(got.back(), (SimC2630Event{SimC2630Kind::Sensor, 0x0100, 1}));
    EXPECT_EQ(sim.bridge->BridgeWord(0x2724), m.width);
    EXPECT_EQ(sim.bridge->SensorWord(0x0344), 104u);
    EXPECT_EQ(sim.bridge->SensorWord(0x0346), 0u);
  }
}

// A still switch runs the start-up of the still's mode between mode 4 and
// mode 3, with the gain again after it; entering and leaving alike.
TEST(RestartSequence, StillSwitchReprogramsFromScratch) {
  RestartSim sim(K07V4());
  ASSERT_NE(sim.Open(), nullptr);
  sim.Ready(2, 0);
  for (const auto& [resolution, enter] : {std::pair{0u, 1}, std::pair{2u, 0}}) {
    SCOPED_TRACE(resolution);
    const size_t from = sim.Mark();
    sim.Dev().HookSwitchStillRes(resolution, enter, 0);
    EXPECT_EQ(sim.Layer().resolutionIndex, resolution);
    const Events got = sim.Since(from);
    const KindRuns want = StartUpRuns(4 + 8 + 1 + 4, true);  // speed, exposure, stream on, gain
    ASSERT_EQ(Runs(got), want);
    const auto& m = sim.Model()->res[resolution];
    EXPECT_EQ(got[2], (SimC2630Event{SimC2630Kind::Format, uint16_t(m.width), uint16_t(m.height)}));
    EXPECT_EQ(got.back(), (SimC2630Event{SimC2630Kind::Legacy, 3}));
  }
}

// The window change's answer: CQX03's is the closing bLegacyInit 3's
// result, the others answer S_OK once the sensor has answered.
TEST(RestartSequence, WindowChangeAnswerPerModel) {
  for (const RestartModel& model : kRestartModels) {
    SCOPED_TRACE(model.name);
    RestartSim sim(model);
    ASSERT_NE(sim.Open(), nullptr);
    sim.Ready(0, 0);
    sim.bridge->FailLegacyMode(3);
    const HRESULT hr = sim.Dev().ApplySensorRoi(CamRect{});
    if (&model == &QX03())
      EXPECT_LT(hr, 0);
    else
      EXPECT_EQ(hr, BRISOMATCAM_S_OK);
    EXPECT_EQ(sim.Since(0).back(), (SimC2630Event{SimC2630Kind::Legacy, 3}));
  }
}

// The chip-id polls: 100 ms before each read of 0x0016 and 0x0017; the
// start's poll logs each wrong id and its time-out and passes any id with
// the lenient flag, the window change's ends silently but for one line.
TEST(RestartChipId, PollsOfTheStartAndOfTheWindowChange) {
  struct Case {
    bool window;  // the window change's poll (else the start's)
    uint32_t misses;
    bool never, lenient;
    HRESULT hr;
  } cases[] = {
      {false, 0, false, false, BRISOMATCAM_S_OK}, {false, 3, false, false, BRISOMATCAM_S_OK},
      {false, 0, true, false, kChipIdFailed},     {false, 0, true, true, BRISOMATCAM_S_OK},
      {true, 3, false, false, BRISOMATCAM_S_OK},  {true, 0, true, false, kChipIdFailed},
      {true, 0, true, true, kChipIdFailed},  // no lenient pass here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.window ? "window" : "start") << " misses " << c.misses << " never "
                                      << c.never << " lenient " << c.lenient);
    RestartSim sim(K06V4(), usbsim::SimC2630Config{.idMisses = c.misses, .neverIdentifies = c.never});
    ASSERT_NE(sim.Open(), nullptr);
    sim.Ready(0, 0);
    test::LogCapture log;
    if (c.lenient) LogFlags = LogFlagsNow() | LOG_LENIENT;
    const size_t from = sim.Mark();
    const int64_t t0 = sim.pump.NowMs();
    const HRESULT hr = c.window ? sim.Dev().ApplySensorRoi(CamRect{}) : sim.Dev().InitSensor();
    const int64_t took = sim.pump.NowMs() - t0;
    EXPECT_EQ(hr, c.hr);
    const uint32_t polls = sim.bridge->IdPolls();
    const std::vector<std::string> lines = log.Lines();
    const size_t mismatches = CountLines(lines, "InitSensor: chipid mismatch, chipid = 0x0576, id = 0x0577");
    const size_t startTimeouts = CountLines(lines, "InitSensor: chipid timeout, chipid = 0x0576, id = 0x0577");
    const size_t windowTimeouts = CountLines(lines, "bApplyRoi: chipid timeout, chipid = 0x0576");
    const Events got = sim.Since(from);
    if (c.lenient && !c.window) {
      EXPECT_EQ(polls, 1u);
      EXPECT_EQ(mismatches + startTimeouts, 0u);
      continue;
    }
    if (!c.never) {
      EXPECT_EQ(polls, c.misses + 1);
      EXPECT_EQ(mismatches, c.window ? 0u : c.misses);
      EXPECT_GE(took, int64_t(100 * polls));
      continue;
    }
    // Timed out: about 2 s of polls, nothing written after them.
    EXPECT_GE(took, 2000);
    EXPECT_LT(took, 2300);
    EXPECT_GE(polls, 18u);
    EXPECT_LE(polls, 21u);
    EXPECT_EQ(got.back().kind, SimC2630Kind::Read);
    EXPECT_TRUE(
        std::none_of(got.begin(), got.end(), [](const SimC2630Event& e) { return e.kind == SimC2630Kind::Sensor; }));
    if (c.window) {
      EXPECT_EQ(mismatches + startTimeouts, 0u);
      EXPECT_EQ(windowTimeouts, 1u);
      EXPECT_EQ(sim.bridge->LegacyMode(), 2);  // no frames until the next restart
    } else {
      EXPECT_EQ(startTimeouts, 1u);
      EXPECT_EQ(mismatches, polls - 1);  // each earlier read; the last one logs the time-out
    }
  }
}

// The limits exactly, on a clock that moves only by the polls' pauses: the
// start's poll ends at 2000 ms (its 20th read), the window change's only
// after more than 2000 ms (its 21st).
TEST(RestartChipId, LimitsAtAndAfterTwoSeconds) {
  struct Case {
    const ChipIdCheck* check;
    uint32_t reads;
  } cases[] = {{&CRestartSensor::kStartIdCheck, 20}, {&CRestartSensor::kWindowIdCheck, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check->name);
    port::ManualClock clock(5000000000);
    port::ScopedClock scoped(clock);
    std::atomic<uint32_t> reads{0};
    std::atomic<bool> done{false};
    // Each pause of the poll is followed by one read: move the clock by the
    // pause once the poll sleeps, then wait for that read.
    std::thread stepper([&] {
      while (!done.load()) {
        if (clock.Waiters() == 0) {
          std::this_thread::yield();
          continue;
        }
        const uint32_t before = reads.load();
        clock.AdvanceMs(c.check->pauseMs);
        while (reads.load() == before && !done.load()) std::this_thread::yield();
      }
    });
    const HRESULT hr = PollChipId(*c.check, [&](uint16_t& id) {
      id = 0x0576;
      reads.fetch_add(1);
      return BRISOMATCAM_S_OK;
    });
    done.store(true);
    stepper.join();
    EXPECT_EQ(hr, kChipIdFailed);
    EXPECT_EQ(reads.load(), c.reads);
  }
}

TEST(RestartStart, AFailedStartUpStepEndsTheStartWithItsResult) {
  struct Case {
    uint16_t reg;  // the sensor write that fails
    size_t sent;   // sensor writes sent, the failed one included
  } cases[] = {{0x0307, 7}, {0x3C7F, 17 + 2}, {0x00E5, 17 + 204 + 9}, {0x0100, 17 + 204 + 24 + 10 + 23 + 12 + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reg);
    RestartSim sim(K07V4());
    ASSERT_NE(sim.Open(), nullptr);
    sim.Ready(0, 0);
    sim.bridge->FailSensorWrite(c.reg);
    const size_t from = sim.Mark();
    EXPECT_LT(sim.Dev().InitSensor(), 0);
    const std::vector<std::pair<uint16_t, uint16_t>> writes = SensorWrites(sim.Since(from));
    ASSERT_EQ(writes.size(), c.sent);
    EXPECT_EQ(writes.back().first, c.reg);
  }
}

// A sensor that never identifies ends the public start within its bound,
// with the start's code, before any sensor write.
TEST(RestartStart, ASensorThatNeverIdentifiesFailsThePublicStart) {
  RestartSim sim(QX02V4(), usbsim::SimC2630Config{.neverIdentifies = true});
  ASSERT_NE(sim.Open(), nullptr);
  const int64_t t0 = sim.pump.NowMs();
  EXPECT_EQ(Brisomatcam_StartPullModeWithCallback(
                sim.h, [](unsigned, void*) {}, nullptr),
            kChipIdFailed);
  const int64_t took = sim.pump.NowMs() - t0;
  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 2400);
  EXPECT_TRUE(SensorWrites(sim.Since(0)).empty());
}

// The C2630 handshake: modes 0 and 1 are not sent; a bridge of revision
// below 2 takes fixed times, a newer one reports the stopped bulk stream.
TEST(C2630Class, LegacyHandshakeByRevision) {
  struct Case {
    uint16_t revision;
    uint8_t mode;
    HRESULT hr;
    int64_t waitMs;
    size_t bulkStops;
  } cases[] = {
      {0x0001, 0, BRISOMATCAM_S_FALSE, 0, 0}, {0x0001, 1, BRISOMATCAM_S_FALSE, 0, 0},
      {0x0001, 2, BRISOMATCAM_S_OK, 20, 0},   {0x0001, 3, BRISOMATCAM_S_OK, 10, 0},
      {0x0001, 4, BRISOMATCAM_S_OK, 150, 0},  {0x0001, 5, BRISOMATCAM_S_OK, 0, 0},
      {0x0002, 2, BRISOMATCAM_S_OK, 0, 0},    {0x0002, 3, BRISOMATCAM_S_OK, 0, 0},
      {0x0002, 4, BRISOMATCAM_S_OK, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "revision " << c.revision << " mode " << int(c.mode));
    RestartSim sim(K06V4(), {}, c.revision);
    ASSERT_NE(sim.Open(), nullptr);
    const size_t from = sim.Mark();
    const int64_t t0 = sim.pump.NowMs();
    EXPECT_EQ(sim.Dev().bLegacyInit(c.mode), c.hr);
    const int64_t took = sim.pump.NowMs() - t0;
    EXPECT_GE(took, c.waitMs);
    EXPECT_LT(took, c.waitMs + 8);
    const Events got = sim.Since(from);
    ASSERT_EQ(got.size(), (c.mode < 2 ? 0u : 1u) + c.bulkStops);
    if (c.mode >= 2) EXPECT_EQ(got[0], (SimC2630Event{SimC2630Kind::Legacy, c.mode}));
  }
}

TEST(C2630Class, FinishWaitsOrPollsAndFormatWaitsOnOldBridges) {
  for (const uint16_t revision : {uint16_t(0x0001), uint16_t(0x0002)}) {
    SCOPED_TRACE(revision);
    const bool old = revision < 2;
    RestartSim sim(QX03(), {}, revision);
    ASSERT_NE(sim.Open(), nullptr);
    size_t from = sim.Mark();
    int64_t t0 = sim.pump.NowMs();
    EXPECT_EQ(sim.Dev().bLegacyFini(), BRISOMATCAM_S_OK);
    int64_t took = sim.pump.NowMs() - t0;
    EXPECT_GE(took, old ? 150 : 10);
    EXPECT_LT(took, (old ? 150 : 10) + 8);
    Events want = {{SimC2630Kind::Finish}};
    if (!old) want.push_back({SimC2630Kind::BulkStop, 1});
    EXPECT_EQ(sim.Since(from), want);

    from = sim.Mark();
    t0 = sim.pump.NowMs();
    EXPECT_EQ(sim.Dev().Set2630Format(1920, 1516), BRISOMATCAM_S_OK);
    took = sim.pump.NowMs() - t0;
    EXPECT_GE(took, old ? 20 : 0);
    EXPECT_LT(took, (old ? 20 : 0) + 8);
    EXPECT_EQ(sim.Since(from), (Events{{SimC2630Kind::Format, 1920, 1516}}));
  }
}

}  // namespace
}  // namespace bcam::unittest
