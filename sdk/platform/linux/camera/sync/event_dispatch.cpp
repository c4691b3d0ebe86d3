#include "camera/sync/event_message.h"

namespace bcam {

// Window messages exist only on Windows.
bool PostEventMessage(void*, uint32_t, uint32_t) { return false; }

}  // namespace bcam
