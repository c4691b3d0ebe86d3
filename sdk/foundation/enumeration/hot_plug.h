// Hot-plug notification: one user callback, called on a thread of the
// library once a burst of arrivals and departures of supported cameras has
// been quiet for kHotPlugQuietMs (on the SDK clock). The thread handles the
// events of a private libusb context in slices of kHotPlugSliceMs.
//
// Linux only (platform/linux/usb/device/hot_plug.cpp).
//
// Start and stop are called from one thread at a time. Stopping from the
// hot-plug thread itself (inside the callback) does not wait for that
// thread: it ends once the callback returns.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

inline constexpr int64_t kHotPlugQuietMs = 500;
inline constexpr int64_t kHotPlugSliceMs = 250;

// Registers `callback`; ignored while one is registered. Null stops.
void HotPlugStart(BrisomatcamHotPlugCallback callback, void* ctx);
// Stops notification and frees its resources; repeated stops are harmless.
void HotPlugStop();

namespace hotplug_detail {
// Tests: the number of finished thread slices, of arrivals and departures
// of supported cameras seen, and a wake-up of the thread's current slice.
uint64_t Slices();
uint64_t Events();
void Wake();
}  // namespace hotplug_detail

}  // namespace bcam
