// The slots of CFENRI01, CFENRI01V3, CNOXAL04 and CNOXAL04V4 on the unit
// bench, against what the simulated bridge was told: line lengths by row,
// speed, depth and width; the windows (x from the right where the sensor
// counts so); the frame memory and transfer blocks; the bandwidth line
// length and frame rates; gains, black level, heater; the video gate; the
// V4 temperature register.
#include <cmath>

#include "models/family_b/bandwidth.h"
#include "models/family_b/cmos26/cnoxal04.h"
#include "models/family_b/cmos26/cnoxal04v4.h"
#include "models/family_b/fenri/cfenri01.h"
#include "models/family_b/fenri/cfenri01v3.h"
#include "models/family_b/frame_memory.h"
#include "models_usb/unit_bench.h"

namespace bcam::unittest {
namespace {

// Each Usb2 id is its partner's id plus one, for example 0x1144 and 0x1145. The pairs let a test
// open the same class on its USB 2 row and on its USB 3 row.
constexpr uint16_t kFenri01 = 0x1144, kFenri01Usb2 = 0x1145, kFenriV3 = 0x14D2, kFenriV3Usb2 = 0x14D3;
constexpr uint16_t kNoxal04 = 0x12F6, kNoxal04Usb2 = 0x12F7, kNoxal04V4 = 0x1449, kNoxal04V4Usb2 = 0x144A;

// What the bridge's own read-out makes of its registers now.
sensormodel::SensorFrame Decoded(const usbsim::SimFamilyB& bridge) {
  // The bridge's state is decoded afresh on each call and returned by value, so call this after
  // the writes under test; a frame taken earlier does not follow later writes.
  return bridge.Profile().decode(bridge.State(), usbsim::FilmReference{0, 100});
}

TEST(FamilyBIoUnits, LineLengthsByRowSpeedDepthAndWidth) {
  // CFENRI01's USB 2 rows follow the window width.
  struct FenriCase {
    // The expected line is 3.2 times the width: 1920 gives 6144 and 1000 gives 3200.
    uint16_t pid;
    uint16_t width;
    uint32_t line;
  } fenri[] = {{kFenri01Usb2, 1920, 6144}, {kFenri01Usb2, 1000, 3200}};
  for (const FenriCase& c : fenri) {
    SCOPED_TRACE(c.width);
    FamilyBOpened<CFENRI01> cam(c.pid);
    // The window has to be set before the line length is asked for, because the width it stores is
    // what the answer depends on here.
    ASSERT_GE(cam.Dev().SetWindow(c.width, 1200, 0, 0), 0);
    EXPECT_EQ(cam.Dev().LineLengthFor(0), c.line);
  }
  struct V3Case {
    uint16_t pid;
    // At the same depth and level the USB 2 line is twice the USB 3 one, 1320 against 660.
    uint32_t line;
  } v3[] = {{kFenriV3Usb2, 1320}, {kFenriV3, 660}};
  for (const V3Case& c : v3) {
    SCOPED_TRACE(c.pid);
    FamilyBOpened<CFENRI01V3> cam(c.pid);
    ASSERT_GE(cam.SetDeep(1), 0);
    EXPECT_EQ(cam.Dev().LineLengthFor(5), c.line);
  }
  struct NoxalCase {
    uint16_t pid;
    uint8_t mode;
    uint32_t deep;
    uint32_t line;
  } noxal[] = {{kNoxal04Usb2, 0, 1, 10200}, {kNoxal04, 1, 0, 380}};
  for (const NoxalCase& c : noxal) {
    SCOPED_TRACE(c.pid);
    FamilyBOpened<CNOXAL04> cam(c.pid);
    // The mode is put straight into the layer, without a resize through the C interface, so it
    // must stand before LineLengthFor reads it.
    cam.Layer().resolutionIndex = c.mode;
    ASSERT_GE(cam.SetDeep(c.deep), 0);
    EXPECT_EQ(cam.Dev().LineLengthFor(2), c.line);
  }
}

TEST(FamilyBIoUnits, BandwidthLineLengthAndFrameRates) {
  struct Case {
    // The line length is base x 100 / percent in whole numbers, raised to an even value and held
    // between 2 and 0xfffe. For 240 at 11 % that is 24000 / 11 = 2181, then 2182.
    uint32_t base;
    uint8_t percent;
    uint32_t line;
  } cases[] = {
      {240, 100, 240},
      {240, 1, 24000},
      {240, 11, 2182},        // 2181 raised to even
      {2700 * 2, 1, 0xfffe},  // 540,000 clamped
      {0, 50, 2},             // 0 becomes 2
      {240, 0, 24000},        // no share counts as 1 %
  };
  for (const Case& c : cases)
    EXPECT_EQ(BandwidthLineLength(c.base, c.percent), c.line) << c.base << " " << int(c.percent);
  // 240000000 / (2250 x 240) = 444.4, and the fraction is dropped.
  EXPECT_EQ(MaxFrameRate(240000000, 2250, 240), 444u);
  EXPECT_EQ(MaxFrameRate(240000000, 0, 240), 0u);  // never a division by zero
  EXPECT_EQ(MinFrameRate(240000000, 240), 1u);

  // On the unit: the USB 3 row in mode 0 at 8 bits, the USB 2 row deep.
  struct UnitCase {
    uint16_t pid;
    uint32_t deep;
    uint8_t percent;
    // These lines follow from the same arithmetic as above, now with the base that the unit picks
    // by its row, mode and depth.
    uint32_t line;
  } units[] = {{kNoxal04V4, 0, 100, 240}, {kNoxal04V4, 0, 11, 2182}, {kNoxal04V4Usb2, 1, 1, 0xfffe}};
  for (const UnitCase& c : units) {
    SCOPED_TRACE(::testing::Message() << c.pid << " " << int(c.percent));
    FamilyBOpened<CNOXAL04V4> cam(c.pid);
    cam.Layer().resolutionIndex = 0;
    ASSERT_GE(cam.SetDeep(c.deep), 0);
    ASSERT_GE(cam.Dev().bSetBandwidth(c.percent, 0), 0);
    EXPECT_EQ(cam.Dev().GetLineLength(), c.line);
    // The bridge must hold the very value the device reports; the upper limit of 0xfffe is what
    // lets it fit this 16-bit word.
    EXPECT_EQ(cam.bridge->Bridge(0x0700), c.line);
    // Only the shortest line reaches 444 frames; at 2182 the same division gives about 48.
    if (c.line == 240) EXPECT_EQ(cam.Dev().GetMaxFrameRate(), 444u);
    EXPECT_EQ(cam.Dev().GetMinFrameRate(), 1u);
  }
  // A failing bandwidth word is the answer.
  FamilyBOpened<CNOXAL04V4> cam(kNoxal04V4);
  // The failure is armed once the unit is open, so that it falls on the write made by
  // bSetBandwidth.
  cam.bridge->FailWrite(0x0700);
  EXPECT_LT(cam.Dev().bSetBandwidth(50, 0), 0);
}

TEST(FamilyBIoUnits, WindowsCountXFromTheRightWhereTheSensorDoes) {
  {
    FamilyBOpened<CFENRI01V3> cam(kFenriV3);
    // CamRect holds edges, not sizes: left 100 and right 1100 make a window 1000 wide. SetWindow,
    // by contrast, takes width and height first.
    ASSERT_GE(cam.Dev().ApplySensorRoi(CamRect{100, 0, 1100, 600}), 0);
    EXPECT_EQ(cam.bridge->WindowSize(), (std::pair<uint32_t, uint32_t>{1000, 600}));
    // Offset 820 from the right: the sensor cuts columns 100 to 1100.
    const sensormodel::SensorFrame f = Decoded(*cam.bridge);
    EXPECT_EQ(f.x, 100u);
    EXPECT_EQ(f.y, 0u);
    EXPECT_EQ(f.width, 1000u);
  }
  {
    FamilyBOpened<CNOXAL04> cam(kNoxal04);
    cam.Layer().resolutionIndex = 0;
    ASSERT_GE(cam.Dev().ApplySensorRoi(CamRect{0, 0, 1000, 500}), 0);
    // The offset from the right is 3840 - 1000 = 2840 for a window at the left edge, split over
    // two registers with the low byte first.
    EXPECT_EQ(cam.bridge->SensorReg(0x303c) | cam.bridge->SensorReg(0x303d) << 8, 2840);
    const sensormodel::SensorFrame f = Decoded(*cam.bridge);
    EXPECT_EQ(f.x, 0u);
    EXPECT_EQ(f.width, 1000u);
    EXPECT_EQ(f.height, 500u);
    CamRect out;
    const CamRect small{100, 10, 300, 300};
    // The origin moves back from 100, 10 to 96, 8, and the 200 x 290 request grows to 312 x 372.
    EXPECT_EQ(*cam.Dev().bAdjustRoi(&out, &small), (CamRect{96, 8, 408, 380}));
  }
  // A rectangle without area or reaching outside the mode is refused
  // before any write.
  struct Bad {
    // In order: no width, one column too wide, one row too tall, right and bottom edges swapped
    // with a left of 10, and one row too tall again. The one-off cases pin the limits at 1920 x
    // 1200 and 3840 x 2160.
    uint16_t pid;
    CamRect rect;
  } bad[] = {{kFenriV3, {100, 100, 100, 300}},
             {kFenriV3, {0, 0, 1921, 1200}},
             {kNoxal04, {0, 0, 3840, 2161}},
             {kNoxal04V4, {10, 10, 5, 20}},
             {kFenri01, {0, 0, 1920, 1201}}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.pid);
    FamilyBOpened<FamilyBDevice> cam(b.pid);
    const size_t mark = cam.Mark();
    EXPECT_EQ(cam.Dev().ApplySensorRoi(b.rect), BRISOMATCAM_E_INVALIDARG);
    // An unchanged mark shows that the refusal came before anything was written.
    EXPECT_EQ(cam.Mark(), mark);
  }
}

TEST(FamilyBIoUnits, FrameMemoryAndTransferBlocks) {
  const FrameSlots slots = PlanFrameSlots(1920, 1200, false);
  // The slot is 4096 bytes larger than the 1920 x 1200 = 2304000 bytes of the picture.
  EXPECT_EQ(slots.slotBytes, 2308096u);
  EXPECT_EQ(slots.count, 220u);
  EXPECT_EQ(PlanFrameSlots(100000, 10000, true).count, 0u);  // larger than the memory

  FamilyBOpened<CFENRI01V3> v3(kFenriV3);
  // The depth is set first so that the unit plans the same 8-bit frame as the direct call above
  // and arrives at the same 220 slots.
  ASSERT_GE(v3.SetDeep(0), 0);
  ASSERT_GE(v3.Dev().SetFrameTiming(1920, 1200), 0);
  EXPECT_EQ(v3.Dev().SlotCount(), 220u);
  EXPECT_EQ(v3.bridge->Bridge(0xb600), 220);
  // 2308096 is 0x233800, so the low word is 0x3800 and the high word 0x23.
  EXPECT_EQ(v3.bridge->Bridge(0xb800), 2308096u & 0xfff8);
  EXPECT_EQ(v3.bridge->Bridge(0xba00), 2308096u >> 16);
  // The end of all slots is 507781120, or 0x1E442000, which the bridge receives as 0x2000 and
  // 0x1E44.
  const uint64_t all = uint64_t(220) * 2308096u;
  EXPECT_EQ(v3.bridge->Bridge(0xbc00), all & 0xffff);
  EXPECT_EQ(v3.bridge->Bridge(0xbe00), (all >> 16) & 0xffff);

  struct Case {
    uint32_t deep;
    // The second value is the 2160 rows times 8 at 8 bits, 17280, and times 15 when deep, 32400.
    uint16_t perLine, lineBytes, total;
  } cases[] = {{0, 0x2007, 17280, 0}, {1, 15, 32400, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deep);
    FamilyBOpened<CNOXAL04> cam(kNoxal04);
    ASSERT_GE(cam.SetDeep(c.deep), 0);
    ASSERT_GE(cam.Dev().SetTransferBlocks(3840, 2160), 0);
    EXPECT_EQ(cam.bridge->Bridge(0x5a00), c.perLine);
    EXPECT_EQ(cam.bridge->Bridge(0x5c00), c.lineBytes);
    EXPECT_EQ(cam.bridge->Bridge(0x5e00), c.total);
  }
}

TEST(FamilyBIoUnits, ExposureGainAndBlackLevel) {
  {
    // 0 us: one line of the line length.
    FamilyBOpened<CFENRI01> cam(kFenri01);
    ASSERT_GE(cam.Dev().bSetSpeed(0), 0);
    ASSERT_GE(cam.Dev().bSetExpoTime(0), 0);
    // Dividing the line length by 49.7 turns it into microseconds. The line length is read from
    // the device, so the check holds for whatever speed level 0 selects.
    EXPECT_NEAR(Decoded(*cam.bridge).exposureUs, cam.Dev().GetLineLength() / 49.7, 1e-6);
  }
  {
    // 100 %: gain code 0 for the sensor, 1 for the sequencer entry.
    FamilyBOpened<CFENRI01V3> cam(kFenriV3);
    // A gain of 300 goes first so that the zeros read below must have been written by the call for
    // 100, and are not left over from the open.
    ASSERT_GE(cam.Dev().bSetExpoGain(300), 0);
    ASSERT_GE(cam.Dev().bSetExpoGain(100), 0);
    EXPECT_EQ(cam.bridge->BankReg(4, 0x04), 0);
    EXPECT_EQ(cam.bridge->BankReg(4, 0x05), 0);
    ASSERT_GE(cam.Dev().bSetSequencerGain(0, 100), 0);
    EXPECT_EQ(cam.bridge->Bridge(0xec40), 1);
  }
  struct Black {
    uint32_t deep;
    // The same level of 16 is multiplied by 4 at 8 bits, giving 64, and divided by 4 when deep,
    // giving 4.
    uint16_t code;
  } black[] = {{0, 64}, {1, 4}};
  for (const Black& b : black) {
    FamilyBOpened<CNOXAL04V4> cam(kNoxal04V4);
    ASSERT_GE(cam.SetDeep(b.deep), 0);
    ASSERT_GE(cam.Dev().bSetBlackLevel(16), 0);
    EXPECT_EQ(cam.bridge->SensorReg(0x30dc) | cam.bridge->SensorReg(0x30dd) << 8, b.code) << b.deep;
  }
}

TEST(FamilyBIoUnits, HeaterWordsAndTheV4Temperature) {
  FamilyBOpened<CNOXAL04V4> cam(kNoxal04V4);
  struct Heat {
    // The word falls as the level rises, down to 0 at level 4 with the heater still on. Level 5
    // gets the word of level 1, and level 0 comes last so that it has a running heater to switch
    // off.
    uint16_t level, word, on;
  } heat[] = {{1, 350, 1}, {2, 250, 1}, {3, 150, 1}, {4, 0, 1}, {5, 350, 1}, {0, 0, 0}};
  for (const Heat& h : heat) {
    SCOPED_TRACE(h.level);
    ASSERT_GE(cam.Dev().bSetHeat(h.level), 0);
    // At level 0 only the switch word counts, so the level word is left unchecked.
    if (h.level != 0) EXPECT_EQ(cam.bridge->Bridge(0x4e00), h.word);
    EXPECT_EQ(cam.bridge->Bridge(0x4d00), h.on);
  }
  int16_t t = 0;
  ASSERT_EQ(cam.Dev().bGetSensorTemperature(&t), BRISOMATCAM_S_OK);
  const int16_t good = t;
  // The armed failure hits a single read: the next call fails and must leave its output alone, and
  // the one after it succeeds with the earlier value.
  cam.bridge->FailRead(0x4000);
  int16_t untouched = 12345;
  EXPECT_EQ(cam.Dev().bGetSensorTemperature(&untouched), BRISOMATCAM_E_FAIL);
  EXPECT_EQ(untouched, 12345);
  EXPECT_EQ(cam.Dev().bGetSensorTemperature(&t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, good);
}

TEST(FamilyBIoUnits, VideoOpensTheGateATriggerModeLeavesItShut) {
  struct Case {
    int trigger;
    uint16_t gate;
  } cases[] = {{BRISOMATCAM_TRIGGER_VIDEO, 0xffff}, {BRISOMATCAM_TRIGGER_SOFTWARE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    FamilyBBench<CNOXAL04> cam(kNoxal04);
    ASSERT_NE(cam.OpenById(), nullptr);
    // The trigger mode is chosen before the start, since the start is what decides whether the
    // gate opens.
    ASSERT_GE(Brisomatcam_put_Option(cam.h, BRISOMATCAM_OPTION_TRIGGER, c.trigger), 0);
    ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(
                  cam.h, [](unsigned, void*) {}, nullptr),
              BRISOMATCAM_S_OK);
    // The gate is read while the stream is still running, before the stop below can change it.
    EXPECT_EQ(cam.bridge->Bridge(0x0a00), c.gate);
    ASSERT_EQ(Brisomatcam_Stop(cam.h), BRISOMATCAM_S_OK);
  }
}

}  // namespace
}  // namespace bcam::unittest
