// The camera's sharpening, vignetting and pseudo-colour settings through
// the C interface: what each answers for good and bad values, with and
// without a pipeline, what reaches the pipeline, the store and a device that
// sharpens itself.
#include "optset/optset_fixture.h"

#include <cmath>
#include <numbers>

#include "camera/object/base_impl.h"
#include "foundation/config/option_ids.h"
#include "pipeline/core/pipeline.h"
#include "usb/device/cam.h"

namespace bcam::test {
namespace {

// The steps share one camera and build on each other: the repeat answers need the value stored
// just before, and the pipeline is deleted last because the earlier checks read its setting.
TEST(SharpeningSetting, RangeRepeatForceAndWhereItGoes) {
  OptCam cam;
  // A failed open leaves cam.cam null as well, so the test has to stop here before the next line
  // dereferences it.
  ASSERT_NE(cam.h, nullptr);
  PlBase& layer = *cam.cam->Layer();
  const struct {
    int32_t value;
    HRESULT hr;
    // Strength sits in the low 16 bits, radius in bits 16 to 23 and threshold above: 100, 3, 7
    // gives 0x64, 0x03, 0x07, hence 0x07030064. A refused row repeats the previous value because
    // nothing may change.
    uint32_t stored;  // in the pipeline afterwards
  } cases[] = {
      {BRISOMATCAM_SHARPENING_VALUE(100, 3, 7), OK, 0x07030064u},
      {BRISOMATCAM_SHARPENING_VALUE(100, 3, 7), SF, 0x07030064u},  // all three in effect
      {BRISOMATCAM_SHARPENING_VALUE(501, 3, 7), IA, 0x07030064u},
      {BRISOMATCAM_SHARPENING_VALUE(100, 11, 7), IA, 0x07030064u},
      {BRISOMATCAM_SHARPENING_VALUE(1, 0, 0), OK, 0x00020001u},  // radius 0 is 2
      {BRISOMATCAM_SHARPENING_VALUE(1, 2, 0), SF, 0x00020001u},
  };
  // Row order matters. The last row gets S_FALSE only because the row before it asked for radius 0
  // and was stored with radius 2.
  for (const auto& c : cases) {
    EXPECT_EQ(cam.Put(OPTION_SHARPENING, c.value), c.hr) << std::hex << c.value;
    EXPECT_EQ(layer.pipeline8->usmSetting.load(), c.stored) << std::hex << c.value;
  }
  EXPECT_EQ(cam.Read(OPTION_SHARPENING), 0x00020001);
  // The same value without force would answer S_FALSE, as the last table row did.
  EXPECT_EQ(layer.SetUsmValue(0x00020001u, true), OK) << "forced";
  layer.DeletePipeline();
  EXPECT_EQ(layer.SetUsmValue(0x00030005u, false), UX);

  // A device that sharpens itself gets the values once it is ready, and
  // its answer is the setter's (the simulated device has no sharpening).
  OptCam hw(0, CAM_CAP_SHARPEN);
  ASSERT_NE(hw.h, nullptr);
  PlBase& hl = *hw.cam->Layer();
  hl.deviceReady = 0;
  EXPECT_EQ(hl.SetUsmValue(0x04050096u, false), SF);
  hl.deviceReady = 1;
  // The strength goes from 150 to 151 (0x96 to 0x97), so this is not a repeat of the recorded
  // value. The layer keeps the new values even though the device answers E_NOTIMPL.
  EXPECT_EQ(hl.SetUsmValue(0x04050097u, false), NI);
  EXPECT_EQ(hl.sharpenStrength, 151);
  EXPECT_EQ(hl.sharpenRadius, 5);
  EXPECT_EQ(hl.sharpenThreshold, 4);
  // Strength 0 with radius 2: the values went to the layer's fields and not into the pipeline.
  EXPECT_EQ(hl.pipeline8->usmSetting.load(), 2u << 16) << "the pipeline's own mask stays off";
}

TEST(PseudoSettings, CodesOfTheRules) {
  OptCam cam;
  ASSERT_NE(cam.h, nullptr);
  PlBase& layer = *cam.cam->Layer();
  const struct {
    uint32_t id;
    int32_t value;
    HRESULT hr;
  } cases[] = {
      {OPTION_PSEUDO_COLOR_START, 0x0000FF, OK},  {OPTION_PSEUDO_COLOR_START, 0x0000FF, SF},
      {OPTION_PSEUDO_COLOR_START, 0x1000000, IA}, {OPTION_PSEUDO_COLOR_END, 0xFF0000, OK},
      {OPTION_PSEUDO_COLOR_ENABLE, -1, OK},       {OPTION_PSEUDO_COLOR_ENABLE, 26, OK},
      {OPTION_PSEUDO_COLOR_ENABLE, 27, IA},       {OPTION_PSEUDO_COLOR_ENABLE, -2, IA},
      {OPTION_PSEUDO_COLOR_ENABLE, -1, OK},       {OPTION_PSEUDO_COLOR_ENABLE, -1, SF},
  };
  // Each S_FALSE row repeats the last accepted value for its id. The refused 27 and -2 leave 26 in
  // effect, so the next -1 is a change and answers OK.
  for (const auto& c : cases) EXPECT_EQ(cam.Put(c.id, c.value), c.hr) << std::hex << c.id << " " << c.value;
  EXPECT_EQ(cam.Read(OPTION_PSEUDO_COLOR_START), 0x0000FF);
  EXPECT_EQ(cam.Read(OPTION_PSEUDO_COLOR_END), 0xFF0000);
  EXPECT_EQ(cam.Read(OPTION_PSEUDO_COLOR_ENABLE), -1);
  // The option reads back as 0x0000FF above, so bit 31 exists only in the stored form.
  EXPECT_EQ(layer.pipeline8->settings.pseudoStart, 0x800000FFu) << "stored with bit 31";
  ASSERT_TRUE(layer.pipeline8->tables.Snapshot().pseudo);
  // The last value written was -1, and the table is still active with it.
  EXPECT_TRUE(layer.pipeline8->tables.Snapshot().pseudo->active);
  // Refused above 0xFFFFFF even without a pipeline; otherwise unexpected.
  layer.DeletePipeline();
  EXPECT_EQ(layer.SetPseudoStart(0x1000000), IA);
  EXPECT_EQ(layer.SetPseudoStart(0x10), UX);
  int32_t v = 0;
  EXPECT_EQ(cam.Get(OPTION_PSEUDO_COLOR_ENABLE, &v), UX);
  // A grey output: E_NOTIMPL for any valid value.
  OptCam mono(MODEL_FLAG_MONO);
  ASSERT_NE(mono.h, nullptr);
  // Set directly on the layer after the open; both values below are in range, so the answer comes
  // from the output format.
  mono.cam->Layer()->rgbFormat = kPlOutputGray8;
  EXPECT_EQ(mono.cam->Layer()->SetPseudoEnd(0x123456), NI);
  EXPECT_EQ(mono.cam->Layer()->SetPseudoEnable(5), NI);
}

TEST(VignettingSlots, ClampRoundTripAndNoPipeline) {
  OptCam cam;
  ASSERT_NE(cam.h, nullptr);
  HVaskcam h = cam.h;
  double d = 0;
  int v = 0;
  EXPECT_EQ(Brisomatcam_put_VignetEnable(h, 1), OK);
  EXPECT_EQ(Brisomatcam_get_VignetEnable(h, &v), OK);
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(cam.cam->Layer()->pipeline8->tables.Snapshot().vignet);
  // The floating-point accessors are called on the object, the integer ones through the C
  // interface; both work on the same amount, as the loop below checks.
  BaseImpl& object = *cam.cam;
  // An amount out of range is clamped and still answers OK, unlike the sharpening and
  // pseudo-colour values, which are refused.
  EXPECT_EQ(object.put_VignetAmount(150.0), OK);
  EXPECT_EQ(object.get_VignetAmount(&d), OK);
  EXPECT_EQ(d, 100.0);
  EXPECT_EQ(object.put_VignetMidPoint(0.5), OK);
  EXPECT_EQ(object.get_VignetMidPoint(&d), OK);
  EXPECT_EQ(d, 0.25);
  for (int a : {0, 1, 60, -45, 100}) {
    EXPECT_EQ(Brisomatcam_put_VignetAmountInt(h, a), OK);
    EXPECT_EQ(Brisomatcam_get_VignetAmountInt(h, &v), OK);
    // The integer may come back one off, while the floating-point amount must match the
    // conversion: 60 becomes 60 * pi / 180 * 0.6, about 0.628.
    EXPECT_LE(std::abs(v - a), 1) << a;
    EXPECT_EQ(object.get_VignetAmount(&d), OK);
    EXPECT_DOUBLE_EQ(d, a * std::numbers::pi / 180 * 0.6);
  }
  EXPECT_EQ(Brisomatcam_put_VignetMidPointInt(h, 40), OK);
  EXPECT_EQ(Brisomatcam_get_VignetMidPointInt(h, &v), OK);
  EXPECT_EQ(v, 40);
  EXPECT_EQ(Brisomatcam_get_VignetMidPointInt(h, nullptr), PT);
  EXPECT_EQ(Brisomatcam_put_VignetEnable(h, 0), OK);
  EXPECT_EQ(Brisomatcam_get_VignetEnable(h, &v), OK);
  EXPECT_EQ(v, 0);
  // The handle stays open, so the answers below come from the missing pipeline and not from a
  // closed camera.
  cam.cam->Layer()->DeletePipeline();
  EXPECT_EQ(Brisomatcam_put_VignetEnable(h, 1), UX);
  EXPECT_EQ(Brisomatcam_put_VignetAmountInt(h, 3), UX);
  EXPECT_EQ(Brisomatcam_get_VignetMidPointInt(h, &v), UX);
}

TEST(LinearOption, SetsAndClearsTheLinearBit) {
  OptCam cam;
  ASSERT_NE(cam.h, nullptr);
  PlBase& layer = *cam.cam->Layer();
  EXPECT_EQ(cam.Put(OPTION_LINEAR, 0), OK);
  EXPECT_EQ(layer.GetLutSwitch() & kPlModeLinear, 0);
  EXPECT_EQ(cam.Read(OPTION_LINEAR), 0);
  // Taken while the linear bit is clear, so the comparison below shows that setting it changes
  // nothing else.
  const uint8_t others = layer.GetLutSwitch();
  // A non-zero value other than 1 also switches the bit on, and the option then reads 1, not 5.
  EXPECT_EQ(cam.Put(OPTION_LINEAR, 5), OK);
  EXPECT_EQ(layer.GetLutSwitch(), others | kPlModeLinear) << "the other bits stay";
  EXPECT_EQ(cam.Read(OPTION_LINEAR), 1);
  layer.DeletePipeline();
  EXPECT_EQ(cam.Put(OPTION_LINEAR, 1), UX);
}

}  // namespace
}  // namespace bcam::test
