// The text that names a libusb camera by its place on the bus:
// "kj-<bus>-<port>-<address>-<vendor>-<product>" (vendor and product as four
// lower-case hex digits), and the short form without the port.
#pragma once

#include <cstdint>
#include <string>

namespace bcam {

// The port value of an id in the short form (no port given).
inline constexpr uint16_t kUsbIdNoPort = 255;

struct UsbId {
  uint16_t bus = 0;
  uint16_t port = kUsbIdNoPort;
  uint16_t address = 0;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

// Parses the long form, else the short form. Text after the last field is
// ignored. False (out untouched) when neither fits.
bool ParseUsbId(const char* text, UsbId& out);

// The id of a device: "kj-%hhu-%hhu-%hhu-%04hx-%04hx".
std::string FormatUsbId(uint8_t bus, uint8_t port, uint8_t address, uint16_t vendorId, uint16_t productId);

}  // namespace bcam
