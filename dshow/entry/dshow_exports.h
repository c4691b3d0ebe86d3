// The filter library's exports for outside tools.
#pragma once

#include "base/com_headers.h"

extern "C" {
// The number of connected cameras (0 when none).
unsigned STDAPICALLTYPE DshowEnumCamera();
// The model name of the camera at `position` (the library's, valid while it
// is loaded); null at or past the count.
const wchar_t* STDAPICALLTYPE DshowGetModelName(unsigned position);
// A generic filter bound to the camera at `position` with one reference, or
// null (no camera there, a position of 128 or more).
IUnknown* STDAPICALLTYPE DshowOpenCamera(unsigned position);
// The per-camera filter instances brought in step with the connected
// cameras. `text` is the caller's memory of the last registered set and
// must hold 16 * (63 + 1 + 63 + 1) + 1 = 2049 wide characters; null
// registers the generic filter alone. `mirror`: the 32-bit registry view too.
void STDAPICALLTYPE DshowMon(wchar_t* text, int mirror);
// The ST4 guide port, as the camera library's own exports.
int STDAPICALLTYPE AscomST4Connect(int connect);
int STDAPICALLTYPE AscomST4PlusGuide(unsigned direction, unsigned durationMs);
int STDAPICALLTYPE AscomST4PlusGuideState();
}
