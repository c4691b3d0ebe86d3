// The shared machinery of the model units: table walk, chip-id poll,
// timing helpers and the shared slot bodies, with a recording port and the
// manual clock.
#include <gtest/gtest.h>

#include <vector>

#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "models/chip_id_poll.h"
#include "models/exposure_timing.h"
#include "models/register_table.h"
#include "models/unit_slots.h"
#include "support/cam_default_rows.h"
#include "usb/device/cam.h"
#include "peers/usb_sim/clock_pump.h"

namespace bcam::unittest {
namespace {

// Records writes with the clock time; fails the writes of one register.
class RecordingPort final : public RegisterPort {
 public:
  // The write is recorded before the answer is chosen, so a failing write is in the list too. That
  // is why the stopped walk below counts two writes, not one.
  HRESULT Write(uint16_t reg, uint16_t value) override {
    writes.push_back({reg, value});
    times.push_back(port::NowMs());
    return reg == failing ? BRISOMATCAM_E_FAIL : BRISOMATCAM_S_OK;
  }
  HRESULT Read(uint16_t, uint8_t*) override { return BRISOMATCAM_E_NOTIMPL; }
  std::vector<std::pair<uint16_t, uint16_t>> writes;
  std::vector<int64_t> times;
  // The default matches register 0, so a table that writes register 0 needs another value here or
  // its write fails.
  uint16_t failing = 0;
};

// The times are indexed by recorded write, not by table entry: times[1] - times[0] spans the sleep
// of 0 and times[2] - times[1] the sleep of 25 ms.
TEST(WalkTable, SleepPairsWaitAndWriteNothing) {
  usbsim::ClockPump pump;
  RecordingPort port;
  const RegPair table[] = {{0x10, 1}, {kSleepReg, 0}, {0x11, 2}, {kSleepReg, 25}, {0x12, 3}};
  ASSERT_EQ(WalkTable(port, table), BRISOMATCAM_S_OK);
  EXPECT_EQ(port.writes, (std::vector<std::pair<uint16_t, uint16_t>>{{0x10, 1}, {0x11, 2}, {0x12, 3}}));
  EXPECT_LE(port.times[1] - port.times[0], 2);
  EXPECT_GE(port.times[2] - port.times[1], 25);
}

// With 0x11 failing, the default policy writes 0x10 and 0x11, returns the failure and never
// reaches 0x12. IgnoreFailures writes all three, and its result no longer tells of the failure.
TEST(WalkTable, FirstFailureEndsTheWalkUnlessIgnored) {
  const RegPair table[] = {{0x10, 1}, {0x11, 2}, {0x12, 3}};
  RecordingPort stop;
  stop.failing = 0x11;
  EXPECT_EQ(WalkTable(stop, table), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(stop.writes.size(), 2u);
  RecordingPort ignore;
  ignore.failing = 0x11;
  EXPECT_EQ(WalkTable(ignore, table, WalkPolicy::IgnoreFailures), BRISOMATCAM_S_OK);
  EXPECT_EQ(ignore.writes.size(), 3u);
}

// A reader that answers the given values in turn (a negative entry: a
// failed read), then the last one for ever.
struct ScriptedReader {
  std::vector<int32_t> answers;
  size_t reads = 0;
  std::vector<int64_t> times;
  HRESULT operator()(uint16_t& v) {
    times.push_back(port::NowMs());
    // The index stops at the last entry: three answers give indexes 0, 1, 2, 2 and so on. The list
    // must not be empty, since size() - 1 would wrap round.
    const int32_t a = answers[std::min(reads++, answers.size() - 1)];
    // A failed read leaves v as the caller had it.
    if (a < 0) return BRISOMATCAM_E_FAIL;
    v = uint16_t(a);
    return BRISOMATCAM_S_OK;
  }
};

// A failed read counts as a miss like a wrong id, so both gaps last at least the 30 ms pause.
// std::ref makes the poll run on this very reader, whose count and times are checked afterwards.
TEST(ChipIdPoll, MatchAfterMissesPausesAfterEachMiss) {
  usbsim::ClockPump pump;
  ScriptedReader r{{0x11, -1, 0x2C}};
  const ChipIdCheck c{"InitSensor", 0x2C, 0xFFFF, 30, false, 2000, true, false, false};
  EXPECT_EQ(PollChipId(c, std::ref(r)), BRISOMATCAM_S_OK);
  ASSERT_EQ(r.reads, 3u);
  EXPECT_GE(r.times[1] - r.times[0], 30);
  EXPECT_GE(r.times[2] - r.times[1], 30);
}

TEST(ChipIdPoll, EndsAtItsTimeLimit) {
  struct Case {
    bool pauseBefore, inclusive;
    uint32_t pause;
    int64_t limit;
  } cases[] = {{false, true, 30, 2000}, {true, true, 100, 2000}, {true, false, 100, 2000}, {false, false, 50, 3000}};
  // The reader's only answer, 0x1234, never matches 0x2C, so the time limit alone ends each poll.
  for (const Case& k : cases) {
    usbsim::ClockPump pump;
    ScriptedReader r{{0x1234}};
    const ChipIdCheck c{"InitSensor", 0x2C, 0xFFFF, k.pause, k.pauseBefore, k.limit, k.inclusive, false, true};
    const int64_t t0 = pump.NowMs();
    EXPECT_EQ(PollChipId(c, std::ref(r)), kChipIdFailed);
    const int64_t took = pump.NowMs() - t0;
    EXPECT_GE(took, k.limit);
    // The slack covers two pauses and 10 ms: a pause of 30 with a limit of 2000 may take up to
    // 2070 ms.
    EXPECT_LE(took, k.limit + 2 * int64_t(k.pause) + 10);
  }
}

TEST(ChipIdPoll, MaskAndLenientFlag) {
  usbsim::ClockPump pump;
  // Only the high byte is compared: 0x2E17 & 0xFF00 gives 0x2E00.
  ScriptedReader high{{0x2E17}};
  const ChipIdCheck masked{"InitSensor", 0x2E00, 0xFF00, 50, false, 3000, false, false, false};
  EXPECT_EQ(PollChipId(masked, std::ref(high)), BRISOMATCAM_S_OK);

  // The log flags outlive this test, so they are put back at its end. The checks in between are
  // EXPECTs, which do not return early and skip that.
  const uint32_t saved = LogFlagsNow();
  LogFlags = saved | LOG_LENIENT;
  ScriptedReader wrong{{0x1111}};
  const ChipIdCheck lenient{"OpenUSB", 0x230B, 0xFFFF, 30, false, 1999, false, true, true};
  const ChipIdCheck strict{"InitSensor", 0x0457, 0xFFFF, 100, true, 200, false, false, false};
  EXPECT_EQ(PollChipId(lenient, std::ref(wrong)), BRISOMATCAM_S_OK);
  EXPECT_EQ(PollChipId(strict, std::ref(wrong)), kChipIdFailed);
  LogFlags = saved;
}

// The result is time times clock over line length: 10000 * 48 / 9528 is 50.4, giving 50, and with
// 10400 it is 46.2, giving 46. A line length of zero answers 0 instead of dividing.
TEST(ExposureTiming, LinesRoundToTheNearestLine) {
  EXPECT_EQ(ExposureLines(10000, 48, 9528), 50u);
  EXPECT_EQ(ExposureLines(10000, 48, 10400), 46u);
  EXPECT_EQ(ExposureLines(25, 48, 100), 12u);                   // 12.0
  EXPECT_EQ(ExposureLines(26, 48, 100), 12u);                   // 12.48
  EXPECT_EQ(ExposureLines(27, 48, 100), 13u);                   // 12.96
  EXPECT_EQ(ExposureLines(4000000000u, 60, 1000), 240000000u);  // the product needs 64 bits
  EXPECT_EQ(ExposureLines(1000, 48, 0), 0u);
}

// Fills the slots a Cam needs with plain successes; only the exposure slot keeps what it was
// given.
class BareDevice : public testing::PureSlotStubs<Cam> {
 public:
  BareDevice() : PureSlotStubs(nullptr, 0, nullptr) {}
  bool IsOpen() override { return true; }
  HRESULT bReadDefect(std::vector<uint8_t>&) override { return 0; }
  HRESULT bRdEEPROM(uint32_t, void*, uint32_t) override { return 0; }
  HRESULT bWrEEPROM(uint32_t, const void*, uint32_t) override { return 0; }
  HRESULT bGetEEPROMSize() override { return 0; }
  HRESULT bSetExpoTime(uint32_t us) override {
    written.push_back(us);
    return 0;
  }
  std::vector<uint32_t> written;
};

struct LayerSet {
  // The layer points into row and device of the same object, so a copied set would still refer to
  // the original's members. row is declared before layer because members are built in that order.
  LayerSet() : row(ModelRowDefaults()), layer(&row.model, nullptr) { layer.device = &device; }
  ModelRow row;
  PlBase layer;
  BareDevice device;
};

// Without a trigger the wait is the longest exposure in whole milliseconds plus 3000: 10000000 us
// gives 13000, 999 us rounds down to 0 and gives 3000. Trigger modes 1 and 2 give the largest
// 32-bit value.
TEST(UnitSlots, GrabWaitFollowsTheRangeAndTheTriggerMode) {
  LayerSet s;
  struct Case {
    uint32_t expoMax;
    uint8_t trigger;
    uint32_t wait;
  } cases[] = {
      {10000000, 0, 13000}, {999, 0, 3000}, {1000, 0, 3001}, {10000000, 1, 0xFFFFFFFFu}, {10000000, 2, 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    s.layer.expoMax = c.expoMax;
    s.layer.appliedExpoTime = 500;  // the current exposure does not enter
    s.device.triggerMode = c.trigger;
    EXPECT_EQ(GrabTimeoutMs(s.device, s.layer), c.wait) << c.expoMax << " " << int(c.trigger);
  }
}

// An unchanged speed answers S_FALSE and marks nothing unless the last argument is true. The mark
// is cleared by hand between steps, so each check sees only the mark of its own call.
TEST(UnitSlots, DeferredSpeedAndPendingWindow) {
  LayerSet s;
  s.layer.speedLevel = 3;
  EXPECT_EQ(SetSpeedDeferred(s.layer, s.device, 3, false), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(s.device.roiPending, 0);
  EXPECT_EQ(SetSpeedDeferred(s.layer, s.device, 3, true), BRISOMATCAM_S_OK);
  EXPECT_EQ(s.device.roiPending, 1);
  s.device.roiPending = 0;
  EXPECT_EQ(SetSpeedDeferred(s.layer, s.device, 5, false), BRISOMATCAM_S_OK);
  EXPECT_EQ(s.layer.speedLevel, 5);
  EXPECT_EQ(s.device.roiPending, 1);
  s.device.roiPending = 0;
  EXPECT_EQ(MarkRoiPending(s.device), BRISOMATCAM_S_OK);
  EXPECT_EQ(s.device.roiPending, 1);
  EXPECT_TRUE(s.device.written.empty());  // nothing reaches the device
}

}  // namespace
}  // namespace bcam::unittest
