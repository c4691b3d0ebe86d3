/*
 * Reads two texts and the capability word out of a record's raw bytes at fixed offsets, bounding
 * each text by the end of its field.
 */
#include "sdk/nam_functions.h"

#include <cstring>

namespace {
constexpr int kNamIdAt = 0;
constexpr int kNamNameAt = 128;
constexpr int kNamNameEnd = 644;  // the name ends before the capability word at the latest
constexpr int kNamCapsAt = 644;

// A text without a NUL is cut at `end`: the name, for one, at 644 - 128 = 516 bytes.
QString NamText(const VasknamDevice& device, int from, int end) {
  const char* text = reinterpret_cast<const char*>(device.bytes + from);
  return QString::fromUtf8(text, int(strnlen(text, size_t(end - from))));
}
}  // namespace

QString NamDeviceId(const VasknamDevice& device) { return NamText(device, kNamIdAt, kNamNameAt); }

QString NamDeviceName(const VasknamDevice& device) { return NamText(device, kNamNameAt, kNamNameEnd); }

uint32_t NamDeviceCaps(const VasknamDevice& device) {
  uint32_t caps = 0;
  std::memcpy(&caps, device.bytes + kNamCapsAt, sizeof caps);
  return caps;
}
