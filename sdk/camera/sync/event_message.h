// The window-message form of a camera event, the system's part of the event
// delivery (platform/<os>/camera/event_dispatch.cpp).
#pragma once

#include <cstdint>

namespace bcam {

// Posts `message` with the event code as first parameter to a window of the
// caller (Windows; elsewhere nothing is posted). False when nothing was posted.
bool PostEventMessage(void* window, uint32_t message, uint32_t code);

}  // namespace bcam
