// USB hubs (class 9) and plain devices emulated for the real libusb in a
// umockdev testbed of their own: each hub answers the hub class requests
// (hub descriptor, port status, port power feature) and the BOS descriptor
// with its container id, and keeps the status word of each port. Runs only
// inside umockdev-wrapper.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace bcam::libusbtest {

struct EmulatedHub {
  uint8_t bus = 1;
  std::vector<uint8_t> path;  // empty: the root hub of the bus
  uint8_t address = 1;
  uint16_t vendorId = 0x1d6b;
  uint16_t productId = 0x0002;
  uint16_t usbRelease = 0x0200;
  uint8_t ports = 4;
  uint8_t characteristics = 0x01;  // per-port power switching
  std::string containerId;         // 32 hex digits; empty: no BOS
  uint8_t hubDescriptorLength = 12;
};

struct HubRequest {
  uint8_t requestType, request;
  uint16_t value, index;
};

class UmockdevHubs {
 public:
  UmockdevHubs();
  ~UmockdevHubs();

  // Adds a hub; its ports start powered. Answers its index.
  size_t AddHub(const EmulatedHub& hub);
  // Adds a vendor-class device at `path` on `bus`.
  void AddDevice(uint8_t bus, const std::vector<uint8_t>& path, uint8_t address, uint16_t vendorId, uint16_t productId);

  uint16_t PortStatus(size_t hub, int port) const;
  void SetPortStatus(size_t hub, int port, uint16_t status);
  // The power requests (set or clear feature) the hub received.
  std::vector<HubRequest> PowerRequests(size_t hub) const;

  struct Hub;

 private:
  UMockdevTestbed* testbed_ = nullptr;
  std::vector<std::unique_ptr<Hub>> hubs_;
};

}  // namespace bcam::libusbtest
