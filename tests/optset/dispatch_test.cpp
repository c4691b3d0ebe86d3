// The dispatch of the option set: unknown ids and the invalid and read-only
// lists, the indexed families, the native black level before the family
// split, the four ids get_Option answers itself on every model, the
// accessory branch, the log lines, and bad input that changes nothing.
#include "optset/optset_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/config/option_ids.h"
#include "support/log_capture.h"
#include "usb/device/cam.h"

namespace bcam::test {
namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& want) {
  return std::find(lines.begin(), lines.end(), want) != lines.end();
}

TEST(OptionDispatch, IdsWithoutABranchAnswerByTheirList) {
  const struct Case {
    uint32_t id;
    HRESULT put, get;
  } cases[] = {
      // plain ids without a branch
      {0x3, IA, IA},
      {0x26, IA, IA},
      {0x3C, IA, IA},
      {0x59, IA, IA},
      {0x8E, IA, IA},
      {0x1009, IA, IA},
      {0x100F, IA, IA},
      {0xFFFF, IA, IA},
      // read-only options (the filter-wheel ids outside an accessory too)
      {0x20, NI, NI},
      {0x42, NI, NI},
      {0x45, NI, OK},
      {0x48, NI, IA},
      {0x49, NI, IA},
      {0x50, NI, OK},
      {0x77, NI, NI},
      {0x80, NI, NI},
      {0x83, NI, NI},
      // ids get_Option answers itself are refused by put
      {OPTION_EEPROM_SIZE, IA, 0x10000},
      {OPTION_OPEN_RESULT, IA, OK},
      {OPTION_UPTIME, IA, NI},
      {OPTION_CAPABILITY_FLAG, IA, NI},
      // write-only options read back
      {OPTION_FLUSH, OK, IA},
      {OPTION_FACTORY, IA, IA},
      {OPTION_DEVICE_RESET, OK, IA},
      // words with a top byte that names no family, and next to the native black level
      {0x03000000, IA, IA},
      {0x08000000, IA, IA},
      {0x80000000, IA, IA},
      {0x80000016, IA, IA},
  };
  OptCam cam;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "0x" << std::hex << c.id);
    int32_t v = 0;
    EXPECT_EQ(cam.Get(c.id, &v), c.get);
    EXPECT_EQ(cam.Put(c.id, 1), c.put);
  }
}

TEST(OptionDispatch, IndexedFamiliesTakeTheirIndexFromTheLowBits) {
  OptCam cam(MODEL_FLAG_EVENT_HARDWARE, CAM_CAP_SEQUENCER);
  // The sequencer: index 0 is the ordinary exposure, 1..n the list.
  ASSERT_EQ(cam.Put(OPTION_SEQUENCER_NUMBER, 3), OK);
  EXPECT_EQ(cam.Read(OPTION_SEQUENCER_NUMBER), 3);  // two entries plus the ordinary one
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOTIME | 2, 5000), OK);
  EXPECT_EQ(cam.Read(OPTION_SEQUENCER_EXPOTIME | 2), 5000);
  EXPECT_EQ(cam.Read(OPTION_SEQUENCER_EXPOTIME | 1), 0);
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOTIME | 3, 5000), IA);  // beyond the list
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOTIME | 256, 5000), IA);
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOTIME | 1, 50), IA);  // below the exposure range
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOTIME, 20000), OK);   // the ordinary exposure time
  uint32_t time = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(cam.h, &time), OK);
  EXPECT_EQ(time, 20000u);
  EXPECT_EQ(cam.Read(OPTION_SEQUENCER_EXPOTIME), 20000);
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOGAIN | 1, 200), OK);
  EXPECT_EQ(cam.Read(OPTION_SEQUENCER_EXPOGAIN | 1), 200);
  EXPECT_EQ(cam.Put(OPTION_SEQUENCER_EXPOGAIN | 1, 301), IA);  // above the model's gain
  // Hardware events: index 0 the camera's switch, the listed types the device's.
  EXPECT_EQ(cam.Put(OPTION_EVENT_HARDWARE, 1), OK);
  EXPECT_EQ(cam.Read(OPTION_EVENT_HARDWARE), 1);
  EXPECT_EQ(cam.Put(OPTION_EVENT_HARDWARE | 0x4005, 1), IA);
  int32_t v = 0;
  EXPECT_EQ(cam.Get(OPTION_EVENT_HARDWARE | 0x4005, &v), IA);
  EXPECT_EQ(cam.Put(OPTION_EVENT_HARDWARE | 0x4001, 1), OK);
  EXPECT_EQ(cam.Read(OPTION_EVENT_HARDWARE | 0x4001), 1);
  EXPECT_EQ(cam.Read(OPTION_EVENT_HARDWARE | 0xF001), 0);
}

TEST(OptionDispatch, TheNativeBlackLevelIsNoFamily) {
  // A 12-bit model: the limit is 496 in native units.
  OptCam cam(MODEL_FLAG_BLACKLEVEL);
  EXPECT_EQ(cam.Put(OPTION_BLACKLEVEL_NATIVE, 497), IA);
  EXPECT_EQ(cam.Put(OPTION_BLACKLEVEL_NATIVE, -1), IA);
  EXPECT_EQ(cam.Put(OPTION_BLACKLEVEL_NATIVE, 496), SF);  // recorded, the device is not ready
  EXPECT_EQ(cam.Read(OPTION_BLACKLEVEL_NATIVE), 496);
  EXPECT_EQ(cam.Put(OPTION_BLACKLEVEL_NATIVE, 496), SF);
  // In the current 8-bit format the same level reads 31.
  EXPECT_EQ(cam.Read(OPTION_BLACKLEVEL), 31);
  EXPECT_EQ(cam.Put(OPTION_BLACKLEVEL, 32), IA);
  EXPECT_EQ(cam.Read(OPTION_BLACKLEVEL_NATIVE), 496);
  EXPECT_EQ(cam.Put(OPTION_BLACKLEVEL, 3), SF);
  EXPECT_EQ(cam.Read(OPTION_BLACKLEVEL_NATIVE), 48);
  EXPECT_EQ(cam.cam->Layer()->blackLevel, 48);
}

TEST(OptionDispatch, FourIdsAreAnsweredOnEveryModelAndAccessoriesKnowOnlyTheWheel) {
  for (uint64_t flags : {uint64_t(0), MODEL_FLAG_FILTERWHEEL}) {
    SCOPED_TRACE(flags);
    OptCam cam(flags, CAM_CAP_UPTIME | CAM_CAP_TRIGGER_MIX);
    ASSERT_NE(cam.h, nullptr);
    int32_t v = -7;
    EXPECT_EQ(cam.Get(OPTION_EEPROM_SIZE, &v), 0x10000);  // the size is the answer
    EXPECT_EQ(v, -7);
    EXPECT_EQ(cam.Get(OPTION_EEPROM_SIZE, nullptr), 0x10000);
    cam.cam->hrOpen = BRISOMATCAM_E_ACCESSDENIED;
    EXPECT_EQ(cam.Get(OPTION_OPEN_RESULT, &v), OK);
    EXPECT_EQ(v, BRISOMATCAM_E_ACCESSDENIED);
    EXPECT_EQ(cam.Get(OPTION_OPEN_RESULT, nullptr), PT);
    // The value names a capability bit.
    v = 1;  // CAM_CAP_TRIGGER_MIX
    EXPECT_EQ(cam.Get(OPTION_CAPABILITY_FLAG, &v), OK);
    EXPECT_EQ(v, 1);
    v = 2;
    EXPECT_EQ(cam.Get(OPTION_CAPABILITY_FLAG, &v), NI);
    v = 64;
    EXPECT_EQ(cam.Get(OPTION_CAPABILITY_FLAG, &v), IA);
    EXPECT_EQ(cam.Get(OPTION_CAPABILITY_FLAG, nullptr), PT);
    EXPECT_EQ(cam.Get(OPTION_UPTIME, nullptr), PT);
    EXPECT_EQ(cam.Get(OPTION_UPTIME, &v), NI);  // the simulated device keeps no uptime
    if (flags != 0) {
      // Everything else is the wheel's, which answers as missing on a device without one.
      LogCapture log;
      EXPECT_EQ(cam.Put(OPTION_FILTERWHEEL_SLOT, 5), NI);
      EXPECT_EQ(cam.Put(OPTION_FILTERWHEEL_POSITION, 2), NI);
      EXPECT_TRUE(HasLine(log.Lines(), "putAccessoryOption: slot = 5"));
      EXPECT_TRUE(HasLine(log.Lines(), "putAccessoryOption: position = 2"));
      EXPECT_EQ(cam.Put(OPTION_NOFRAME_TIMEOUT, 500), NI);
      EXPECT_EQ(cam.Get(OPTION_NOFRAME_TIMEOUT, &v), NI);
      EXPECT_EQ(cam.Get(OPTION_FILTERWHEEL_SLOT, &v), NI);
    }
  }
}

TEST(OptionDispatch, LogLinesAreWrittenAsTheSystemSpellsThem) {
  OptCam colour(MODEL_FLAG_CG);
  OptCam mono(MODEL_FLAG_MONO);
  const struct Case {
    OptCam& cam;
    uint32_t id;
    int32_t value;
    HRESULT answer;
    const char* line;
  } cases[] = {
      {colour, OPTION_NOFRAME_TIMEOUT, 500, OK, "putOption: noframe timeout = 500"},
      {colour, OPTION_NOFRAME_TIMEOUT, 499, IA, "putOption: noframe timeout, invalidarg, 499"},
      {colour, OPTION_BINNING, 0x82, OK, "putOption: binning = 0x00000082"},
      {colour, OPTION_BINNING, 0x82, SF, "putOption: binning, sfalse, 130"},
      {colour, OPTION_CALLBACK_THREAD, 0, SF, "putOption: callback thread, sfase, 0"},
      {colour, OPTION_FRAMERATE, 64, IA, "putOption: framerate, out of range, 64, [1, 63]"},
      {colour, OPTION_CURVE, 1, NI, "putOption: curve, notimpl"},
      {colour, OPTION_HIGH_FULLWELL, 1, NI, "putOption: high fullwel, notimpl"},
      {colour, OPTION_TRIGGER, 3, NI, "putOption: trigger, mix not support"},
      {colour, OPTION_TRIGGER, 7, IA, "putOption: trigger, invalidarg, 7"},
      {colour, OPTION_TRIGGER, 2, NI, "putOption: trigger, external not support"},
      {colour, OPTION_TRIGGER, 0, SF, "putOption: trigger, sfalse"},
      {colour, OPTION_TRIGGER, 1, OK, "putOption: trigger, ok"},
      {colour, OPTION_DEFECT_PIXEL, 1, OK, "SetDefectEanble: 1"},
      {colour, OPTION_AUTOEXP_THRESHOLD, 16, IA, "putOption: autoexp threshold, out of range, 16, [2, 15]"},
      {colour, OPTION_CG, 2, IA, "putOption: cg, invalidarg, 2"},
      {colour, OPTION_PIXEL_FORMAT, 20, IA, "putOption: pixel format, out of range, 20"},
      {colour, OPTION_PIXEL_FORMAT, PIXELFORMAT_RAW16, NI, "putOption: pixel format, not support, 4"},
      {mono, OPTION_COLORMATRIX, 1, SF, "putOption: colormatix, sfalse, mono"},
      {mono, OPTION_DEMOSAIC, 1, SF, "putOption: demosaic, sfalse, mono"},
      {mono, OPTION_AWB_CONTINUOUS, 1, NI, "putOption: awb continuous, notimpl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    EXPECT_EQ(c.cam.Put(c.id, c.value), c.answer);
    EXPECT_TRUE(HasLine(log.Lines(), c.line));
  }
}

TEST(OptionDispatch, BadInputAnswersItsCodeAndChangesNothing) {
  OptCam cam(MODEL_FLAG_CG | MODEL_FLAG_PRECISE_FRAMERATE, CAM_CAP_CDS | CAM_CAP_BIT_RANGE);
  const struct Case {
    uint32_t id;
    int32_t good;
    std::vector<int32_t> bad;
  } cases[] = {
      {OPTION_NOFRAME_TIMEOUT, 500, {-1, 2, 499}},
      {OPTION_THREAD_PRIORITY, 2, {4, -1}},
      {OPTION_FRAMERATE, 30, {64, -1}},
      {OPTION_BINNING, 0x83, {0x00, 0x09, 0x20, 0x143, 0x41}},  // 0x41: summing without limit needs raw output
      {OPTION_ROTATE, 180, {45, -90, 360}},
      {OPTION_FRONTEND_DEQUE_LENGTH, 2, {1, 1025}},
      {OPTION_BACKEND_DEQUE_LENGTH, 1024, {1, 1025}},
      {OPTION_NOPACKET_TIMEOUT, 500, {499, -1}},
      {OPTION_CG, 1, {2, -1}},
      {OPTION_AUTOEXP_THRESHOLD, 5, {1, 16}},
      {OPTION_AUTOEXP_THLD_TRIGGER, 64, {1, 65}},
      {OPTION_AUTOEXP_EXPOTIME_DAMP, 1000, {1001, -1}},
      {OPTION_AUTOEXPOSURE_PERCENT, 100, {101, -1}},
      {OPTION_OVEREXP_POLICY, 1000, {1001, -1}},
      {OPTION_CDS, 15, {16, -2}},
      {OPTION_BITRANGE, 8, {9, -1}},
      {OPTION_BANDWIDTH, 100, {0, 101}},
      {OPTION_DEMOSAIC, 4, {5, -1}},
      {OPTION_MOTOR_NUMBER, 20, {0, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "0x" << std::hex << c.id);
    EXPECT_GE(cam.Put(c.id, c.good), 0);
    for (int32_t bad : c.bad) {
      EXPECT_LT(cam.Put(c.id, bad), 0) << std::dec << bad;
      EXPECT_EQ(cam.Read(c.id), c.good) << std::dec << bad;
    }
  }
  // The no-frame time-out takes 0 (off) and 1 (automatic) too.
  for (int32_t v : {0, 1}) {
    EXPECT_EQ(cam.Put(OPTION_NOFRAME_TIMEOUT, v), OK);
    EXPECT_EQ(cam.Read(OPTION_NOFRAME_TIMEOUT), v);
  }
}

// The curve kind goes to the pipeline's flag word, which the get reads
// back; the colour-matrix switch to the layer's switch.
TEST(OptionDispatch, CurveKindAndColourMatrixSwitchReachTheirSetters) {
  OptCam cam(0, 0, [](ModelRow& r) { r.curve = 1; });
  ASSERT_NE(cam.h, nullptr);
  const int32_t first = cam.Read(OPTION_CURVE);
  ASSERT_GE(first, 0);
  EXPECT_EQ(cam.Put(OPTION_CURVE, 3), IA);
  EXPECT_EQ(cam.Read(OPTION_CURVE), first);
  int32_t now = first;
  for (const int32_t kind : {1, 2, 0}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(cam.Put(OPTION_CURVE, kind), kind == now ? SF : OK);
    now = kind;
    EXPECT_EQ(cam.Read(OPTION_CURVE), kind);
    EXPECT_EQ(cam.Put(OPTION_CURVE, kind), SF);
  }
  EXPECT_EQ(cam.Read(OPTION_COLORMATRIX), 1);
  EXPECT_EQ(cam.Put(OPTION_COLORMATRIX, 0), OK);
  EXPECT_EQ(cam.Read(OPTION_COLORMATRIX), 0);
  EXPECT_EQ(cam.Put(OPTION_COLORMATRIX, 0), SF);
  EXPECT_EQ(cam.Put(OPTION_COLORMATRIX, 5), OK);
  EXPECT_EQ(cam.Read(OPTION_COLORMATRIX), 1);
}

}  // namespace
}  // namespace bcam::test
