// A USB camera emulated for the real libusb: a umockdev testbed with one
// device whose usbfs ioctls are answered by a SimFirmware (vendor requests on
// the control pipe, frame blocks on the bulk-in pipe). Runs only inside
// umockdev-wrapper, which redirects /sys and /dev of this process.
//
// The ioctl handler runs on the testbed's own thread; the firmware locks
// itself, the queue of finished URBs is guarded by the camera's mutex.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "peers/usb_sim/sim_firmware.h"

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace bcam::libusbtest {

struct EmulatedDevice {
  uint8_t bus = 1;
  uint8_t port = 3;
  uint8_t address = 7;
  uint16_t vendorId = 0x0547;
  uint16_t productId = 0x6801;
  uint16_t bcdDevice = 0x0100;
};

class UmockdevCamera {
 public:
  UmockdevCamera();
  ~UmockdevCamera();

  // Adds a device to the testbed; the first one added with `firmware` set
  // answers its ioctls (others only enumerate), as does one added with
  // `firmware` after that one was unplugged. Answers the sysfs path.
  std::string Add(const EmulatedDevice& device, std::shared_ptr<usbsim::SimFirmware> firmware = nullptr);
  void Remove(const std::string& syspath);
  // Unplugs like the kernel: the "remove" uevent first, then the device (a
  // listener that only sees the device gone misses the departure). The
  // firmware of an unplugged camera is gone: its pipes answer ENODEV.
  void Unplug(const std::string& syspath);

  // Switches: the interface claim answers EBUSY.
  void SetClaimBusy(bool busy);
  // Switches: a claim while the interface is claimed (and not released)
  // answers EBUSY, as the kernel does for a second opener.
  void SetClaimExclusive(bool exclusive);
  uint32_t Claims() const;
  uint32_t ClearHalts() const;  // halt clears of any endpoint

 private:
  static int OnIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
  void Handle(UMockdevIoctlClient* client);

  UMockdevTestbed* testbed_ = nullptr;
  UMockdevIoctlBase* handler_ = nullptr;
  std::shared_ptr<usbsim::SimFirmware> fw_;
  std::string fwDev_, fwSys_;  // node and sysfs path of the firmware's device
  bool fwUnplugged_ = false;
  mutable std::mutex mutex_;
  std::deque<unsigned long> reap_;  // client addresses of finished URBs
  // A bulk-in URB the firmware held back: it is served again, in the order
  // of submission, each time the program reaps (a trigger or a released
  // frame gives it data later, as a real device answers a pending read).
  struct HeldUrb {
    unsigned long address;  // the URB in the program's memory
    uint8_t endpoint;
    uint32_t length;
  };
  bool ServeHeld(UMockdevIoctlData* arg, const std::shared_ptr<usbsim::SimFirmware>& fw);
  std::deque<HeldUrb> held_;  // oldest first
  bool claimBusy_ = false;
  bool claimExclusive_ = false;
  bool claimed_ = false;
  uint32_t claims_ = 0;
  uint32_t clearHalts_ = 0;
};

}  // namespace bcam::libusbtest
