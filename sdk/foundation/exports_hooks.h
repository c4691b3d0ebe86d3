// Internal operations that exports reach without a camera object. Their
// first forms answer E_NOTIMPL; the start-up, configuration and firmware
// work fills them in.
#pragma once

#include <string>

#include "brisomatcam.h"
#include "camera/icam.h"

namespace bcam {

// Null-handle put_Option / get_Option: the global options.
HRESULT GlobalPutOption(unsigned option, int value);
HRESULT GlobalGetOption(unsigned option, int* value);
// Null-handle DllReadPtr / DllWritePtr: the global keys (key is not null).
HRESULT GlobalReadPtr(const char* key, int argument, void* value);
HRESULT GlobalWritePtr(const char* key, int value, const void* data);

// One checked flash-block write through IUpdate (DllWriteFlashBlock), told
// whether the camera runs its boot loader.
HRESULT WriteFlashBlock(IUpdate* update, int noReadBack, int bootLoader, unsigned zone, const void* data,
                        unsigned length, unsigned offset, unsigned blockSize);


}  // namespace bcam
