// The vendor request record every USB caller builds, and the request and
// command codes of the camera's protocol.
#pragma once

#include <cstdint>

namespace bcam {

// {direction, request, value, index}: direction 0 = OUT, non-zero = IN.
struct UsbRequest {
  uint8_t direction;
  uint8_t request;
  uint16_t value;
  uint16_t index;
};

inline constexpr uint8_t USB_OUT = 0;
inline constexpr uint8_t USB_IN = 1;

// Vendor request codes.
enum : uint8_t {
  USBREQ_LEGACY_INIT = 0x01,
  USBREQ_READ_REG = 0x0A,
  USBREQ_COMMAND = 0x0B,
  USBREQ_READ_FPGA = 0x0C,
  USBREQ_ACCESSORY_COMMAND = 0x0D,
  USBREQ_SET_2630_FORMAT = 0x11,
  USBREQ_CHECK_SELF = 0x16,
  USBREQ_LEGACY_FINI = 0x17,
  USBREQ_DATA_READ = 0x20,
  USBREQ_DATA_WRITE = 0x21,
  USBREQ_HW_BULK = 0x22,
  USBREQ_OS_VERSION = 0x23,
  USBREQ_SENSOR_TEMP = 0x28,
  USBREQ_STREAM_RESET = 0x2A,
  USBREQ_EEPROM_SIZE = 0x2B,
  USBREQ_DEVICE_RESET = 0x30,
  USBREQ_MEMORY = 0x31,
  USBREQ_FEED_PIPE = 0x36,
  USBREQ_BULK_STOP = 0x37,
  USBREQ_ST4_STATE = 0x81,
  USBREQ_ST4_GUIDE = 0x82,  // + direction 0..3
  USBREQ_NEW_OPEN = 0x87,
  USBREQ_NEW_CLOSE = 0x88,
  USBREQ_PAUSE = 0x89,
  USBREQ_NEW_START = 0x8A,
  USBREQ_NEW_STOP = 0x8B,
  USBREQ_BOOT_MEMORY = 0xA0,
  USBREQ_GAMMA = 0xD9,
  USBREQ_REG_BULK = 0xDA,
  USBREQ_UART_READ = 0xEB,
  USBREQ_UART_WRITE = 0xEC,
  USBREQ_LED = 0xED,
  USBREQ_EEPROM_WRITE = 0xEE,
  USBREQ_EEPROM_READ = 0xEF,
};

// Command codes (high byte of a command word's index).
enum : uint8_t {
  USBCMD_SENSOR_REG_LOW = 0x10,
  USBCMD_SENSOR_REG_HIGH = 0x11,
  USBCMD_STREAM_STOP = 0xB2,
  USBCMD_TRIGGER_MIX = 0xB6,  // external trigger that also takes software triggers
};

// Values of the OS-version request (request 0x23).
inline constexpr uint16_t kOsVersionValueWindows = 0x5749;
inline constexpr uint16_t kOsVersionValueLinux = 0x4C41;

// Bulk chunk sizes.
inline constexpr uint32_t kUsbChunk = 4096;        // EEPROM, data area, register pairs
inline constexpr uint32_t kUsbTripleChunk = 4092;  // register triples

}  // namespace bcam
