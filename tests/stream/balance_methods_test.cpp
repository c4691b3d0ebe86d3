// The camera's white-balance, black-balance and histogram methods on a
// simulated camera: the checks in their order, the modes, the clamps and
// ranges, the one-shot arming, and the histogram of a running camera.
#include <string>

#include "camera/object/pl_base.h"
#include "foundation/models/flags.h"
#include "pipeline/core/pipeline.h"
#include "stream/stream_fixture.h"

namespace bcam::test {
namespace {

// Widens one character at a time, so it suits plain ASCII option texts only. The terminator is not
// copied, since c_str() supplies it.
std::basic_string<BrisomatcamChar> OptionText(const char* s) {
  std::basic_string<BrisomatcamChar> t;
  for (; *s; ++s) t.push_back(BrisomatcamChar(*s));
  return t;
}

class BalanceMethods : public StreamTest {
 protected:
  void OpenIn(const char* options) {
    // The temporary string lives until the end of this statement, so its pointer is valid only
    // during the OpenSim call.
    h = sim::OpenSim(row, OptionText(options).c_str());
    ASSERT_NE(h, nullptr);
    cam = sim::SimOf(h);
  }
};

// Gains outside the range are not refused: the call succeeds and stores the nearest limit, 200
// becoming 127 and -300 becoming -127. A null array is an error.
TEST_F(BalanceMethods, GainsInRgbModeAreClamped) {
  OpenIn("wb=rgb");
  const int gains[3] = {200, 0, -300};
  EXPECT_EQ(Brisomatcam_put_WhiteBalanceGain(h, gains), BRISOMATCAM_S_OK);
  int got[3] = {};
  ASSERT_EQ(Brisomatcam_get_WhiteBalanceGain(h, got), BRISOMATCAM_S_OK);
  EXPECT_EQ(got[0], 127);
  EXPECT_EQ(got[1], 0);
  EXPECT_EQ(got[2], -127);
  EXPECT_EQ(Brisomatcam_put_WhiteBalanceGain(h, nullptr), BRISOMATCAM_E_POINTER);
  // The other mode's methods: not implemented, before any range check.
  EXPECT_EQ(Brisomatcam_put_TempTint(h, 1999, 1000), BRISOMATCAM_E_NOTIMPL);
  int temp = 0, tint = 0;
  EXPECT_EQ(Brisomatcam_get_TempTint(h, &temp, &tint), BRISOMATCAM_E_NOTIMPL);
}

TEST_F(BalanceMethods, TemperatureAndTintRangesAndRepeats) {
  OpenIn("wb=temptint");
  EXPECT_EQ(Brisomatcam_put_TempTint(h, 5000, 900), BRISOMATCAM_S_OK);
  // Setting the pair that is already in force reports S_FALSE, so a caller can tell that nothing
  // changed.
  EXPECT_EQ(Brisomatcam_put_TempTint(h, 5000, 900), BRISOMATCAM_S_FALSE);
  EXPECT_EQ(Brisomatcam_put_TempTint(h, 1999, 1000), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(Brisomatcam_put_TempTint(h, 6503, 2501), BRISOMATCAM_E_INVALIDARG);
  int temp = 0, tint = 0;
  // Either output may be null, but not both. The value is still 5000, which shows that the two
  // refused pairs above left the stored one alone.
  ASSERT_EQ(Brisomatcam_get_TempTint(h, &temp, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(temp, 5000);
  EXPECT_EQ(Brisomatcam_get_TempTint(h, nullptr, nullptr), BRISOMATCAM_E_POINTER);
  const int gains[3] = {1, 2, 3};
  EXPECT_EQ(Brisomatcam_put_WhiteBalanceGain(h, gains), BRISOMATCAM_E_NOTIMPL);
  // One-shots need a running camera; the mode decides which is allowed.
  EXPECT_EQ(Brisomatcam_AwbOnce(h, nullptr, nullptr), BRISOMATCAM_E_UNEXPECTED);
  EXPECT_EQ(Brisomatcam_AbbOnce(h, nullptr, nullptr), BRISOMATCAM_E_UNEXPECTED);
  ASSERT_EQ(StartPull(), BRISOMATCAM_S_OK);
  // In this mode AwbInit stays unavailable even while the camera runs, and AwbOnce is the one that
  // is accepted.
  EXPECT_EQ(Brisomatcam_AwbInit(h, nullptr, nullptr), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_AwbOnce(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

// The inclusive black-balance maximum: 256 for 8-bit samples, 4096 for a
// 12-bit format; a monochrome model needs three equal offsets.
TEST_F(BalanceMethods, BlackBalanceLimits) {
  Open();
  struct Case {
    uint16_t r, g, b;
    HRESULT result;
  } eight[] = {{256, 256, 256, BRISOMATCAM_S_OK}, {257, 0, 0, BRISOMATCAM_E_INVALIDARG}, {0, 0, 10, BRISOMATCAM_S_OK}};
  for (const Case& c : eight) {
    const unsigned short v[3] = {c.r, c.g, c.b};
    EXPECT_EQ(Brisomatcam_put_BlackBalance(h, v), c.result) << c.r;
  }
  unsigned short got[3] = {};
  ASSERT_EQ(Brisomatcam_get_BlackBalance(h, got), BRISOMATCAM_S_OK);
  EXPECT_EQ(got[2], 10);
  PlBase& layer = *cam->Layer();
  layer.pixelFormat = 2;  // RAW12
  // The pipeline was built for the old format, so it is deleted and built again after the format
  // changes; otherwise the limit would not follow the new sample depth.
  layer.DeletePipeline();
  layer.PLNew(nullptr);
  const unsigned short deep[3] = {4096, 4096, 4096}, over[3] = {4097, 0, 0};
  EXPECT_EQ(Brisomatcam_put_BlackBalance(h, deep), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_BlackBalance(h, over), BRISOMATCAM_E_INVALIDARG);
  Brisomatcam_Close(h);
  h = nullptr;

  // The flag has to be set before Open, because the camera takes its model from this row when it
  // is opened. White balance by gains or by temperature is then not implemented at all.
  row.row.model.flag |= MODEL_FLAG_MONO;
  Open();
  const unsigned short same[3] = {10, 10, 10}, mixed[3] = {10, 11, 10};
  EXPECT_EQ(Brisomatcam_put_BlackBalance(h, same), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_put_BlackBalance(h, mixed), BRISOMATCAM_E_INVALIDARG);
  const int gains[3] = {1, 2, 3};
  EXPECT_EQ(Brisomatcam_put_WhiteBalanceGain(h, gains), BRISOMATCAM_E_NOTIMPL);
  EXPECT_EQ(Brisomatcam_put_TempTint(h, 5000, 900), BRISOMATCAM_E_NOTIMPL);
}

// The model's own gains follow the "wbgain" switch into the raw tables.
TEST_F(BalanceMethods, ModelGainsSwitch) {
  row.row.wb_gain[0] = 512;
  OpenIn("wb=rgb");
  // The pointer is kept across the option calls below, so each switch has to change this pipeline
  // in place; a rebuilt pipeline would leave it dangling.
  Pipeline<uint8_t>* p = cam->Layer()->pipeline8;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->baseGain[0], 512);
  EXPECT_EQ(p->rawWbTables.load(), 1);
  EXPECT_EQ(Brisomatcam_put_Option(h, OPTION_WBGAIN, 0), BRISOMATCAM_S_OK);
  // With the switch off, the model's 512 gives way to 256 and the raw tables are turned off as
  // well.
  EXPECT_EQ(p->baseGain[0], 256);
  EXPECT_EQ(p->rawWbTables.load(), 0);
  EXPECT_EQ(Brisomatcam_put_Option(h, OPTION_WBGAIN, 0), BRISOMATCAM_S_FALSE);
  const unsigned short init[3] = {300, 256, 256};
  EXPECT_EQ(Brisomatcam_put_Option(h, OPTION_WBGAIN, 1), BRISOMATCAM_S_OK);
  // With the switch on again, new initial gains reach the pipeline at once: 300 replaces the
  // model's 512 without a restart.
  EXPECT_EQ(Brisomatcam_put_InitWBGain(h, init), BRISOMATCAM_S_OK);
  EXPECT_EQ(p->baseGain[0], 300);
}

// Counts callbacks and ignores the histogram data. The counter is atomic because the test polls it
// while the camera is running. The context is a raw pointer, so the object must outlive the
// stream; the test below stops the camera before its counter goes out of scope.
struct HistogramCalls {
  std::atomic<int> calls{0};
  static void BRISOMATCAM_CALL On(const float*, const float*, const float*, const float*, void* ctx) {
    static_cast<HistogramCalls*>(ctx)->calls.fetch_add(1);
  }
};

TEST_F(BalanceMethods, HistogramOfARunningCamera) {
  Open();
  HistogramCalls got;
  // A request before the start is refused and no callback is owed for it.
  EXPECT_EQ(Brisomatcam_GetHistogram(h, &HistogramCalls::On, &got), BRISOMATCAM_E_UNEXPECTED);
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_GetHistogram(h, &HistogramCalls::On, &got), BRISOMATCAM_S_OK);
  EXPECT_TRUE(Eventually([&] { return got.calls.load() >= 1; }));
  EXPECT_EQ(Brisomatcam_put_Option(h, OPTION_HISTOGRAM, 1), BRISOMATCAM_S_OK);
  EXPECT_EQ(Brisomatcam_GetHistogram(h, &HistogramCalls::On, &got), BRISOMATCAM_S_OK);
  // Two accepted requests have to produce at least four calls, so with the option at 1 a request
  // is answered repeatedly and not just once.
  EXPECT_TRUE(Eventually([&] { return got.calls.load() >= 4; }));
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  // The overlay switch has no C export of its own: set through the object.
  int show = -1;
  EXPECT_EQ(cam->put_ShowAERect(1), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->get_ShowAERect(&show), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->get_ShowAERect(nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(show, 1);
}

}  // namespace
}  // namespace bcam::test
