// The network-camera library's entry: the functions the application calls of
// that outside library, bound by name under the prefix it names (DllPrefix),
// and its device record.
#pragma once

#include <cstdint>

#include <QString>

// One network camera as the library lists it: 1672 bytes, of which the
// application reads the id text at byte 0, the display name at byte 128 and
// the capability word at byte 644; the camera object gets the whole record.
struct VasknamDevice {
  unsigned char bytes[1672];
};
static_assert(sizeof(VasknamDevice) == 1672);

// Capability bits of the record.
enum : uint32_t {
  kNamCapAutoWhiteBalance = 0x20,
  kNamCapRgbWhiteBalance = 0x40,
  kNamCapWhiteBalanceRoi = 0x800,
};

// The record's texts (NUL-terminated UTF-8, read no further than their field)
// and its capability word.
QString NamDeviceId(const VasknamDevice& device);
QString NamDeviceName(const VasknamDevice& device);
uint32_t NamDeviceCaps(const VasknamDevice& device);

struct NamFunctions {
  const char* (*DllPrefix)() = nullptr;
  // <prefix>_Enum(table, capacity): fills at most `capacity` records and
  // returns how many it filled.
  unsigned (*Enum)(VasknamDevice* table, unsigned capacity) = nullptr;
};
