// SimWindowsUsb: the Windows USB stack as the SDK's transports see it, with
// simulated cameras (usb_sim SimFirmware) behind it. Wine has no USB devices,
// so the tests put this in its place:
//   - the file seam (platform/windows/usb/transport/win_io.h): CreateFile of a device
//     name, DeviceIoControl of the vendor driver, overlapped ReadFile and
//     GetOverlappedResult, CloseHandle;
//   - the WinUSB stand-in DLL of the Wine prefix (winusb_standin.h), whose
//     exports this table serves.
// Device files are exclusive (a second CreateFile while one is open answers
// ERROR_ACCESS_DENIED, as the system does for files opened without sharing).
// Each device serves its overlapped frame-pipe reads in order on a worker
// thread (or inside the start call, when the device is set to complete at
// once) and signals the records' events as the system does.
//
// Process-wide (the seams are plain functions); one test at a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "peers/usb_sim/sim_firmware.h"

namespace bcam::winusbtest {

enum class SimRoute { WinUsb, VendorDriver };

// One simulated device as a test sets it up and reads back what happened.
class SimUsbDevice {
 public:
  virtual ~SimUsbDevice() = default;
  // Reads the firmware can serve complete inside ReadFile / WinUsb_ReadPipe.
  virtual void SetCompleteAtOnce(bool on) = 0;
  // The next `n` read starts fail with `error`.
  virtual void FailReadStarts(uint32_t n, DWORD error) = 0;
  // The next `n` control transfers fail with `error`.
  virtual void FailControls(uint32_t n, DWORD error) = 0;
  // The vendor driver's interface state (0: needs set-up; negative: fails).
  virtual void SetInterfaceState(int32_t state) = 0;
  // Lets the worker look again at a read the firmware held back.
  virtual void Kick() = 0;

  struct Op {
    std::string what;  // "abort", "reset", "reset-port", "alternate", "interface-done", "policy ..."
    int64_t ms;        // clock time of the call
  };
  virtual std::vector<Op> Ops() const = 0;
  virtual uint32_t Count(const std::string& what) const = 0;
  virtual uint32_t OpenFiles() const = 0;   // device files open now
  virtual uint32_t Interfaces() const = 0;  // WinUSB interfaces initialised and not freed
  virtual uint32_t ReadsStarted() const = 0;
  virtual uint32_t ReadsCompletedAtOnce() const = 0;
  virtual std::shared_ptr<usbsim::SimFirmware> Firmware() const = 0;
};

// Installs the file seam and the stand-in's table for its life; adds devices.
class SimWindowsUsb {
 public:
  SimWindowsUsb();
  ~SimWindowsUsb();
  SimWindowsUsb(const SimWindowsUsb&) = delete;
  SimWindowsUsb& operator=(const SimWindowsUsb&) = delete;

  // A device answering to the file name the SDK opens for `path` (a WinUSB
  // path, or a vendor-driver id).
  SimUsbDevice& Add(SimRoute route, const std::wstring& path, std::shared_ptr<usbsim::SimFirmware> firmware);
  // Whether the stand-in DLL was found and took the table.
  bool StandInInstalled() const { return standIn_; }
  // Whether some device has work in hand (a read it can serve, or one that
  // completed and whose result nobody fetched yet): the clock pump waits.
  static bool Busy();

 private:
  bool standIn_ = false;
};

}  // namespace bcam::winusbtest
