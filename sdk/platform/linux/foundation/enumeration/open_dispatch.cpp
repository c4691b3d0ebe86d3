/*
 * Forms a device id from at most the first 64 bytes of a text.
 */
#include "foundation/enumeration/open_dispatch.h"

namespace bcam {

IdText DeviceTextToId(const std::string& text) { return text.substr(0, 64); }

}  // namespace bcam
