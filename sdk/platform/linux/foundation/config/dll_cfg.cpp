// Timer resolution: the Linux timers need no request.
#include "foundation/dll_cfg.h"

namespace bcam {

void SetPreciseTimer() {}

}  // namespace bcam
