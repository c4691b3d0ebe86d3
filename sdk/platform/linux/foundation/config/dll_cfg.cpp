// Timer resolution: the Linux timers need no request.
#include "foundation/config/dll_cfg.h"

namespace bcam {

void SetPreciseTimer() {}

}  // namespace bcam
