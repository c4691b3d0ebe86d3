/*
 * Answers the usbfs ioctls that libusb issues for one emulated camera, after making it visible
 * through a text record in the testbed. A submitted URB runs against the firmware at once, inside
 * the submit ioctl. Its client address then goes to reap_, or to held_ when the firmware has no
 * data yet, and a later reap ioctl hands it out. The two queues and the claim state are accessed
 * under mutex_, while the calls that move data through the firmware are made with the mutex
 * released.
 */
#include "peers/umockdev/umockdev_camera.h"
#include "peers/umockdev/umockdev_ioctl.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace bcam::libusbtest {

namespace {

// Device and configuration descriptors of the camera: vendor class, one
// interface with bulk IN 0x81 and bulk OUT 0x02.
std::string Descriptors(const EmulatedDevice& d) {
  // Two-byte fields are little-endian, so vendor 0x0547 goes out as 47 05. The configuration's
  // total length 0x20 covers 9 + 9 + 7 + 7 = 32 bytes and has to follow any change of the
  // descriptors after it.
  const uint8_t bytes[] = {0x12, 0x01, 0x00, 0x02, 0xFF, 0x00, 0x00, 0x40, uint8_t(d.vendorId),
                           uint8_t(d.vendorId >> 8), uint8_t(d.productId), uint8_t(d.productId >> 8),
                           uint8_t(d.bcdDevice), uint8_t(d.bcdDevice >> 8), 0x00, 0x00, 0x00, 0x01,
                           // configuration
                           0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0x80, 0xFA,
                           // interface 0
                           0x09, 0x04, 0x00, 0x00, 0x02, 0xFF, 0x00, 0x00, 0x00,
                           // endpoints
                           0x07, 0x05, 0x81, 0x02, 0x00, 0x02, 0x00, 0x07, 0x05, 0x02, 0x02, 0x00, 0x02, 0x00};
  std::string hex;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  return hex;
}

// Turns the firmware's result into the negative errno that usbfs stores in a URB's status. Any
// result without a case of its own ends as -EPROTO.
int UrbStatus(UsbIoStatus status) {
  switch (status) {
    case UsbIoStatus::Ok:
      return 0;
    case UsbIoStatus::Stall:
      return -EPIPE;
    case UsbIoStatus::NoDevice:
      return -ENODEV;
    case UsbIoStatus::Timeout:
      return -ETIMEDOUT;
    default:
      return -EPROTO;
  }
}

}  // namespace

UmockdevCamera::UmockdevCamera() {
  testbed_ = umockdev_testbed_new();
  handler_ = UMOCKDEV_IOCTL_BASE(g_object_new(UMOCKDEV_TYPE_IOCTL_BASE, nullptr));
  // The signal keeps a bare pointer to this object, so the camera must stay at its address for as
  // long as the handler can be called.
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&UmockdevCamera::OnIoctl), this);
}

UmockdevCamera::~UmockdevCamera() {
  // The testbed goes first because its thread is the one that emits the handler's signal.
  g_object_unref(testbed_);
  g_object_unref(handler_);
}

std::string UmockdevCamera::Add(const EmulatedDevice& d, std::shared_ptr<usbsim::SimFirmware> firmware) {
  char node[64], devpath[96];
  std::snprintf(node, sizeof node, "bus/usb/%03u/%03u", d.bus, d.address);
  std::snprintf(devpath, sizeof devpath, "/devices/pci0000:00/0000:00:14.0/usb%u/%u-%u", d.bus, d.bus, d.port);
  char text[2048];
  // The doubled backslash leaves a literal \n in the record, which umockdev decodes to the newline
  // that ends a sysfs attribute. The minor number gives each bus 128 slots: bus 1, address 7 gives
  // 6, and bus 2, address 1 gives 128.
  std::snprintf(text, sizeof text,
                "P: %s\nN: %s\nE: DEVNAME=/dev/%s\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
                "E: BUSNUM=%03u\nE: DEVNUM=%03u\n"
                "A: busnum=%u\\n\nA: devnum=%u\\n\nA: devpath=%u\\n\nA: idVendor=%04x\\n\nA: idProduct=%04x\\n\n"
                "A: speed=480\\n\nA: bConfigurationValue=1\\n\nA: bNumConfigurations=1\\n\nA: dev=189:%u\\n\n"
                "H: descriptors=%s\n",
                devpath, node, node, d.bus, d.address, d.bus, d.address, d.port, d.vendorId, d.productId,
                (d.bus - 1u) * 128u + d.address - 1u, Descriptors(d).c_str());
  AddFromString(testbed_, text);
  GError* error = nullptr;
  if (firmware && (!fw_ || fwUnplugged_)) {
    const std::string dev = std::string("/dev/") + node;
    if (fwUnplugged_) {
      // A camera plugged in again: a fresh one answers on its node.
      umockdev_testbed_detach_ioctl(testbed_, fwDev_.c_str(), nullptr);
      // URBs still queued belong to the earlier connection, and a reap on the new node must not
      // hand out their addresses. The claim ends with that connection too, but claims_ and
      // clearHalts_ keep counting across a replug.
      std::lock_guard<std::mutex> lock(mutex_);
      reap_.clear();
      held_.clear();
      claimed_ = false;
      fwUnplugged_ = false;
    }
    {
      // Handle copies fw_ under this lock on the testbed's thread.
      std::lock_guard<std::mutex> lock(mutex_);
      fw_ = std::move(firmware);
    }
    fwDev_ = dev;
    fwSys_ = std::string("/sys") + devpath;
    // Attached only after fw_ is set, since an ioctl may arrive from here on and Handle uses the
    // firmware without a null test.
    if (!umockdev_testbed_attach_ioctl(testbed_, dev.c_str(), handler_, &error)) {
      // The text is copied first because g_clear_error frees the message.
      const std::string why = error ? error->message : "?";
      g_clear_error(&error);
      throw std::runtime_error("umockdev_testbed_attach_ioctl: " + why);
    }
  }
  return std::string("/sys") + devpath;
}

// Leaves fw_ and fwUnplugged_ alone: once a firmware is in use, a later Add takes a new one only
// after Unplug, not after Remove.
void UmockdevCamera::Remove(const std::string& syspath) { umockdev_testbed_remove_device(testbed_, syspath.c_str()); }

void UmockdevCamera::Unplug(const std::string& syspath) {
  // The comparison is exact, so pass the path as Add returned it. Unplugging a device that only
  // enumerates leaves the firmware running.
  if (fw_ && syspath == fwSys_) {
    // The camera's pipes answer "no device" from now on, as the kernel's
    // do for a device that has left.
    fw_->SetGone(true);
    // Lets the next Add with a firmware take over. Until then the handler stays attached, so a
    // program with the node still open gets its ENODEV answers.
    fwUnplugged_ = true;
  }
  umockdev_testbed_uevent(testbed_, syspath.c_str(), "remove");
  umockdev_testbed_remove_device(testbed_, syspath.c_str());
}

void UmockdevCamera::SetClaimExclusive(bool exclusive) {
  std::lock_guard<std::mutex> lock(mutex_);
  claimExclusive_ = exclusive;
}

void UmockdevCamera::SetClaimBusy(bool busy) {
  std::lock_guard<std::mutex> lock(mutex_);
  claimBusy_ = busy;
}

uint32_t UmockdevCamera::Claims() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return claims_;
}

uint32_t UmockdevCamera::ClearHalts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clearHalts_;
}

// Returning TRUE tells umockdev that the ioctl has been dealt with, so each case in Handle has to
// complete the client itself.
int UmockdevCamera::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  static_cast<UmockdevCamera*>(self)->Handle(client);
  return TRUE;
}

void UmockdevCamera::Handle(UMockdevIoctlClient* client) {
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  // This holds the ioctl's pointer argument, and each Resolved follows a pointer from it into the
  // program's memory. Results must be written before the client is completed, as that ends the
  // ioctl for the program.
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  std::shared_ptr<usbsim::SimFirmware> fw;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The local copy keeps this firmware alive to the end of the request even if Add replaces fw_
    // meanwhile.
    fw = fw_;
  }
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      // One URB per transfer, no device memory.
      Resolved caps(arg, 0, sizeof(uint32_t));
      // Without this flag libusb cuts a large bulk transfer into several smaller URBs.
      const uint32_t value = USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
      std::memcpy(caps.data->data, &value, sizeof value);
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM: {
      std::lock_guard<std::mutex> lock(mutex_);
      // A refused claim is not counted. Who claims is not tracked, so in exclusive mode a second
      // claim by the same program also fails until a release; otherwise repeated claims succeed
      // and each adds to claims_.
      if (claimBusy_ || (claimExclusive_ && claimed_)) {
        umockdev_ioctl_client_complete(client, -1, EBUSY);
        return;
      }
      ++claims_;
      claimed_ = true;
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    case USBDEVFS_RELEASEINTERFACE: {
      std::lock_guard<std::mutex> lock(mutex_);
      claimed_ = false;
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_RESET:
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    case USBDEVFS_CLEAR_HALT: {
      // Counted before the Gone test, so an attempt on an unplugged camera shows up in
      // ClearHalts() as well. The endpoint in the argument is not read: any halt clear resets the
      // firmware's pipe.
      std::lock_guard<std::mutex> lock(mutex_);
      ++clearHalts_;
    }
      if (fw->Gone()) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
      }
      fw->ResetPipe();
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
      // This is the usbfs answer for an interface without a kernel driver, so libusb finds nothing
      // to detach.
      umockdev_ioctl_client_complete(client, -1, ENODATA);
      return;
    case USBDEVFS_SUBMITURB: {
      if (fw->Gone()) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
      }
      Resolved urbData(arg, 0, sizeof(usbdevfs_urb));
      auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData.data->data);
      // Resolving at the offset of the buffer field follows that pointer to the transfer's data.
      Resolved buffer(urbData.data, offsetof(usbdevfs_urb, buffer), size_t(urb->buffer_length));
      uint8_t* bytes = buffer.data->data;
      bool hold = false;
      if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        // A control URB's buffer starts with the 8-byte setup packet, its words little-endian:
        // bytes 34 12 make 0x1234. The data stage follows at bytes + 8, and actual_length counts
        // only that part.
        const UsbSetup setup{bytes[0], bytes[1], uint16_t(bytes[2] | bytes[3] << 8), uint16_t(bytes[4] | bytes[5] << 8),
                             uint16_t(bytes[6] | bytes[7] << 8)};
        const usbsim::SimXfer x = fw->Control(setup, bytes + 8);
        urb->status = UrbStatus(x.status);
        urb->actual_length = int(x.length);
      } else if (urb->endpoint & 0x80) {
        bool behind = false;  // a read submitted after a held one waits behind it
        {
          std::lock_guard<std::mutex> lock(mutex_);
          for (const HeldUrb& h : held_) behind = behind || h.endpoint == urb->endpoint;
        }
        // Asking the firmware here could give a newer read the data an older one waits for. With
        // reads A and B on 0x81 and A held, B joins held_ unasked, and the next block goes to A.
        const usbsim::SimBulk b = behind ? usbsim::SimBulk{usbsim::SimBulk::Hold, 0}
                                         : fw->BulkIn(urb->endpoint, bytes, uint32_t(urb->buffer_length));
        hold = b.kind == usbsim::SimBulk::Hold;
        urb->status = b.kind == usbsim::SimBulk::Stall ? -EPIPE : b.kind == usbsim::SimBulk::Gone ? -ENODEV : 0;
        urb->actual_length = int(b.length);
      } else {
        // Bulk OUT data is not looked at; the URB reports that all of it was sent.
        urb->status = 0;
        urb->actual_length = urb->buffer_length;
      }
      {
        // Queued before the submit completes, so a reap right after it finds the URB. Each URB
        // enters exactly one of the two queues.
        std::lock_guard<std::mutex> lock(mutex_);
        if (hold)
          held_.push_back(HeldUrb{urbData.data->client_addr, urb->endpoint, uint32_t(urb->buffer_length)});
        else
          reap_.push_back(urbData.data->client_addr);
      }
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    case USBDEVFS_DISCARDURB: {
      Resolved urbData(arg, 0, sizeof(usbdevfs_urb));
      std::lock_guard<std::mutex> lock(mutex_);
      const auto held = std::find_if(held_.begin(), held_.end(),
                                     [&](const HeldUrb& h) { return h.address == urbData.data->client_addr; });
      // Only a held URB can still be cancelled. One already in reap_ has finished and gets EINVAL,
      // and the program reaps it with its real result.
      if (held == held_.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
      }
      held_.erase(held);
      auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData.data->data);
      // A discarded URB still has to be reaped; -ENOENT marks it there as cancelled.
      urb->status = -ENOENT;
      urb->actual_length = 0;
      reap_.push_back(urbData.data->client_addr);
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: {
      bool nothing;
      {
        // The lock ends before ServeHeld, which takes the same non-recursive mutex. Held reads are
        // tried only when no finished URB waits.
        std::lock_guard<std::mutex> lock(mutex_);
        nothing = reap_.empty();
      }
      if (nothing && ServeHeld(arg, fw)) {
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      if (reap_.empty()) {
        // Finished URBs are handed out even after an unplug; ENODEV appears once the queue is
        // empty. The blocking reap gets EAGAIN too, so the handler never waits here.
        umockdev_ioctl_client_complete(client, -1, fw->Gone() ? ENODEV : EAGAIN);
        return;
      }
      Resolved out(arg, 0, sizeof(void*));
      const unsigned long addr = reap_.front();
      reap_.pop_front();
      std::memcpy(out.data->data, &addr, sizeof addr);
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    default:
      umockdev_ioctl_client_complete(client, -1, ENOTTY);
      return;
  }
}

// Asks the firmware again for the oldest held read; when it answers, the
// read completes into the program's URB and is handed out by this reap.
bool UmockdevCamera::ServeHeld(UMockdevIoctlData* arg, const std::shared_ptr<usbsim::SimFirmware>& fw) {
  HeldUrb h;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (held_.empty()) return false;
    h = held_.front();
  }
  // The firmware fills a scratch buffer because the program's own is resolved only once there is
  // an answer to deliver.
  std::vector<uint8_t> scratch(h.length);
  const usbsim::SimBulk b = fw->BulkIn(h.endpoint, scratch.data(), h.length);
  // The read stays at the front, so the order of submission holds and newer reads are not tried
  // before it.
  if (b.kind == usbsim::SimBulk::Hold) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.pop_front();
  }
  Resolved out(arg, 0, sizeof(void*));
  // A reap carries only the slot for a URB pointer. Storing the held address there does two jobs:
  // it is the reap's result, and it lets the next line follow the slot to the URB. This copy must
  // therefore come first.
  std::memcpy(out.data->data, &h.address, sizeof h.address);
  Resolved urbData(out.data, 0, sizeof(usbdevfs_urb));
  auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData.data->data);
  Resolved buffer(urbData.data, offsetof(usbdevfs_urb, buffer), size_t(urb->buffer_length));
  const uint32_t n = std::min<uint32_t>(b.length, uint32_t(urb->buffer_length));
  std::memcpy(buffer.data->data, scratch.data(), n);
  urb->status = b.kind == usbsim::SimBulk::Stall ? -EPIPE : b.kind == usbsim::SimBulk::Gone ? -ENODEV : 0;
  urb->actual_length = int(n);
  return true;
}

}  // namespace bcam::libusbtest
