// Guide-port, pipe and focus-motor checks before the device is reached.
#include "firstopen/firstopen_fixture.h"

namespace bcam::test {
namespace {

TEST_F(FirstOpenTest, GuidePulsesNeedADurationExceptTheStop) {
  Open();
  struct {
    unsigned direction, duration;
    bool refused;
  } cases[] = {{4, 0, false}, {2, 0, true}, {2, 10, false}, {5, 10, true}, {0, 1, false}};
  for (const auto& c : cases) {
    const HRESULT hr = cam->ST4PlusGuide(c.direction, c.duration);
    // The simulated device has no guide port: what reaches it is E_NOTIMPL.
    EXPECT_EQ(hr, c.refused ? BRISOMATCAM_E_INVALIDARG : BRISOMATCAM_E_NOTIMPL) << c.direction;
  }
  EXPECT_EQ(cam->ST4PlusGuideState(), BRISOMATCAM_S_FALSE) << "no pulse in progress";
}

TEST_F(FirstOpenTest, FocusMotorAndPipesCheckTheirArguments) {
  Open();
  VaskcamFocusMotor motor;
  EXPECT_EQ(cam->get_FocusMotor(nullptr), BRISOMATCAM_E_NOTIMPL) << "capability before the pointer";
  row.row.model.flag |= MODEL_FLAG_FOCUSMOTOR;
  EXPECT_EQ(cam->get_FocusMotor(nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->get_FocusMotor(&motor), BRISOMATCAM_S_OK);
  unsigned char b[4];
  EXPECT_EQ(cam->read_Pipe(1, nullptr, 4), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->read_Pipe(1, b, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(cam->write_Pipe(1, b, 0), BRISOMATCAM_E_INVALIDARG);
  row.row.model.flag |= ModelBit(45);
  EXPECT_EQ(cam->feed_Pipe(1), BRISOMATCAM_E_NOTIMPL) << "network cameras have no pipe to feed";
  EXPECT_EQ(cam->DllVenReq(1, 0x0B, 0, 0, 0, nullptr, 0, nullptr), BRISOMATCAM_E_NOTIMPL) << "USB devices only";
}

TEST_F(FirstOpenTest, FanAndCoolerDefaultsAndRefusals) {
  row.row.fan_speed_def = 2;
  row.row.tec_target_def = -100;
  Open();
  EXPECT_EQ(cam->put_Fan(1), BRISOMATCAM_E_NOTIMPL) << "no fan";
  EXPECT_EQ(cam->put_TEC(1), BRISOMATCAM_E_NOTIMPL) << "no cooler";
  row.row.model.flag |= MODEL_FLAG_FAN | MODEL_FLAG_TEC;
  const size_t mark = Device().Calls().size();
  EXPECT_EQ(cam->put_Fan(0x8000), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->put_TECTarget(-2730), BRISOMATCAM_S_OK);
  EXPECT_EQ(cam->put_TECTarget(-2729), BRISOMATCAM_S_OK);
  const std::vector<std::string> want = {"SetFan(2)", "SetTecTarget(-100)", "SetTecTarget(-2729)"};
  EXPECT_EQ(CallNames(mark), want);
}

}  // namespace
}  // namespace bcam::test
