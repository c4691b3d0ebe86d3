// One table per family over the option ids: what put and get answer on a
// model row and a device with and without the feature each option needs,
// with a null value pointer too (an unsupported option answers E_NOTIMPL
// before it looks at the pointer).
#include "optset/optset_fixture.h"

#include <vector>

#include "foundation/config/option_ids.h"
#include "usb/device/cam.h"

namespace bcam::test {
namespace {

struct FeatureCase {
  uint32_t id;
  uint64_t flag;  // model flag the option needs (0: none)
  uint64_t cap;   // device capability bit it needs (0: none)
  int32_t value;  // a valid value to write
  HRESULT putWith, getWith;
  HRESULT putWithout, getWithout;
  // How a get with the feature treats a null pointer: kPointer tests it
  // after the support test (E_POINTER whatever the device would say);
  // kNoValue writes no value (the answer is the same as with one).
  enum Null { kByAnswer, kPointer, kNoValue } null = kByAnswer;
};
constexpr auto kDeviceGet = FeatureCase::kPointer;

void RunTable(const std::vector<FeatureCase>& cases) {
  for (const FeatureCase& c : cases) {
    for (bool with : {true, false}) {
      if (!with && c.flag == 0 && c.cap == 0) continue;
      SCOPED_TRACE(::testing::Message() << "option 0x" << std::hex << c.id << (with ? " with" : " without")
                                        << " its feature");
      OptCam cam(with ? c.flag : 0, with ? c.cap : 0);
      ASSERT_NE(cam.h, nullptr);
      const HRESULT put = with ? c.putWith : c.putWithout;
      const HRESULT get = with ? c.getWith : c.getWithout;
      int32_t v = 0;
      EXPECT_EQ(cam.Get(c.id, &v), get) << "get";
      // The support test comes before the pointer test.
      const bool pointerTested =
          c.null == FeatureCase::kNoValue ? false : get == OK || (with && c.null == FeatureCase::kPointer);
      EXPECT_EQ(cam.Get(c.id, nullptr), pointerTested ? PT : get) << "get with a null pointer";
      EXPECT_EQ(cam.Put(c.id, c.value), put) << "put";
    }
  }
}

constexpr uint64_t kNet = 1ull << 45;

TEST(OptionFamilies, DeliveryOutputAndNetwork) {
  RunTable({
      {OPTION_NOFRAME_TIMEOUT, 0, 0, 500, OK, OK, OK, OK},
      {OPTION_THREAD_PRIORITY, 0, 0, 3, OK, OK, OK, OK},
      {OPTION_RAW, 0, 0, 1, OK, OK, OK, OK},
      {OPTION_HISTOGRAM, 0, 0, 1, OK, OK, OK, OK},
      {OPTION_FRAMERATE, 0, 0, 10, OK, OK, OK, OK},
      {OPTION_MULTITHREAD, 0, 0, 0, OK, OK, OK, OK},
      {OPTION_BINNING, 0, 0, 0x82, OK, OK, OK, OK},
      {OPTION_ROTATE, 0, 0, 90, OK, OK, OK, OK},
      {OPTION_PIXEL_FORMAT, 0, 0, PIXELFORMAT_RAW12, OK, OK, OK, OK},
      {OPTION_DDR_DEPTH, MODEL_FLAG_DDR, 0, 1, SF, OK, NI, OK},  // stopped: stored, answered 1
      {OPTION_UPSIDE_DOWN, 0, 0, 0, OK, OK, OK, OK},
      {OPTION_BYTEORDER, 0, 0, 0, OK, OK, OK, OK},
      {OPTION_NOPACKET_TIMEOUT, 0, 0, 500, OK, OK, OK, OK},
      {OPTION_CALLBACK_THREAD, 0, 0, 1, OK, OK, OK, OK},
      {OPTION_FRONTEND_DEQUE_LENGTH, 0, 0, 8, OK, OK, OK, OK},
      {OPTION_FLUSH, 0, 0, 2, OK, IA, OK, IA},
      {OPTION_FRAMES_UNDELIVERED, 0, 0, 0, IA, OK, IA, OK},
      {OPTION_DUMP_CFG, 0, 0, 0, OK, OK, OK, OK},
      {OPTION_BACKEND_DEQUE_LENGTH, 0, 0, 8, OK, OK, OK, OK},
      // The simulated device has no heartbeat, named values or vendor word.
      {OPTION_HEARTBEAT, MODEL_FLAG_EVENT_HARDWARE, 0, 1000, NI, NI, NI, NI, kDeviceGet},
      {OPTION_FRONTEND_DEQUE_CURRENT, 0, 0, 0, NI, OK, NI, OK},
      {OPTION_BACKEND_DEQUE_CURRENT, 0, 0, 0, NI, OK, NI, OK},
      {OPTION_PACKET_COUNT, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_GIGE_TIMEOUT, kNet, 0, 1, NI, OK, NI, NI},
      {OPTION_GVCP_TIMEOUT, kNet, 0, 10, NI, NI, NI, NI, kDeviceGet},
      {OPTION_GVCP_RETRY, kNet, 0, 4, NI, NI, NI, NI, kDeviceGet},
      {OPTION_GVSP_WAIT_PERCENT, kNet, 0, 50, NI, NI, NI, NI, kDeviceGet},
      {OPTION_ZERO_PADDING, 0, 0, 1, OK, OK, OK, OK},
      {OPTION_FRONTEND_OVERFLOW, 0, 0, 0, IA, OK, IA, OK},
      {OPTION_BACKEND_OVERFLOW, 0, 0, 0, IA, OK, IA, OK},
      {OPTION_GVSP_LOST, kNet, 0, 10, NI, NI, NI, NI, kDeviceGet},
      {OPTION_GVCP_LOST, kNet, 0, 10, NI, NI, NI, NI, kDeviceGet},
      {OPTION_VENDOR_A, kNet, 0, 1, NI, IA, NI, IA},
      {OPTION_VENDOR_B, kNet, 0, 1, NI, IA, NI, IA},
      {OPTION_EVENT_HARDWARE, MODEL_FLAG_EVENT_HARDWARE, 0, 1, OK, OK, NI, NI},
  });
}

TEST(OptionFamilies, ImageProcessing) {
  RunTable({
      // The white-balance gains and the camera's own ISP answer as their
      // subsystems' entry points do until they land.
      {OPTION_LINEAR, 0, 0, 1, OK, OK, OK, OK},
      {OPTION_CURVE, 0, 0, 1, NI, NI, NI, NI},        // the test row has no curve support
      {OPTION_COLORMATRIX, 0, 0, 0, OK, OK, OK, OK},  // on by default: 0 switches it off
      {OPTION_WBGAIN, 0, 0, 0, OK, OK, OK, OK},       // on by default: 0 switches it off
      {OPTION_DEMOSAIC, 0, 0, 2, OK, OK, OK, OK},
      {OPTION_DEMOSAIC_VIDEO, 0, 0, 3, OK, OK, OK, OK},
      {OPTION_DEMOSAIC_STILL, 0, 0, 3, OK, OK, OK, OK},
      {OPTION_BLACKLEVEL, MODEL_FLAG_BLACKLEVEL, 0, 16, SF, OK, NI, NI},  // recorded, device not ready
      {OPTION_BLACKLEVEL_NATIVE, MODEL_FLAG_BLACKLEVEL, 0, 496, SF, OK, NI, NI},
      {OPTION_FFC, 0, 0, 0, OK, OK, OK, OK},
      {OPTION_DFC, 0, 0, 0, OK, OK, OK, OK},
      {OPTION_FPNC, 0, 0, 0, OK, OK, OK, OK},
      {OPTION_SHARPENING, 0, 0, 0x00020064, OK, OK, OK, OK},
      {OPTION_DENOISE, 0, CAM_CAP_DENOISE, 10, SF, OK, NI, NI},
      {OPTION_DEFECT_PIXEL, 0, 0, 0, OK, OK, OK, OK},
      {OPTION_DYNAMIC_DEFECT, 0, 0, 0x00050005, NI, OK, NI, OK},  // the device has no dynamic defect
      {OPTION_ISP, MODEL_FLAG_ISP, 0, 1, OK, OK, NI, NI},
      {OPTION_PSEUDO_COLOR_START, 0, 0, 0x123456, OK, OK, OK, OK},
      {OPTION_PSEUDO_COLOR_END, 0, 0, 0x123456, OK, OK, OK, OK},
      {OPTION_PSEUDO_COLOR_ENABLE, 0, 0, 3, OK, OK, OK, OK},
      {OPTION_AWB_CONTINUOUS, 0, 0, 1, OK, OK, OK, OK},
      {OPTION_ZERO_OFFSET, 0, CAM_CAP_ZERO_OFFSET, 1, NI, OK, NI, OK},  // with: the device's own answer
      {OPTION_BITRANGE, 0, CAM_CAP_BIT_RANGE, 4, SF, OK, NI, NI},
      {OPTION_BLACK_LEVEL_AUTO_ADJUST, 0, CAM_CAP_BLACKLEVEL_AUTO, 0, NI, OK, NI, NI},
      {OPTION_FPNC_HW, 0, CAM_CAP_FPNC_HW, 1, NI, IA, NI, NI},
      {OPTION_DEFECT_HW, 0, CAM_CAP_DEVICE_DEFECT, 1, UX, IA, NI, IA},  // stopped
      {OPTION_DEFECT_SW, 0, 0, 1, OK, IA, OK, IA},
  });
}

TEST(OptionFamilies, ExposureGainAndAutoExposure) {
  RunTable({
      {OPTION_AUTOEXP_POLICY, 0, 0, 2, OK, OK, OK, OK},
      {OPTION_AUTOEXP_THRESHOLD, 0, 0, 7, OK, OK, OK, OK},
      {OPTION_AUTOEXPOSURE_PERCENT, 0, 0, 50, OK, OK, OK, OK},
      {OPTION_ANTI_SHUTTER, 0, CAM_CAP_ANTI_SHUTTER, 1, SF, OK, NI, NI},
      {OPTION_AUTOEXP_STABLE, 0, 0, 1, NI, OK, NI, OK},  // read only
      {OPTION_AUTOEXPO_TRIGGER, 0, 0, 1, OK, OK, OK, OK},
      {OPTION_AUTOEXP_EXPOTIME_DAMP, 0, 0, 500, OK, OK, OK, OK},
      {OPTION_AUTOEXP_GAIN_DAMP, 0, 0, 500, OK, OK, OK, OK},
      {OPTION_OVEREXP_POLICY, 0, 0, 500, OK, OK, OK, OK},
      {OPTION_AUTOEXP_THLD_TRIGGER, 0, 0, 10, OK, OK, OK, OK},
      {OPTION_CG, MODEL_FLAG_CG, 0, 1, SF, OK, NI, NI},
      {OPTION_LOW_NOISE, MODEL_FLAG_LOW_NOISE, 0, 1, SF, OK, NI, NI},
      {OPTION_HIGH_FULLWELL, MODEL_FLAG_HIGH_FULLWELL, 0, 1, SF, OK, NI, NI},
      {OPTION_HDR_KB, MODEL_FLAG_CGHDR, CAM_CAP_HDR, 2 << 16 | 3, NI, OK, NI, NI},
      {OPTION_HDR_THRESHOLD, MODEL_FLAG_CGHDR, CAM_CAP_HDR, 100, NI, OK, NI, NI},
      {OPTION_LOW_POWERCONSUMPTION, 0, CAM_CAP_LOW_POWER, 1, SF, OK, NI, NI},
      {OPTION_LOW_POWER_EXPOTIME, 0, 0, 1000, NI, OK, NI, OK},  // the row has no low-power time
      {OPTION_DIGITAL_GAIN, 0, 0, 100, NI, NI, NI, NI},         // the device decides, before the pointer
      {OPTION_HDR_GAIN, 0, 0, 1 << 16 | 2, NI, IA, NI, IA},
      {OPTION_SEQUENCER_ONOFF, 0, CAM_CAP_SEQUENCER, 1, NI, NI, NI, NI, kDeviceGet},
      {OPTION_SEQUENCER_NUMBER, 0, CAM_CAP_SEQUENCER, 3, OK, OK, NI, NI},
      {OPTION_EXPOSURE_PRE_DELAY, 0, CAM_CAP_DELAYS, 10, NI, OK, NI, NI},
      {OPTION_EXPOSURE_POST_DELAY, 0, CAM_CAP_DELAYS, 10, NI, OK, NI, NI},
      {OPTION_SEQUENCER_EXPOTIME, 0, CAM_CAP_SEQUENCER, 20000, OK, OK, NI, NI},
      {OPTION_SEQUENCER_EXPOGAIN, 0, CAM_CAP_SEQUENCER, 150, OK, OK, NI, NI},
  });
}

TEST(OptionFamilies, CoolingLightLensAndTrigger) {
  RunTable({
      {OPTION_FAN, MODEL_FLAG_FAN, 0, 0, OK, OK, NI, NI},
      {OPTION_TEC, MODEL_FLAG_TEC, 0, 1, NI, OK, NI, NI},  // no cooling control on the row
      {OPTION_TECTARGET, MODEL_FLAG_TEC, 0, 100, NI, OK, NI, NI},
      {OPTION_TEC_VOLTAGE, MODEL_FLAG_TEC, 0, 1, NI, NI, NI, NI, kDeviceGet},
      {OPTION_TEC_VOLTAGE_MAX, MODEL_FLAG_TEC, 0, 0, SF, OK, NI, NI},
      {OPTION_TEC_VOLTAGE_MAX_RANGE, MODEL_FLAG_TEC, 0, 0, IA, OK, IA, NI},
      {OPTION_TECTARGET_RANGE, MODEL_FLAG_TEC, 0, 0, IA, OK, IA, NI},
      {OPTION_HEAT_MAX, MODEL_FLAG_HEAT, 0, 0, IA, OK, IA, NI},
      {OPTION_HEAT, MODEL_FLAG_HEAT, 0, 0, OK, OK, NI, NI},
      {OPTION_LIGHTSOURCE_MAX, MODEL_FLAG_LIGHTSOURCE, 0, 0, NI, OK, NI, NI},
      {OPTION_LIGHTSOURCE, MODEL_FLAG_LIGHTSOURCE, 0, 0, OK, OK, NI, NI},
      {OPTION_FOCUSPOS, MODEL_FLAG_FOCUSMOTOR, 0, 10, NI, NI, NI, NI, kDeviceGet},
      {OPTION_AFMODE, MODEL_FLAG_AUTOFOCUS, 0, 1, NI, NI, NI, NI},  // no lens controller
      {OPTION_AFSTATUS, MODEL_FLAG_AUTOFOCUS, 0, 1, NI, NI, NI, NI},
      {OPTION_LENSSTATE, MODEL_FLAG_AUTOFOCUS, 0, 1, UX, IA, NI, IA},  // no lens controller: unexpected
      {OPTION_MOTOR_NUMBER, 0, 0, 2, OK, OK, OK, OK},
      {OPTION_MOTOR_POS, 0, 0, 5, IA, IA, IA, IA},  // no motors yet
      {OPTION_TRIGGER, 0, 0, 1, OK, OK, OK, OK},
      {OPTION_TRIGGER_CANCEL_MODE, 0, CAM_CAP_TRIGGER_CANCEL, 1, SF, OK, NI, NI},
      {OPTION_MECHANICAL_SHUTTER, 0, CAM_CAP_MECHANICAL_SHUTTER, 1, SF, OK, NI, NI},
      // Timed triggers: written with bit 31, read with bit 30 or 23.
      {OPTION_TIMED_TRIGGER_NUM, 0, CAM_CAP_TIMED_TRIGGER, 2, OK, NI, NI, NI},
      {OPTION_TIMED_TRIGGER_NUM, 0, CAM_CAP_SEQ_TIMESTAMP2, 2, NI, OK, NI, NI},
      {OPTION_TIMED_TRIGGER_NUM, 0, CAM_CAP_SEQ_TIMESTAMP, 2, NI, OK, NI, NI},
      {OPTION_TIMED_TRIGGER_LOW, 0, CAM_CAP_TIMED_TRIGGER, 1, IA, NI, NI, NI},  // index 0 of none
      {OPTION_TIMED_TRIGGER_HIGH, 0, CAM_CAP_SEQ_TIMESTAMP, 1, NI, IA, NI, NI},
      {OPTION_RESET_SEQ_TIMESTAMP, 0, CAM_CAP_SEQ_TIMESTAMP, 1, NI, NI, NI, IA},  // get inverted
      {OPTION_MODE_SEQ_TIMESTAMP, 0, CAM_CAP_SEQ_TIMESTAMP2, 1, SF, OK, NI, NI},
      {OPTION_LINE_PRE_DELAY, 0, CAM_CAP_DELAYS, 10, NI, OK, NI, NI},
      {OPTION_LINE_POST_DELAY, 0, CAM_CAP_DELAYS, 10, NI, OK, NI, NI},
      {OPTION_GLOBAL_RESET, 0, CAM_CAP_GLOBAL_RESET, 1, SF, OK, SF, NI},
      {OPTION_TAILLIGHT, 0, CAM_CAP_TAIL_LIGHT, 0, SF, OK, NI, NI},
  });
}

TEST(OptionFamilies, SensorModesReadingsAndMaintenance) {
  constexpr uint64_t kPrecise = MODEL_FLAG_PRECISE_FRAMERATE;
  RunTable({
      {OPTION_TESTPATTERN, 0, 0, 1, SF, OK, SF, OK},
      {OPTION_MAX_PRECISE_FRAMERATE, kPrecise, 0, 0, NI, UX, NI, NI},  // stopped
      {OPTION_PRECISE_FRAMERATE, kPrecise, 0, 1, OK, OK, NI, NI},
      {OPTION_BANDWIDTH, kPrecise, 0, 50, OK, OK, NI, NI},
      {OPTION_MIN_PRECISE_FRAMERATE, kPrecise, 0, 0, NI, UX, NI, NI},
      {OPTION_OVERCLOCK_MAX, 0, 0, 0, NI, NI, NI, NI},  // the device has no overclock
      {OPTION_OVERCLOCK, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_READOUT, 0, CAM_CAP_READOUT_MODE, 1, SF, OK, NI, NI},
      {OPTION_CDS, 0, CAM_CAP_CDS, 3, SF, OK, NI, NI},
      {OPTION_CDS_MAX, 0, CAM_CAP_CDS, 0, IA, OK, IA, NI},
      {OPTION_LANE, 0, 0, 1, NI, NI, NI, NI},          // the device publishes no lanes
      {OPTION_VOLTAGE_BIAS, 0, 0, 1, NI, NI, NI, NI},  // the row has no voltage bias
      {OPTION_VOLTAGE_BIAS_RANGE, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_ANTI_BLOOMING, 0, 0, 1, NI, NI, NI, NI},
      {OPTION_ANTI_BLOOMING_MAX, 0, 0, 0, IA, NI, IA, NI},
      {OPTION_LINE_LENGTH, 0, 0, 5, UX, NI, UX, NI},
      {OPTION_SCAN_DIRECTION, 0, 0, 1, NI, NI, NI, NI},
      {OPTION_LINE_TIME, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_USER_SET, 0, 0, 1, NI, NI, NI, NI},
      {OPTION_POWER, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_CHAMBER_HT, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_ENV_HT, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_DEVICE_READING_A, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_DEVICE_READING_B, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_DEVICE_READING_C, 0, 0, 0, NI, NI, NI, NI},
      {OPTION_DEVICE_READING_D, 0, 0, 0, IA, NI, IA, NI},
      {OPTION_FACTORY, 0, 0, 0, OK, IA, OK, IA},  // the defaults applied
      {OPTION_RESET_SENSOR, 0, 0, 0, NI, IA, NI, IA},
      {OPTION_RELOAD, 0, CAM_CAP_RELOAD, 1, UX, OK, NI, NI, FeatureCase::kNoValue},  // video mode
  });
}

}  // namespace
}  // namespace bcam::test
