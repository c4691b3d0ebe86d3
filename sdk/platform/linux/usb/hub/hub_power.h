// Switching the power of the hub port a camera hangs on (libusb): the hub
// records of every hub, the hub that holds the camera and its other-speed
// half, then the port through the sysfs "disable" attribute or, when that
// cannot be written, the hub class request.
#pragma once

#include <libusb.h>

#include <string>

#include "brisomatcam.h"

namespace bcam {

// Switches the port of the device at `bus`/`address` (its port path is
// always taken from the bus, never from the id) on or off. Codes:
// E_INVALIDARG no such device, E_NOTIMPL no readable USB 2 hub holds it,
// else the last libusb failure as HRESULT, or 0.
HRESULT UsbEnable(libusb_device** list, ssize_t count, uint8_t bus, uint8_t address, bool on);

// The root of the sysfs tree the "disable" attributes are written under
// ("/sys"); tests point it at a fixture. Answers the previous root.
std::string SetHubSysfsRoot(std::string root);

// The port status word of an open hub, a negative libusb error, or -1
// without a handle.
int UsbPortGetStatus(libusb_device_handle* hub, int port);

}  // namespace bcam
