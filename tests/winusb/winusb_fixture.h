// Shared set-up of the Windows transport tests: the pumped clock (which also
// waits for the simulated Windows devices), the simulated USB stack with the
// WinUSB stand-in, a firmware per device, and a CUsb with the slots of later
// layers stubbed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "port/event.h"
#include "platform/windows/usb/device/device_paths.h"
#include "platform/windows/usb/transport/handle_map.h"
#include "platform/windows/usb/transport/windows_usb_transports.h"
#include "support/cam_default_rows.h"
#include "usb/device/cusb.h"
#include "peers/usb_sim/clock_pump.h"
#include "peers/usb_sim/sim_firmware.h"
#include "peers/windows_usb/sim_windows_usb.h"

namespace bcam::winusbtest {

inline constexpr wchar_t kWinUsbPath[] = L"\\\\?\\usb#vid_0547&pid_1234#5&1a2b3c&0&2";
inline constexpr wchar_t kVendorId[] = L"1-1234";

inline ModelRow MakeRow(uint64_t flags, uint32_t blockSize = 0x400, uint8_t retries = 1) {
  ModelRow row = ModelRowDefaults();
  row.model.flag = flags;
  row.usb_block_size = blockSize;
  row.field_count = retries;
  return row;
}

// A CUsb of a model (exclusive opener) or without one (trivial opener).
class WinCam : public testing::PureSlotStubs<CUsb> {
 public:
  WinCam(const ModelRow* row, const wchar_t* path, uint32_t buffers = 4)
      : PureSlotStubs(&resolution, 1, &row->model, nullptr, path, buffers, false) {}
  explicit WinCam(const wchar_t* path) : PureSlotStubs(&resolution, path) {}
  bool IsOpen() override { return CUsb::IsOpen(); }
  HRESULT Open(bool setInterface = false) {
    hrOpen = bOpenUSB(true, setInterface);
    return hrOpen;
  }
  uint8_t resolution = 0;
};

// The clock, the stack and one device on `route`.
struct WinUsbSet {
  explicit WinUsbSet(SimRoute route = SimRoute::WinUsb, const usbsim::SimConfig& config = {})
      : pump(1000, &SimWindowsUsb::Busy),
        installed((InstallWindowsUsbTransport(), true)),
        fw(std::make_shared<usbsim::SimFirmware>(config)),
        device(stack.Add(route, route == SimRoute::WinUsb ? kWinUsbPath : kVendorId, fw)),
        path(route == SimRoute::WinUsb ? kWinUsbPath : kVendorId) {}
  usbsim::ClockPump pump;
  bool installed;
  SimWindowsUsb stack;
  std::shared_ptr<usbsim::SimFirmware> fw;
  SimUsbDevice& device;
  const wchar_t* path;
};

inline const char* RouteName(SimRoute r) { return r == SimRoute::WinUsb ? "winusb" : "vendor driver"; }

}  // namespace bcam::winusbtest
