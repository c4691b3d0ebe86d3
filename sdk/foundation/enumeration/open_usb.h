// Opening a USB camera: the device id of this platform to its model row,
// then the row's factory. Every failure gives a null handle; the reason is
// only in the log.
#pragma once

#include "brisomatcam.h"
#include "foundation/ids/camera_id.h"

namespace bcam {

// A USB camera by its device id (without mark and options) of this platform
// (platform/<os>/foundation/open_usb.cpp).
HVaskcam OpenUsb(const IdText& camId, const IdText& options);

// The common end of a USB open: the camera's configuration store from the
// model and the option text, then the row's factory (which owns the store
// from then on).
HVaskcam OpenUsbRow(const VaskcamModelV2* model, const IdText& camId, const IdText& options);

}  // namespace bcam
