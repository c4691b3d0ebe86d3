// Back-end choice of an open by the bare id's prefix.
//
//   "~", "ip:", "mac:"  GigE            "|"  PCIe frame grabber
//   "^"                 GenTL           "sn:", "name:"  GigE, GenTL, PCIe,
//                                       then the USB cameras' serial / name
// Anything else selects nothing here; the opener then tries the id as a USB
// device id.
//
// Each back-end fills its entry of `OpenBackends()` when it starts; an empty
// entry answers "not found". The table is filled before cameras are opened
// and only read afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/ids/camera_id.h"

namespace bcam {

// Opens a camera of one back-end: handle, or null when it finds none.
using OpenFn = std::function<HVaskcam(const IdText& bareId, const IdText& options)>;

struct OpenBackendTable {
  OpenFn gige;
  OpenFn pcie;
  OpenFn gentl;
  // USB: the listed device ids, and a reader of one device's serial number
  // (userName false) or stored user name (true) as narrow text of at most
  // 64 bytes; false when the read fails. `usb` opens a device id.
  std::function<std::vector<IdText>()> enumUsb;
  std::function<bool(const IdText& deviceId, bool userName, std::string& text)> readUsbText;
  OpenFn usb;
};

OpenBackendTable& OpenBackends();

// Opens through the back-end that the prefix selects; null when none does or
// it finds no camera.
HVaskcam OpenById(const IdText& bareId, const IdText& options);

// A device's narrow text (system code page) as id characters: at most 64,
// empty when it does not convert.
IdText DeviceTextToId(const std::string& text);

}  // namespace bcam
