// The flash dispatcher of the USB device class.
#include <gtest/gtest.h>

#include <vector>

#include "support/log_capture.h"
#include "usb/usb_fixture.h"

namespace bcam::updatetest {
namespace {

using usbtest::TestUsb;
using usbtest::UsbSimSet;

// Queries answer with the value itself as a positive result, for example 65536 for the erase unit.
// The zone size is 0 for this row, so even a well-formed read of 1024 bytes or an erase of 0x10000
// at address 0 is refused. The refusals share one code; the next test tells the block check from
// the range check by their log lines.
TEST(FlashAccess, ActionTable) {
  UsbSimSet sim;
  ModelRow row = usbtest::MakeRow(0);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  std::vector<uint8_t> buffer(1024);
  struct Case {
    const char* name;
    uint32_t action, address, length;
    bool buffer;
    HRESULT result;
    bool traffic;
  };
  // clang-format off
  const Case cases[] = {
      {"zone size",              0x00000000, 0, 0, false, 0, false},
      {"erase unit",             0x00000001, 0, 0, false, 65536, false},
      {"block unit",             0x02000002, 0, 0, false, 1024, false},
      {"step time",              0x00000054, 0, 0, false, 3000, false},
      {"read: zone size 0",      0x00000004, 0, 1024, true, BRISOMATCAM_E_INVALIDARG, false},
      {"write of 512 bytes",     0x00000005, 0, 512, true, BRISOMATCAM_E_INVALIDARG, false},
      {"write without buffer",   0x00000005, 0, 1024, false, BRISOMATCAM_E_INVALIDARG, false},
      {"write at 1000",          0x00000005, 1000, 1024, true, BRISOMATCAM_E_INVALIDARG, false},
      {"erase at 0x8000",        0x00000006, 0x8000, 0x10000, false, BRISOMATCAM_E_INVALIDARG, false},
      {"erase: zone size 0",     0x00000006, 0, 0x10000, false, BRISOMATCAM_E_INVALIDARG, false},
      {"unknown action",         0x00000007, 0, 0, false, BRISOMATCAM_E_INVALIDARG, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the requests of Open() and of earlier cases, so the traffic check sees this call
    // alone.
    sim.fw->ClearTrace();
    EXPECT_EQ(usb.bRwcFlash(c.action, c.address, c.length, c.buffer ? buffer.data() : nullptr), c.result);
    EXPECT_EQ(!sim.fw->Requests().empty(), c.traffic);
  }
}

// The 512 bytes are not a whole block and stop at the first check. The 1024 bytes pass it and then
// fail against the zone size of 0, which gives the second message.
TEST(FlashAccess, RangeMessageComesOnlyAfterTheBlockCheck) {
  UsbSimSet sim;
  ModelRow row = usbtest::MakeRow(0);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  std::vector<uint8_t> buffer(1024);
  test::LogCapture capture;
  usb.bRwcFlash(0x00000005, 0, 512, buffer.data());
  usb.bRwcFlash(0x00000004, 0, 1024, buffer.data());
  std::vector<std::string> flash;
  // Only the dispatcher's own lines are kept, since others may be logged meanwhile. Exactly two
  // must remain, one per call.
  for (const std::string& line : capture.Lines())
    if (line.find("bRwcFlash") != std::string::npos) flash.push_back(line);
  ASSERT_EQ(flash.size(), 2u);
  EXPECT_NE(flash[0].find("bRwcFlash: bad, addr = 0, len = 512"), std::string::npos) << flash[0];
  EXPECT_NE(flash[1].find("bRwcFlash: out of range, addr = 0, len = 1024, size = 0"), std::string::npos) << flash[1];
}

TEST(FlashAccess, StatusReadsTheBusyRegister) {
  UsbSimSet sim;
  ModelRow row = usbtest::MakeRow(0);
  TestUsb usb(&row);
  ASSERT_EQ(usb.Open(), 0);
  // Set directly in the simulated firmware: a value of 1 stands for a running operation and makes
  // action 3 answer pending, 0 makes it answer done.
  sim.fw->Registers()[0x2e00] = 1;
  EXPECT_EQ(usb.bRwcFlash(3, 0, 0, nullptr), BRISOMATCAM_E_PENDING);
  sim.fw->Registers()[0x2e00] = 0;
  EXPECT_EQ(usb.bRwcFlash(3, 0, 0, nullptr), 0);
}

}  // namespace
}  // namespace bcam::updatetest
