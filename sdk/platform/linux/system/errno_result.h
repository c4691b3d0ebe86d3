// The result code of a system error number, as the Linux halves report the
// failures of opens and sockets (the Windows error the same failure gives).
#pragma once

#include "brisomatcam.h"

namespace bcam {

HRESULT ErrnoResult(int error);

}  // namespace bcam
