// Internal operations that exports reach without a camera object.
#pragma once

#include <string>

#include "brisomatcam.h"
#include "camera/object/icam.h"
#include "foundation/config/global_options.h"  // null-handle options and keys

namespace bcam {

// One checked flash-block write through IUpdate (DllWriteFlashBlock), told
// whether the camera runs its boot loader.
HRESULT WriteFlashBlock(IUpdate* update, int noReadBack, int bootLoader, unsigned zone, const void* data,
                        unsigned length, unsigned offset, unsigned blockSize);

}  // namespace bcam
