#include "port/debug_output.h"

namespace bcam::port {

void SystemDebugOutput(const char*) {}

}  // namespace bcam::port
