// The pin and media-type enumerators of a filter and a pin. Each holds a
// reference to what it lists; a change of the pin list after it was made
// gives VFW_E_ENUM_OUT_OF_SYNC until Reset.
#pragma once

#include "base/com_headers.h"

namespace bcam::dshow {

class CBaseFilter;
class CBasePin;

HRESULT NewPinEnumerator(CBaseFilter* filter, ULONG position, IEnumPins** out);
HRESULT NewMediaTypeEnumerator(CBasePin* pin, ULONG position, IEnumMediaTypes** out);

}  // namespace bcam::dshow
