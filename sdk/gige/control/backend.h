// The GigE back-end as the rest of the SDK sees it: the once-only start,
// the process's manager, finding and listing its cameras, their address
// texts, and the identity reads and writes of cameras that are not opened.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"

namespace bcam {

class GCam;
class GMngr;

// Starts the back-end once per process: 0 when this call started it (or
// installed `callback` into a running manager that had none), 1 when it was
// started already and the callback was not taken, E_NOTIMPL when the system
// cannot carry it. `options`: words separated by ';' ("wifi" admits
// wireless adapters); may be null.
int gige_init(const char* options, std::function<void()> callback);
// Ends the back-end at library unload: the manager goes, its cameras with it.
void gige_fini();

// The process's manager; null before gige_init.
GMngr* GigeManager();

// The camera an id names:
//   "~key"        the camera of sid key, else the first whose sn is key
//   "ip:text"     the first camera with that dotted address
//   "sn:text"     the first with that serial number
//   "name:text"   the first with that (non-empty) user name
//   anything else the first whose sn is the whole id
std::shared_ptr<GCam> GigeFind(const std::string& id);
// The same for an id of record characters (characters above 0xff match none).
std::shared_ptr<GCam> GigeFind(const BrisomatcamChar* id);

// Every camera of the device map now.
std::vector<std::shared_ptr<GCam>> GigeCameras();
void GigeEnumList(std::vector<VaskcamDeviceV2>& records);
// Copies the dotted address (at most 16 bytes with its terminator) of the
// camera of `id` into `text`: 0, E_INVALIDARG without a camera, E_UNEXPECTED
// without a manager.
HRESULT GigeDisplayAddr(const BrisomatcamChar* id, char* text);

// `kind` "mac" (6 bytes) or "ip" (49 bytes: the address configuration, the
// dotted address, the dotted second and third blocks, 16 bytes each,
// zero-padded). The byte count, or E_POINTER / E_INVALIDARG.
int GigeReadId(const std::string& id, const char* kind, unsigned length, void* out);
// `kind` "mac": the new MAC (6 bytes); "ip": 49 bytes of which byte 0 is the
// address configuration, bytes 1-4 the address and 33-36 the second one,
// in network order. Sent by broadcast through the manager.
HRESULT GigeWriteId(const std::string& id, const char* kind, unsigned length, const void* data);

namespace gige_detail {
// Tests: ends the back-end and forgets that it was started.
void ResetForTest();
}  // namespace gige_detail

}  // namespace bcam
