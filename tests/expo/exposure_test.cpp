// Exposure time and gain: ranges, the device writes once the device is
// ready, the applied values and the exposure-changed notification.
#include <gtest/gtest.h>

#include "expo/expo_fixture.h"

namespace bcam::test {
namespace {

class Exposure : public ExpoTest {
 protected:
  void SetUp() override {
    row.row.model.flag |= MODEL_FLAG_SENSOR0;
    Open();
    MakePipeline();
  }
};

TEST_F(Exposure, TimeRangeOfTheCurrentResolution) {
  cam->deviceReady = 1;
  const struct {
    unsigned time;
    HRESULT expect;
  } cases[] = {{99, BRISOMATCAM_E_INVALIDARG}, {100, BRISOMATCAM_S_OK}, {2000000, BRISOMATCAM_S_OK},
               {2000001, BRISOMATCAM_E_INVALIDARG}};
  for (const auto& c : cases) {
    cam->ClearCalls();
    EXPECT_EQ(Brisomatcam_put_ExpoTime(h, c.time), c.expect) << c.time;
    EXPECT_EQ(Args(kSlotExpoTime).size(), c.expect == BRISOMATCAM_S_OK ? 1u : 0u) << c.time;
  }
  unsigned t = 0;
  ASSERT_EQ(Brisomatcam_get_ExpoTime(h, &t), BRISOMATCAM_S_OK);
  EXPECT_EQ(t, 2000000u) << "a refused value changes nothing";
  EXPECT_EQ(cam->appliedExpoTime, 2000000u);
}

}  // namespace
}  // namespace bcam::test
