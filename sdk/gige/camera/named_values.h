// The values a GigE camera object reads and writes by name: connection
// settings, engine options, the camera's texts (oem, product date, user
// name), its identity (MAC and IP settings), versions and statistics.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

class GCam;

// `waitOverride` receives a "gvspwaitpercent" write. E_NOTIMPL for a name
// it does not know.
HRESULT GigePutNamedValue(GCam& cam, const char* name, const char* text, int32_t value, int32_t& waitOverride);
// `size`: the bytes at `out`. `caps`: the camera's capability word.
HRESULT GigeGetNamedValue(GCam& cam, const char* name, void* out, uint32_t size, uint64_t caps);

}  // namespace bcam
