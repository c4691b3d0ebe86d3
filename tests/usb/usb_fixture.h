// Shared set-up of the USB device-class tests: a model row, a CUsb with the
// slots of later layers stubbed, the simulated firmware installed as every
// device's transport, and the pumped manual clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "support/cam_default_rows.h"
#include "usb/device/cusb.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/usb_sim/sim_usb_transport.h"

namespace bcam::usbtest {

#if defined(_WIN32)
#define USB_TEST_PATH L"\\\\?\\usb#vid_0547&pid_1234#1"
#else
#define USB_TEST_PATH "kj-1-3-7-0547-1234"
#endif

inline ModelRow MakeRow(uint64_t flags, uint32_t blockSize = 0x400, uint8_t retries = 1) {
  ModelRow row = ModelRowDefaults();
  row.model.flag = flags;
  row.usb_block_size = blockSize;
  row.field_count = retries;
  row.fan_off_at_close = 1;
  return row;
}

// CUsb with the operations of later layers answering 0, and the cooler and
// fan writes of the close sequence recorded.
class TestUsb : public testing::PureSlotStubs<CUsb> {
 public:
  TestUsb(const ModelRow* row, bool c2630 = false, uint32_t buffers = 4)
      : PureSlotStubs(&resolution, 1, row ? &row->model : nullptr, nullptr, USB_TEST_PATH, buffers, c2630) {}
  bool IsOpen() override { return CUsb::IsOpen(); }
  HRESULT bSetTecEnable(uint8_t on) override {
    calls.push_back("tec " + std::to_string(on));
    return 0;
  }
  HRESULT bSetFanSpeed(uint16_t speed) override {
    calls.push_back("fan " + std::to_string(speed));
    return 0;
  }
  // Opens as the camera core does: the result becomes the open status.
  HRESULT Open(bool legacyInit = true) {
    hrOpen = bOpenUSB(legacyInit, false);
    return hrOpen;
  }

  uint8_t resolution = 0;
  std::vector<std::string> calls;
};

// The pumped clock, a firmware and its installation.
struct UsbSimSet {
  explicit UsbSimSet(const usbsim::SimConfig& config = {},
                     const usbsim::SimConstants& constants = usbsim::SimConstants::Shared(), int64_t startMs = 1000)
      : pump(startMs), fw(std::make_shared<usbsim::SimFirmware>(config, constants)), installed(fw) {}
  usbsim::ClockPump pump;
  std::shared_ptr<usbsim::SimFirmware> fw;
  usbsim::SimUsbTransport::Installed installed;
};

// The requests of a trace with one request code.
inline std::vector<usbsim::SimRequest> RequestsWith(const usbsim::SimFirmware& fw, uint8_t request) {
  std::vector<usbsim::SimRequest> out;
  for (const auto& r : fw.Requests())
    if (r.request == request) out.push_back(r);
  return out;
}

}  // namespace bcam::usbtest
