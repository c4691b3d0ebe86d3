// Linux: a tracer attached to the process counts as a debugger.
#include "platform/linux/system/debugger_timeout.h"

namespace bcam {

bool SystemDebuggerPresent() { return TracerAttached(); }

}  // namespace bcam
