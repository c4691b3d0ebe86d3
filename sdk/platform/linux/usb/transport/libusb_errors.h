// How libusb results read in this system: the HRESULT of a libusb error and
// the names of transfer states in log lines.
#pragma once

#include "brisomatcam.h"

namespace bcam {

// The HRESULT of a libusb error code (0 or above: S_OK).
HRESULT LibusbErrorToHresult(int error);

// "complete", "error", "timeout", "cancel", "stall", "nodevice",
// "overflow", else "unknown".
const char* LibusbTransferStatusName(int status);

}  // namespace bcam
