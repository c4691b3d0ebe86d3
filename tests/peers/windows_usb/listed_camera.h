// ListedCamera: a simulated USB camera that the system itself lists and opens,
// for a host program that loads the library by name (the library's own seams
// are out of its reach). While it lives:
//   - the device tables (SetupAPI) hold a present device "USB\VID_vvvv&PID_pppp\<serial>"
//     with the SDK's WinUSB interface and the generic USB device interface, so
//     the library's enumeration passes find it;
//   - the device file the library opens for it exists: an entry of the Wine
//     prefix's "dosdevices" directory, which is where Wine looks up a
//     "\\?\name" path;
//   - the WinUSB stand-in serves the handle of that file from the simulated
//     Windows USB stack (tests/peers/windows_usb) with the given firmware behind it.
// Runs only under Wine, in a prefix of its own (its device tables are the
// prefix's registry). One at a time.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <cstdint>
#include <memory>
#include <string>

#include "peers/usb_sim/sim_firmware.h"
#include "peers/windows_usb/sim_windows_usb.h"

namespace bcam::roadtest {

class ListedCamera {
 public:
  // `prefix`: the Wine prefix the program runs in, as a Unix path.
  ListedCamera(const std::string& prefix, uint16_t vendorId, uint16_t productId, const std::wstring& serial,
               std::shared_ptr<usbsim::SimFirmware> firmware);
  ~ListedCamera();
  ListedCamera(const ListedCamera&) = delete;
  ListedCamera& operator=(const ListedCamera&) = delete;

  // Empty when everything is in place, else what failed.
  const std::string& Error() const { return error_; }
  // The device path the system lists, cut at its last '#' (the camera's id).
  const std::wstring& Id() const { return id_; }
  // The simulated device, for what the library left open.
  winusbtest::SimUsbDevice& Device() { return *device_; }
  // Whether the device file can be opened exclusively (nothing holds it).
  bool FileFree() const;

 private:
  void SetUp(const std::string& prefix, uint16_t vendorId, uint16_t productId, const std::wstring& serial,
             std::shared_ptr<usbsim::SimFirmware> firmware);
  void Fail(const std::string& what);
  void RemoveDevice(SP_DEVINFO_DATA& dev);
  void Unregister();

  std::string error_;
  std::wstring instance_, id_, file_;
  HDEVINFO set_ = INVALID_HANDLE_VALUE;
  SP_DEVINFO_DATA dev_{};
  bool registered_ = false;
  winusbtest::SimWindowsUsb stack_;
  winusbtest::SimUsbDevice* device_ = nullptr;
};

}  // namespace bcam::roadtest
