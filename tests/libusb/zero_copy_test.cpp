// Zero-copy receive buffers of the device class over the libusb transport.
// The emulated device node cannot map usbfs memory, so these tests run the
// real libusb with its device-memory calls answered in-process: granted
// (aligned memory, counted) or refused, as a kernel would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "foundation/store/implcfg.h"
#include "foundation/startup/sequence.h"
#include "platform/linux/usb/transport/libusb_transport.h"
#include "port/event.h"
#include "peers/umockdev/umockdev_camera.h"
#include "usb/usb_fixture.h"

namespace bcam::libusbtest {
namespace {

struct DeviceMemory {
  static inline bool grant = true;
  static inline int allocated = 0;
  static inline int freed = 0;
  static unsigned char* Alloc(libusb_device_handle*, size_t length) {
    if (!grant) return nullptr;
    ++allocated;
    return static_cast<unsigned char*>(std::aligned_alloc(4096, (length + 4095) / 4096 * 4096));
  }
  static int Free(libusb_device_handle*, unsigned char* buffer, size_t) {
    ++freed;
    std::free(buffer);
    return 0;
  }
};

const LibusbApi& GrantingLibusb() {
  static const LibusbApi api = [] {
    LibusbApi a = SystemLibusb();
    a.dev_mem_alloc = &DeviceMemory::Alloc;
    a.dev_mem_free = &DeviceMemory::Free;
    return a;
  }();
  return api;
}

// A device class whose camera store carries the zero-copy setting.
class ZeroCopyUsb : public testing::PureSlotStubs<CUsb> {
 public:
  ZeroCopyUsb(const ModelRow* row, Implcfg* cfg)
      : PureSlotStubs(&resolution, 1, &row->model, cfg, USB_TEST_PATH, 4, false) {}
  bool IsOpen() override { return CUsb::IsOpen(); }
  uint8_t resolution = 0;
};

class ZeroCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    usbsim::SimConfig cfg;
    cfg.productId = 0x1234;
    fw = std::make_shared<usbsim::SimFirmware>(cfg);
    camera.Add(EmulatedDevice{1, 3, 7, 0x0547, 0x1234}, fw);
    previous = SetUsbTransportFactory([](const IdText& path) -> std::unique_ptr<UsbTransport> {
      return std::make_unique<LibusbTransport>(path, GrantingLibusb());
    });
    supported = ZeroCopySupported();
    startup_detail::SetCounts(LogicalProcessorCount(), true);
    DeviceMemory::grant = true;
    DeviceMemory::allocated = DeviceMemory::freed = 0;
  }
  void TearDown() override {
    startup_detail::SetCounts(LogicalProcessorCount(), supported);
    SetUsbTransportFactory(previous);
  }
  std::shared_ptr<usbsim::SimFirmware> fw;
  UmockdevCamera camera;
  UsbTransportFactory previous;
  bool supported = false;
};

// Device memory is used only for whole 512-byte packets, with the camera's
// setting on and the kernel able to give it; a refusal falls back to
// ordinary memory and the open still succeeds. Every granted buffer goes
// back at the close.
TEST_F(ZeroCopy, DeviceMemoryOnlyWhereEveryConditionHolds) {
  struct Case {
    uint32_t block;
    const char* options;
    bool kernel;
    bool grant;
    int allocated;
  } cases[] = {
      {102400, "zerocopy=1", true, true, 4},  {100000, "zerocopy=1", true, true, 0},
      {102400, "zerocopy=0", true, true, 0},  {102400, "zerocopy=1", false, true, 0},
      {102400, "zerocopy=1", true, false, 0},
  };
  for (const Case& c : cases) {
    startup_detail::SetCounts(LogicalProcessorCount(), c.kernel);
    DeviceMemory::grant = c.grant;
    DeviceMemory::allocated = DeviceMemory::freed = 0;
    const ModelRow row = usbtest::MakeRow(0, c.block);
    Implcfg cfg(CfgModel{"zc"}, c.options);
    {
      ZeroCopyUsb usb(&row, &cfg);
      ASSERT_EQ(usb.bOpenUSB(true, false), 0) << c.block << " " << c.options;
      EXPECT_EQ(DeviceMemory::allocated, c.allocated) << c.block << " " << c.options << " " << c.kernel;
      usb.CloseUSB();
      EXPECT_EQ(DeviceMemory::freed, c.allocated);
    }
    EXPECT_EQ(DeviceMemory::freed, c.allocated);
  }
}

// Frames land byte-exact in device-memory buffers, also after a restart.
TEST_F(ZeroCopy, FramesArriveThroughDeviceMemory) {
  constexpr uint32_t kBlock = 1024;
  const ModelRow row = usbtest::MakeRow(0, kBlock);
  Implcfg cfg(CfgModel{"zc"}, "zerocopy=1");
  ZeroCopyUsb usb(&row, &cfg);
  ASSERT_EQ(usb.bOpenUSB(true, false), 0);
  EXPECT_EQ(DeviceMemory::allocated, 4);
  std::vector<uint8_t> frame(5 * kBlock / 2);
  fw->StartStream(uint32_t(frame.size()), kBlock);
  port::Event stop{port::Event::Mode::Manual};
  for (uint32_t n = 0; n < 3; ++n) {
    if (n == 2) fw->AddFault(usbsim::SimBulkFault{usbsim::SimFaultKind::ShortBlock, fw->CurrentFrame(), 1});
    const uint32_t expected = n == 2 ? fw->CurrentFrame() + 1 : fw->CurrentFrame();
    std::fill(frame.begin(), frame.end(), uint8_t(0xEE));
    ASSERT_EQ(usb.UsbGrabFrame(frame.data(), &stop, uint32_t(frame.size()), 3000), USB_GRAB_FRAME) << n;
    EXPECT_EQ(frame, usbsim::SimExpectedFrame(expected, uint32_t(frame.size()), kBlock)) << n;
  }
  usb.CloseUSB();
  EXPECT_EQ(DeviceMemory::freed, 4);
}

}  // namespace
}  // namespace bcam::libusbtest
