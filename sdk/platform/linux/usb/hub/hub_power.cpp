/*
 * Switches the power of the hub port a camera hangs on. UsbEnable finds the camera by bus and
 * address, takes the last number of its port path as the port, and collects a record of each hub
 * it can read. MarkCameraHub and PairDuals then go over the records, and those left with a mark
 * are handled in turn. SwitchPort is called only where the port's power differs from the wanted
 * state; it tries sysfs first and a control request second. Records refer to devices by list
 * index, so the caller's list must not change meanwhile.
 */
#include "platform/linux/usb/hub/hub_power.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "foundation/log/log.h"
#include "platform/linux/usb/transport/libusb_errors.h"
#include "port/clock.h"
#include "usb/hub/hub_records.h"

namespace bcam {
namespace {

std::mutex g_rootMutex;
std::string g_root = "/sys";

std::string SysfsRoot() {
  // The lock covers just the copy; callers build their paths from that copy, unaffected by a later
  // swap.
  std::lock_guard<std::mutex> lock(g_rootMutex);
  return g_root;
}

std::string ReadString(libusb_device_handle* h, uint8_t index, bool& ok) {
  // Index 0 means the device has no such string. After one failed read ok stays false, and the
  // remaining strings are left empty without another request.
  if (!ok || index == 0) return {};
  unsigned char text[65] = {};
  const int n = libusb_get_string_descriptor_ascii(h, index, text, 64);
  if (n < 0) {
    ok = false;
    return {};
  }
  std::string s(reinterpret_cast<char*>(text), size_t(n));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// The description of a device, and its serial string.
std::string Describe(libusb_device* dev, std::string* serialOut) {
  libusb_device_descriptor d{};
  libusb_get_device_descriptor(dev, &d);
  std::string manufacturer, product, serial;
  libusb_device_handle* h = nullptr;
  // A device that cannot be opened still gets a description, from its ids and empty strings.
  if (libusb_open(dev, &h) == 0) {
    bool ok = true;
    manufacturer = ReadString(h, d.iManufacturer, ok);
    product = ReadString(h, d.iProduct, ok);
    serial = ReadString(h, d.iSerialNumber, ok);
    libusb_close(h);
  }
  if (serialOut) *serialOut = serial;
  return DeviceDescriptionText(d.idVendor, d.idProduct, manufacturer, product, serial);
}

// The hub record of `dev`: 0, -2 for a device that is no hub, else the
// libusb error or the short length read.
int ReadHubInfo(libusb_device* dev, HubRecord& rec) {
  libusb_device_descriptor d{};
  if (libusb_get_device_descriptor(dev, &d) != 0 || d.bDeviceClass != LIBUSB_CLASS_HUB) return -2;
  libusb_device_handle* h = nullptr;
  const int ro = libusb_open(dev, &h);
  if (ro != 0) return ro;
  uint8_t hub[12] = {};
  const int n = libusb_control_transfer(h, 0xA0, 6, HubDescriptorValue(d.bcdUSB), 0, hub, sizeof hub, 5000);
  if (n <= 8) {
    libusb_close(h);
    return n;
  }
  uint8_t bos[512] = {};
  // The first 5 bytes hold the total length, low byte first: 0x2A 0x00 means 42. The second
  // request fetches that many, capped at the buffer size. A failure does not end the read of the
  // hub; FillHubRecord receives the negative count.
  int got = libusb_control_transfer(h, 0x80, 6, 0x0F00, 0, bos, 5, 1000);
  if (got > 4) {
    const int total = bos[3] << 8 | bos[2];
    got = libusb_control_transfer(h, 0x80, 6, 0x0F00, 0, bos, uint16_t(total < 512 ? total : 512), 1000);
  }
  libusb_close(h);
  uint8_t path[kMaxPortPath] = {};
  const int pathLength = libusb_get_port_numbers(dev, path, kMaxPortPath);
  HubPlace place{d.idVendor, d.idProduct, d.bcdUSB, libusb_get_bus_number(dev), path, pathLength < 0 ? 0 : pathLength};
  return FillHubRecord(rec, place, hub, n, bos, got) ? 0 : LIBUSB_ERROR_OTHER;
}

// The device attached to `port` of `hub`, or null.
libusb_device* Attached(libusb_device** list, ssize_t count, const HubRecord& hub, int port) {
  for (ssize_t i = 0; i < count; ++i) {
    uint8_t path[kMaxPortPath] = {};
    const int n = libusb_get_port_numbers(list[i], path, kMaxPortPath);
    // A device's path is its hub's path plus the port: behind port 2 of the hub at 1.4 sits 1.4.2,
    // on the same bus.
    if (libusb_get_bus_number(list[i]) != hub.bus || n != hub.pathLength + 1 || path[n - 1] != port) continue;
    bool same = true;
    for (int k = 0; k < hub.pathLength; ++k) same = same && path[k] == hub.path[k];
    if (same) return list[i];
  }
  return nullptr;
}

void PortStatus(libusb_device** list, ssize_t count, const HubRecord& hub, libusb_device_handle* h, int port) {
  // The status is read only for the debug log, so without it no request goes to the hub.
  if (!LogDebugOn() || port < 1 || port > hub.ports) return;
  const int status = UsbPortGetStatus(h, port);
  if (status < 0) {
    BCAM_LOG_DEBUG("UsbPortStatus", "cannot read port %d status, errno = %d", port, status);
    return;
  }
  BCAM_LOG_DEBUG("UsbPortStatus", "port = %d, status = %04x", port, unsigned(status));
  for (const char* text : PortStatusTexts(hub.superSpeed, uint16_t(status))) {
    BCAM_LOG_DEBUG("UsbPortStatus", "%s", text);
    if (std::string(text) == "connect") {
      libusb_device* dev = Attached(list, count, hub, port);
      if (dev) BCAM_LOG_DEBUG("UsbPortStatus", "[%s]", Describe(dev, nullptr).c_str());
    }
  }
}

bool WriteSysfs(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The file is a disable flag, so the sense is reversed: "0" switches the port on, "1" off.
  const bool ok = ::write(fd, on ? "0" : "1", 1) == 1;
  ::close(fd);
  return ok;
}

int SwitchPort(libusb_device* dev, libusb_device_handle* h, const HubRecord& hub, int port, bool on) {
  BCAM_LOG_DEBUG("UsbSetPortStatus", "port = %d, on = %d", port, on ? 1 : 0);
  int configuration = 0;
  // The sysfs path contains the active configuration; if that cannot be read, only the control
  // request remains.
  if (libusb_get_configuration(h, &configuration) == 0) {
    if (WriteSysfs(PortDisablePath(SysfsRoot(), hub, configuration, port), on)) {
      BCAM_LOG_DEBUG("UsbSetPortStatusSysfs", "ok");
      return 0;
    }
    BCAM_LOG_DEBUG("UsbSetPortStatusSysfs", "failed");
  }
  // Request 3 sets and request 1 clears the hub's port power feature, with the port number in the
  // index field.
  const int err = libusb_control_transfer(h, 0x23, on ? 3 : 1, 8, uint16_t(port), nullptr, 0, 5000);
  if (LogDebugOn()) {
    LogPrintf("%s: set port power, err = %d", "UsbSetPortStatusLibusb", err);
    LogPrintf("%s: err = %d", "UsbSetPortStatusLibusb", err);
  }
  return err;
}

}  // namespace

std::string SetHubSysfsRoot(std::string root) {
  std::lock_guard<std::mutex> lock(g_rootMutex);
  // After the swap root holds the former value, which a test can pass back later to restore it.
  std::swap(g_root, root);
  return root;
}

int UsbPortGetStatus(libusb_device_handle* hub, int port) {
  if (hub == nullptr) return -1;
  uint8_t status[4] = {};
  const int n = libusb_control_transfer(hub, 0xA3, 0, 0, uint16_t(port), status, 4, 5000);
  if (n < 0) {
    BCAM_LOG_DEBUG("UsbPortGetStatus", "err = %d", n);
    return n;
  }
  // Two bytes are enough for the status word. Bytes 0x03 0x01 give 0x0103; a status is never
  // negative, so errors can share the return value.
  if (n < 2) return LIBUSB_ERROR_IO;
  return status[0] | status[1] << 8;
}

HRESULT UsbEnable(libusb_device** list, ssize_t count, uint8_t bus, uint8_t address, bool on) {
  libusb_device* camera = nullptr;
  for (ssize_t i = 0; i < count && !camera; ++i)
    if (libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == address) camera = list[i];
  uint8_t cameraPath[kMaxPortPath] = {};
  const int cameraPathLength = camera ? libusb_get_port_numbers(camera, cameraPath, kMaxPortPath) : 0;
  // Covers both a camera that is not in the list and a device without a port path, such as a root
  // hub: there is no port to switch.
  if (cameraPathLength < 1) return BRISOMATCAM_E_INVALIDARG;
  const int port = cameraPath[cameraPathLength - 1];
  BCAM_LOG_DEBUG("UsbEnable", "port = %hhu", uint8_t(port));

  std::vector<HubRecord> hubs;
  bool skipped = false;
  for (ssize_t i = 0; i < count; ++i) {
    HubRecord rec;
    rec.device = size_t(i);
    const int r = ReadHubInfo(list[i], rec);
    if (r == -2) continue;
    if (r != 0) {
      // One unreadable hub does not end the search; the flag only adds a log line if no usable hub
      // turns up.
      skipped = true;
      continue;
    }
    if (hubs.size() == kMaxHubs) {
      BCAM_LOG_DEBUG("UsbFindHub", "too many hubs");
      break;
    }
    rec.description = Describe(list[i], &rec.serial) + HubDescriptionTail(rec);
    hubs.push_back(std::move(rec));
  }
  MarkCameraHub(hubs, bus, cameraPath, cameraPathLength);
  PairDuals(hubs);
  int usb2 = 0;
  // Only marked hubs that are not superSpeed count: a marked superSpeed hub alone still ends in
  // BRISOMATCAM_E_NOTIMPL.
  for (const HubRecord& h : hubs) usb2 += h.mark != 0 && !h.superSpeed;
  if (usb2 == 0) {
    if (skipped) BCAM_LOG_DEBUG("UsbFindHub", "permission problem");
    return BRISOMATCAM_E_NOTIMPL;
  }
  BCAM_LOG_DEBUG("UsbFindHub", "%d", usb2);

  int last = 0;
  for (const HubRecord& hub : hubs) {
    if (hub.mark == 0) continue;
    BCAM_LOG_DEBUG("UsbEnable", "current status for hub %s [%s]", hub.location.c_str(), hub.description.c_str());
    libusb_device_handle* h = nullptr;
    last = libusb_open(list[hub.device], &h);
    if (last != 0) continue;
    PortStatus(list, count, hub, h, port);
    if (port <= hub.ports) {
      const int status = UsbPortGetStatus(h, port);
      // A port already in the wanted state is left alone, so repeating a call sends no second
      // switch. A failed status read is kept as the result instead of switching blindly.
      if (status >= 0 && PortPowered(hub.superSpeed, uint16_t(status)) != on)
        last = SwitchPort(list[hub.device], h, hub, port, on);
      else if (status < 0)
        last = status;
    }
    // Applies to superSpeed hubs when switching off, and comes before the new status is read.
    if (!on && hub.superSpeed) port::SleepMs(150);
    BCAM_LOG_DEBUG("UsbEnable", "sent power %s request", on ? "on" : "off");
    BCAM_LOG_DEBUG("UsbEnable", "new status for hub %s [%s]", hub.location.c_str(), hub.description.c_str());
    PortStatus(list, count, hub, h, port);
    libusb_close(h);
  }
  BCAM_LOG_DEBUG("UsbEnable", "err = %d", last);
  // libusb errors are negative, so zero or more counts as success.
  return last < 0 ? LibusbErrorToHresult(last) : BRISOMATCAM_S_OK;
}

}  // namespace bcam
