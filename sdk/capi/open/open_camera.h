// Opening a camera by id, by index into the camera list, or the first one.
// Every failure gives a null handle; the reason is only in the log. Opening
// runs on the caller's thread and takes no lock of its own.
#pragma once

#include "brisomatcam.h"
#include "foundation/ids/camera_id.h"

namespace bcam {

// The first camera of the list; `prefix` (0 for none, '@' or '$') is put in
// front of its id.
HVaskcam OpenHelper(char prefix);

// The camera at `index` of the list.
HVaskcam OpenByIndex(unsigned index);

// Any id form: split into camera id and option text, then the back-end its
// prefix selects, else a USB device.
HVaskcam OpenImpl(const BrisomatcamChar* id);

// What the open export does: null or empty id and "@" / "$" alone open the
// first camera, anything else goes to OpenImpl.
HVaskcam OpenCamera(const BrisomatcamChar* id);

}  // namespace bcam
