// ListedCamera: a simulated USB camera that the system itself lists and opens,
// for a host program that loads the library by name (the library's own seams
// are out of its reach); its two halves, CameraListing and CameraServing, may
// live in two processes. While it lives:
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

// Which file a handle is of (the device file the library opens).
struct FileIdentity {
  DWORD volume = 0, indexHigh = 0, indexLow = 0;
};

// The listing half: the device tables' entry and the device file, present
// while it lives. A program may hold it while another process serves the
// device (the simulated-camera runner under Wine).
class CameraListing {
 public:
  // `prefix`: the Wine prefix the program runs in, as a Unix path.
  CameraListing(const std::string& prefix, uint16_t vendorId, uint16_t productId, const std::wstring& serial);
  ~CameraListing();
  CameraListing(const CameraListing&) = delete;
  CameraListing& operator=(const CameraListing&) = delete;

  // Empty when everything is in place, else what failed.
  const std::string& Error() const { return error_; }
  // The device path the system lists, cut at its last '#' (the camera's id).
  const std::wstring& Id() const { return id_; }
  // The device file the library opens for it.
  const std::wstring& File() const { return file_; }
  const FileIdentity& Identity() const { return identity_; }
  // Whether the device file can be opened exclusively (nothing holds it).
  bool FileFree() const;

 private:
  void SetUp(const std::string& prefix, uint16_t vendorId, uint16_t productId, const std::wstring& serial);
  void Fail(const std::string& what);
  void RemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& dev);
  void RemoveLeftBehind(uint16_t vendorId);
  void Unregister();

  std::string error_;
  std::wstring instance_, id_, file_;
  FileIdentity identity_;
  HDEVINFO set_ = INVALID_HANDLE_VALUE;
  SP_DEVINFO_DATA dev_{};
  bool registered_ = false;
};

// The serving half: the simulated Windows USB stack, with the firmware
// behind the WinUSB stand-in, answering for a listed device file (the
// listing's Id() and Identity(), of this process or another one). One at a
// time.
class CameraServing {
 public:
  CameraServing(const std::wstring& id, const FileIdentity& file, std::shared_ptr<usbsim::SimFirmware> firmware);
  ~CameraServing();
  CameraServing(const CameraServing&) = delete;
  CameraServing& operator=(const CameraServing&) = delete;

  const std::string& Error() const { return error_; }
  // The simulated device, for what the library left open.
  winusbtest::SimUsbDevice& Device() { return *device_; }

 private:
  void SetUp(const std::wstring& id, const FileIdentity& file, std::shared_ptr<usbsim::SimFirmware> firmware);
  void Fail(const std::string& what);

  std::string error_;
  winusbtest::SimWindowsUsb stack_;
  winusbtest::SimUsbDevice* device_ = nullptr;
  bool installed_ = false;
};

// Both halves in one program.
class ListedCamera {
 public:
  ListedCamera(const std::string& prefix, uint16_t vendorId, uint16_t productId, const std::wstring& serial,
               std::shared_ptr<usbsim::SimFirmware> firmware)
      : listing_(prefix, vendorId, productId, serial),
        serving_(listing_.Error().empty() ? listing_.Id() : std::wstring(), listing_.Identity(), std::move(firmware)) {}

  const std::string& Error() const { return listing_.Error().empty() ? serving_.Error() : listing_.Error(); }
  const std::wstring& Id() const { return listing_.Id(); }
  winusbtest::SimUsbDevice& Device() { return serving_.Device(); }
  bool FileFree() const { return listing_.FileFree(); }

 private:
  CameraListing listing_;
  CameraServing serving_;
};

}  // namespace bcam::roadtest
