// Short names of the answers the region-of-interest tests expect.
#pragma once

#include "brisomatcam.h"

namespace bcam {

inline constexpr HRESULT OK = BRISOMATCAM_S_OK;
inline constexpr HRESULT BAD = BRISOMATCAM_E_INVALIDARG;

}  // namespace bcam
