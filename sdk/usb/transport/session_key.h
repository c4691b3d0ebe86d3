// The 16-bit key that scrambles command words, from the session value of an
// open.
#pragma once

#include <cstdint>

namespace bcam {

uint16_t UsbSessionKey(uint16_t session);

}  // namespace bcam
