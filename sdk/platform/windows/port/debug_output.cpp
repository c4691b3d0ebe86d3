#include <windows.h>

#include "port/debug_output.h"

namespace bcam::port {

void SystemDebugOutput(const char* text) { ::OutputDebugStringA(text); }

}  // namespace bcam::port
