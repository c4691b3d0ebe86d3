/*
 * Converts between a camera's place on the bus and its "kj-" text. FormatUsbId writes the long
 * form only, while parsing takes both forms.
 */
#include "platform/linux/usb/device/id.h"

#include <cstdio>

#include "usb/transport/device_id.h"

namespace bcam {

bool ParseUsbId(const char* text, UsbId& out) {
  if (!text) return false;
  UsbId id;
  if (std::sscanf(text, "kj-%hu-%hu-%hu-%4hx-%4hx", &id.bus, &id.port, &id.address, &id.vendorId, &id.productId) == 5) {
    out = id;
    return true;
  }
  // The failed long form may have filled some fields, so id starts afresh. "kj-1-5-0abc-0123" ends
  // up as bus 1, address 5, port 255.
  id = UsbId{};
  if (std::sscanf(text, "kj-%hu-%hu-%4hx-%4hx", &id.bus, &id.address, &id.vendorId, &id.productId) == 4) {
    id.port = kUsbIdNoPort;
    out = id;
    return true;
  }
  return false;
}

std::string FormatUsbId(uint8_t bus, uint8_t port, uint8_t address, uint16_t vendorId, uint16_t productId) {
  char text[64];
  std::snprintf(text, sizeof text, "kj-%hhu-%hhu-%hhu-%04hx-%04hx", bus, port, address, vendorId, productId);
  return text;
}

bool UsbDeviceIdVidPid(const BrisomatcamChar* id, uint16_t* vendorId, uint16_t* productId) {
  UsbId parsed;
  if (!ParseUsbId(id, parsed)) return false;
  *vendorId = parsed.vendorId;
  *productId = parsed.productId;
  return true;
}

}  // namespace bcam
