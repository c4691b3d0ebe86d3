// Guide-port, pipe and focus-motor checks before the device is reached.
#include "firstopen/firstopen_fixture.h"

#include "usb/io/io_controller.h"

namespace bcam::test {
namespace {

// The row {4, 0} gets past the argument check with no duration, while {2, 0} is refused. Direction
// 5 is refused even with a duration of 10, so direction and duration are both checked before the
// device call.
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
  // The camera holds a pointer to this row, so a flag set after Open() changes the next answer
  // without reopening. The same null pointer now gets past the capability check and fails on the
  // pointer check.
  row.row.model.flag |= MODEL_FLAG_FOCUSMOTOR;
  EXPECT_EQ(cam->get_FocusMotor(nullptr), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->get_FocusMotor(&motor), BRISOMATCAM_S_OK);
  unsigned char b[4];
  EXPECT_EQ(cam->read_Pipe(1, nullptr, 4), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->read_Pipe(1, b, 0), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(cam->write_Pipe(1, b, 0), BRISOMATCAM_E_INVALIDARG);
  // This bit turns the open camera into a network camera, so both calls below are refused for the
  // kind of model and not for their arguments.
  row.row.model.flag |= ModelBit(45);
  EXPECT_EQ(cam->feed_Pipe(1), BRISOMATCAM_E_NOTIMPL) << "network cameras have no pipe to feed";
  EXPECT_EQ(cam->DllVenReq(1, 0x0B, 0, 0, 0, nullptr, 0, nullptr), BRISOMATCAM_E_NOTIMPL) << "USB devices only";
}

TEST_F(FirstOpenTest, FanAndCoolerDefaultsAndRefusals) {
  // Both defaults must be in the row for the sentinel values below: 0x8000 makes put_Fan send the
  // default 2, and -2730 makes put_TECTarget send -100. One step higher, -2729 is an ordinary
  // target and is sent as it is.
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

// An I/O controller that notes its UART calls and moves every byte.
struct NotedIo : CIo {
  HRESULT Control(unsigned, unsigned, int, int*) override { return BRISOMATCAM_S_OK; }
  HRESULT RestoreTriggerSource(unsigned) override { return BRISOMATCAM_S_OK; }
  // The count comes back as a positive HRESULT, which is why write_UART is expected to return 3
  // and not S_OK.
  HRESULT WriteUart(const uint8_t*, uint16_t n) override {
    calls.push_back("write " + std::to_string(n));
    return n;
  }
  HRESULT ReadUart(uint8_t*, uint16_t n) override {
    calls.push_back("read " + std::to_string(n));
    return n;
  }
  std::vector<std::string> calls;
};

TEST_F(FirstOpenTest, UartIsTheDevicesOwnOrGoesThroughTheIoLines) {
  Open();
  unsigned char b[8] = {1, 2, 3};
  EXPECT_EQ(cam->read_UART(nullptr, 8), BRISOMATCAM_E_POINTER);
  EXPECT_EQ(cam->write_UART(nullptr, 8), BRISOMATCAM_E_POINTER);
  const size_t mark = Device().Calls().size();
  EXPECT_EQ(cam->write_UART(b, 3), 3);
  // The length is cut to its low 16 bits: 0x10008 & 0xFFFF = 8, so the device is asked for 8
  // bytes.
  EXPECT_EQ(cam->read_UART(b, 0x10008), 8) << "a 16-bit length";
  EXPECT_EQ(CallNames(mark), (std::vector<std::string>{"bWriteUart(3)", "bReadUart(8)"}));

  // With I/O lines the device's UART capability decides, and the I/O
  // controller moves the bytes; the device's own UART is not reached.
  row.row.model.ioctrol = 2;
  NotedIo io;
  cam->AttachIo(&io);
  EXPECT_EQ(cam->write_UART(b, 3), BRISOMATCAM_E_NOTIMPL);
  Device().SetCaps(CAM_CAP_UART_IO);
  EXPECT_EQ(cam->write_UART(b, 3), 3);
  EXPECT_EQ(cam->read_UART(b, 5), 5);
  EXPECT_EQ(io.calls, (std::vector<std::string>{"write 3", "read 5"}));
  // Still the two device calls made before the I/O controller was attached. CallNames leaves out
  // capability reads, so checking the UART capability does not disturb the count.
  EXPECT_EQ(CallNames(mark).size(), 2u);
}

}  // namespace
}  // namespace bcam::test
