#include "port/registry.h"

namespace bcam::port {

bool RegistryRead(RegistryRoot, const wchar_t*, const wchar_t*, RegistryValue*, size_t) { return false; }

}  // namespace bcam::port
