// Values the option set refuses or reads in its own way, on the joined
// road through the C interface: a CKORVE06 over the simulated firmware.
// Each answer is the option's code, the option reads back what it held (or
// what the value means), and the frames delivered after it are still the
// references of the raw frames the sensor sent, at the full size.
#include <gtest/gtest.h>

#include "foundation/config/option_ids.h"
#include "stream/korve_scene_road.h"

namespace bcam::test {
namespace {

class OptionInputRoad : public KorveSceneRoad {};

TEST_F(OptionInputRoad, RefusedValuesChangeNothingInTheFrames) {
  const uint8_t pattern = RowOf(FindModelByPid(0x6801))->bayer;
  const HVaskcam h = Open(std::make_shared<HalvesScene>(pattern, std::array<uint32_t, 3>{150, 120, 90},
                                                        std::array<uint32_t, 3>{60, 90, 120}));
  ASSERT_EQ(StartPush(), BRISOMATCAM_S_OK);
  const struct {
    uint32_t option;
    int32_t before;  // set first
    int32_t value;
    HRESULT answer;
    int32_t after;  // read back
  } cases[] = {
      // A method is a number 0..4, not its low byte (258 is 2 as a byte).
      {OPTION_DEMOSAIC, 0, 258, BRISOMATCAM_E_INVALIDARG, 0},
      {OPTION_DEMOSAIC, 0, 5, BRISOMATCAM_E_INVALIDARG, 0},
      {OPTION_DEMOSAIC, 0, -1, BRISOMATCAM_E_INVALIDARG, 0},
      {OPTION_DEMOSAIC_VIDEO, 0, 256, BRISOMATCAM_E_INVALIDARG, 0},
      {OPTION_DEMOSAIC_STILL, 0, 260, BRISOMATCAM_E_INVALIDARG, 0},
      // Factor 1 is no binning, whatever the method bits say.
      {OPTION_BINNING, 0x82, 0x91, BRISOMATCAM_S_OK, 1},
      {OPTION_BINNING, 0x82, 0x01, BRISOMATCAM_S_OK, 1},
      // Summing without a limit needs raw output; factor 9 and 0 do not exist.
      {OPTION_BINNING, 1, 0x41, BRISOMATCAM_E_NOTIMPL, 1},
      {OPTION_BINNING, 1, 0x09, BRISOMATCAM_E_INVALIDARG, 1},
      {OPTION_BINNING, 1, 0x80, BRISOMATCAM_E_INVALIDARG, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "option 0x" << std::hex << c.option << " = 0x" << c.value);
    sink_.Disarm();
    ASSERT_GE(Brisomatcam_put_Option(h, c.option, c.before), 0);
    EXPECT_EQ(Brisomatcam_put_Option(h, c.option, c.value), c.answer);
    int32_t v = -1;
    EXPECT_EQ(Brisomatcam_get_Option(h, c.option, &v), BRISOMATCAM_S_OK);
    EXPECT_EQ(v, c.after);
    sink_.Arm(2);
    ASSERT_TRUE(sink_.Await());
    std::lock_guard<std::mutex> lock(sink_.mutex);
    for (const std::vector<uint8_t>& f : sink_.frames) EXPECT_EQ(AgainstReference(f, road_), "");
  }
  ASSERT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
}

}  // namespace
}  // namespace bcam::test
