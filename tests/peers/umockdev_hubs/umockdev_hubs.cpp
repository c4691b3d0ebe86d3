/*
 * Emulates hubs and plain devices in one testbed: each gets a text record to enumerate from, and
 * each hub also gets an ioctl handler bound to its own Hub. A control URB is decoded and answered
 * by Control during the submit ioctl, then its address waits in that hub's queue for a reap. The
 * test and the handler share the port status words and the log of power requests, guarded by the
 * hub's mutex.
 */
#include "peers/umockdev_hubs/umockdev_hubs.h"
#include "peers/umockdev/umockdev_ioctl.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace bcam::libusbtest {

// The signal handler keeps a raw pointer to this object, so it lives behind a unique_ptr: its
// address stays the same when hubs_ grows.
struct UmockdevHubs::Hub {
  EmulatedHub desc;
  UMockdevIoctlBase* handler = nullptr;
  mutable std::mutex mutex;
  std::vector<uint16_t> status;  // index port - 1
  std::vector<HubRequest> power;
  std::deque<unsigned long> reap;
};

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  return hex;
}

// Builds the sysfs name of a device from its port path: on bus 1, {} gives usb1, {2} gives 1-2 and
// {2, 3} gives 1-2.3.
std::string Name(uint8_t bus, const std::vector<uint8_t>& path) {
  if (path.empty()) return "usb" + std::to_string(bus);
  std::string name = std::to_string(bus);
  for (size_t i = 0; i < path.size(); ++i) name += (i == 0 ? "-" : ".") + std::to_string(path[i]);
  return name;
}

// Nests one directory for each hop: bus 1 with {2, 3} ends in usb1/1-2/1-2.3.
std::string DevPath(uint8_t bus, const std::vector<uint8_t>& path) {
  std::string p = "/devices/pci0000:00/0000:00:14.0/usb" + std::to_string(bus);
  for (size_t n = 1; n <= path.size(); ++n) p += "/" + Name(bus, std::vector<uint8_t>(path.begin(), path.begin() + n));
  return p;
}

void Add(UMockdevTestbed* testbed, uint8_t bus, const std::vector<uint8_t>& path, uint8_t address, uint16_t vid,
         uint16_t pid, uint16_t release, bool hub, std::string* node) {
  const uint8_t cls = hub ? 9 : 0xFF;
  // Here release fills the USB version field, so 0x0300 is sent as 00 03. The configuration length
  // 0x19 is 9 + 9 + 7 = 25 and must match the three descriptors it covers.
  const std::vector<uint8_t> desc = {0x12, 0x01, uint8_t(release), uint8_t(release >> 8), cls, 0, 0, 0x40, uint8_t(vid),
                                     uint8_t(vid >> 8), uint8_t(pid), uint8_t(pid >> 8), 0, 1, 0, 0, 0, 1,
                                     // configuration, one interface with one endpoint
                                     0x09, 0x02, 0x19, 0x00, 0x01, 0x01, 0x00, 0xE0, 0x00, 0x09, 0x04, 0x00, 0x00, 0x01,
                                     cls, 0x00, 0x00, 0x00, 0x07, 0x05, 0x81, 0x03, 0x02, 0x00, 0x0C};
  char n[64];
  std::snprintf(n, sizeof n, "bus/usb/%03u/%03u", bus, address);
  *node = n;
  std::string devpath = path.empty() ? std::to_string(0) : std::to_string(path.back());
  char text[4096];
  // A release of 0x0300 or more enumerates at 5000 Mbit/s, anything lower at 480. The device
  // number follows the usbfs scheme: bus 2, address 3 gives minor 130.
  std::snprintf(text, sizeof text,
                "P: %s\nN: %s\nE: DEVNAME=/dev/%s\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
                "E: BUSNUM=%03u\nE: DEVNUM=%03u\n"
                "A: busnum=%u\\n\nA: devnum=%u\\n\nA: devpath=%s\\n\nA: idVendor=%04x\\n\nA: idProduct=%04x\\n\n"
                "A: speed=%s\\n\nA: bConfigurationValue=1\\n\nA: bNumConfigurations=1\\n\nA: dev=189:%u\\n\n"
                "H: descriptors=%s\n",
                DevPath(bus, path).c_str(), n, n, bus, address, bus, address, devpath.c_str(), vid, pid,
                release >= 0x0300 ? "5000" : "480", (bus - 1u) * 128u + address - 1u, Hex(desc).c_str());
  AddFromString(testbed, text);
}

// A control request to the hub: the answer's length, or -EPIPE.
int Control(UmockdevHubs::Hub& hub, const HubRequest& r, uint16_t length, uint8_t* data) {
  const EmulatedHub& d = hub.desc;
  // Held for the whole request, so a test never sees a power request logged without its change of
  // the port status. Requests that match no branch end in -EPIPE, the stall with which a device
  // refuses.
  std::lock_guard<std::mutex> lock(hub.mutex);
  if (r.requestType == 0xA0 && r.request == 6 && (r.value == 0x2900 || r.value == 0x2A00)) {
    const uint8_t desc[12] = {12, uint8_t(r.value >> 8), d.ports, d.characteristics, 0, 50, 0, 0, 0xFF, 0xFF, 0, 0};
    // The descriptor can be cut short through hubDescriptorLength: a request for 71 bytes gets 12
    // by default and 7 when the field is 7.
    const int n = std::min<int>(length, d.hubDescriptorLength);
    std::memcpy(data, desc, size_t(std::min(n, 12)));
    return n;
  }
  if (r.requestType == 0x80 && r.request == 6 && r.value == 0x0F00) {
    if (d.containerId.empty()) return -EPIPE;
    // The 5-byte BOS header and a 20-byte container id capability make the total of 25. Nine bytes
    // stand here and the 32 hex digits add 16, in the order written. A caller asking for 5 bytes
    // gets just the header, with the total length in it.
    std::vector<uint8_t> bos = {5, 15, 25, 0, 1, 20, 16, 4, 0};
    for (size_t i = 0; i < 32; i += 2) bos.push_back(uint8_t(std::stoi(d.containerId.substr(i, 2), nullptr, 16)));
    const int n = std::min<int>(length, int(bos.size()));
    std::memcpy(data, bos.data(), size_t(n));
    return n;
  }
  // The configuration reported matches bConfigurationValue in the device's record.
  if (r.requestType == 0x80 && r.request == 8 && length >= 1) {
    data[0] = 1;
    return 1;
  }
  // Ports count from 1 while status counts from 0. The last two bytes, the change word, stay zero:
  // status 0x0100 is answered as 00 01 00 00.
  if (r.requestType == 0xA3 && r.request == 0 && r.index >= 1 && r.index <= d.ports && length >= 4) {
    const uint16_t s = hub.status[r.index - 1];
    const uint8_t answer[4] = {uint8_t(s), uint8_t(s >> 8), 0, 0};
    std::memcpy(data, answer, 4);
    return 4;
  }
  if (r.requestType == 0x23 && (r.request == 1 || r.request == 3) && r.value == 8 && r.index >= 1 &&
      r.index <= d.ports) {
    hub.power.push_back(r);
    // The power bit sits at 0x0200 in a USB 3 port status and at 0x0100 before that. Only this bit
    // moves: clearing power on 0x02A0 leaves 0x00A0. A repeated request is logged again though the
    // status stays the same.
    const uint16_t bit = d.usbRelease >= 0x0300 ? 0x0200 : 0x0100;
    uint16_t& s = hub.status[r.index - 1];
    s = r.request == 3 ? uint16_t(s | bit) : uint16_t(s & ~bit);
    return 0;
  }
  return -EPIPE;
}

int OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  auto& hub = *static_cast<UmockdevHubs::Hub*>(self);
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      Resolved caps(arg, 0, sizeof(uint32_t));
      const uint32_t value = USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
      std::memcpy(caps.data->data, &value, sizeof value);
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_SUBMITURB: {
      Resolved urbData(arg, 0, sizeof(usbdevfs_urb));
      auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData.data->data);
      Resolved buffer(urbData.data, offsetof(usbdevfs_urb, buffer), size_t(urb->buffer_length));
      uint8_t* b = buffer.data->data;
      if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        const HubRequest r{b[0], b[1], uint16_t(b[2] | b[3] << 8), uint16_t(b[4] | b[5] << 8)};
        const int n = Control(hub, r, uint16_t(b[6] | b[7] << 8), b + 8);
        // A refused request is a submit that succeeds with a failed URB: the negative result
        // becomes its status, seen at the reap.
        urb->status = n < 0 ? n : 0;
        urb->actual_length = n < 0 ? 0 : n;
      } else {
        // Only the control pipe is emulated, so any other transfer stalls.
        urb->status = -EPIPE;
        urb->actual_length = 0;
      }
      {
        std::lock_guard<std::mutex> lock(hub.mutex);
        hub.reap.push_back(urbData.data->client_addr);
      }
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: {
      unsigned long addr = 0;
      {
        std::lock_guard<std::mutex> lock(hub.mutex);
        // Each URB is finished within its submit, so an empty queue means that nothing is pending.
        if (hub.reap.empty()) {
          umockdev_ioctl_client_complete(client, -1, EAGAIN);
          return TRUE;
        }
        addr = hub.reap.front();
        hub.reap.pop_front();
      }
      Resolved out(arg, 0, sizeof(void*));
      std::memcpy(out.data->data, &addr, sizeof addr);
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
      umockdev_ioctl_client_complete(client, -1, ENODATA);
      return TRUE;
    default:
      // Requests not listed, such as claiming or releasing an interface, simply succeed.
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
  }
}

}  // namespace

UmockdevHubs::UmockdevHubs() { testbed_ = umockdev_testbed_new(); }

UmockdevHubs::~UmockdevHubs() {
  // The testbed goes before the handlers it calls, and the Hub objects those point to are
  // destroyed last, with hubs_.
  g_object_unref(testbed_);
  for (auto& h : hubs_) g_object_unref(h->handler);
}

size_t UmockdevHubs::AddHub(const EmulatedHub& d) {
  auto hub = std::make_unique<Hub>();
  hub->desc = d;
  // Both start values contain the power bit that Control switches for that release: 0x0200 in
  // 0x02A0, and 0x0100.
  hub->status.assign(d.ports, d.usbRelease >= 0x0300 ? 0x02A0 : 0x0100);
  std::string node;
  Add(testbed_, d.bus, d.path, d.address, d.vendorId, d.productId, d.usbRelease, true, &node);
  hub->handler = UMOCKDEV_IOCTL_BASE(g_object_new(UMOCKDEV_TYPE_IOCTL_BASE, nullptr));
  g_signal_connect(hub->handler, "handle-ioctl", G_CALLBACK(&OnIoctl), hub.get());
  GError* error = nullptr;
  if (!umockdev_testbed_attach_ioctl(testbed_, ("/dev/" + node).c_str(), hub->handler, &error)) {
    const std::string why = error ? error->message : "?";
    g_clear_error(&error);
    throw std::runtime_error("umockdev_testbed_attach_ioctl: " + why);
  }
  // Stored only once the attach has succeeded. Hubs are never taken out again, so a returned index
  // stays valid.
  hubs_.push_back(std::move(hub));
  return hubs_.size() - 1;
}

void UmockdevHubs::AddDevice(uint8_t bus, const std::vector<uint8_t>& path, uint8_t address, uint16_t vendorId,
                             uint16_t productId) {
  // The node name goes unused: no handler is attached, so the device only enumerates.
  std::string node;
  Add(testbed_, bus, path, address, vendorId, productId, 0x0200, false, &node);
}

uint16_t UmockdevHubs::PortStatus(size_t hub, int port) const {
  std::lock_guard<std::mutex> lock(hubs_[hub]->mutex);
  // The port is checked by at(): 0 or a number above the hub's ports throws std::out_of_range. The
  // hub index is not checked and must come from AddHub.
  return hubs_[hub]->status.at(size_t(port - 1));
}

void UmockdevHubs::SetPortStatus(size_t hub, int port, uint16_t status) {
  std::lock_guard<std::mutex> lock(hubs_[hub]->mutex);
  // Replaces the whole word, power bit included, without an entry in the power log.
  hubs_[hub]->status.at(size_t(port - 1)) = status;
}

std::vector<HubRequest> UmockdevHubs::PowerRequests(size_t hub) const {
  std::lock_guard<std::mutex> lock(hubs_[hub]->mutex);
  return hubs_[hub]->power;
}

}  // namespace bcam::libusbtest
