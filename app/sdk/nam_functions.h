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

// The library's event callback: an event code and its value, on a thread of
// the library. Event 1: the list of network cameras changed; event 2: the
// open camera is gone; other codes are the open camera's own.
using NamEventCallback = void (*)(unsigned event, unsigned value, void* ctx);
enum : unsigned { kNamEventListChanged = 1, kNamEventCameraGone = 2 };

struct NamFunctions {
  const char* (*DllPrefix)() = nullptr;
  // <prefix>_Enum(table, capacity): fills at most `capacity` records and
  // returns how many it filled (negative: it failed).
  int (*Enum)(VasknamDevice* table, unsigned capacity) = nullptr;
  // <prefix>_EventCallback(callback, ctx): registers the one event callback;
  // null stops it, and returns only when no call of the old one runs.
  void (*EventCallback)(NamEventCallback callback, void* ctx) = nullptr;
  // <prefix>_Open(record): a handle of the camera of that record, or null.
  void* (*Open)(const VasknamDevice* device) = nullptr;
  // <prefix>_Close(handle).
  void (*Close)(void* handle) = nullptr;
};
