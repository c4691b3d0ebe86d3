// Process-wide options reached through the C interface without a camera
// handle: put_Option/get_Option by id and DllWritePtr/DllReadPtr by key.
// They read and write the settings of dll_cfg.h; results are HRESULT codes.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

HRESULT GlobalPutOption(uint32_t id, int value);
// `value` receives the setting (booleans 0 or 1, 16-bit settings widened).
HRESULT GlobalGetOption(uint32_t id, int* value);
// `value` receives a 32-bit integer; `argument` is not used by the global keys.
HRESULT GlobalReadPtr(const char* key, void* value, int argument);
// `data` is not used by the global keys.
HRESULT GlobalWritePtr(const char* key, const void* data, int value);

}  // namespace bcam
