// The one map from GenTL error codes to the library's result codes.
#pragma once

#include "brisomatcam.h"
#include "gentl/api/gentl.h"

namespace bcam {

// 0 gives 0, a positive code comes back unchanged, a negative one is mapped
// (an unknown negative code is E_FAIL).
HRESULT cti_hresult(GC_ERROR code);

}  // namespace bcam
