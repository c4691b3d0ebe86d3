// Where the SDK library and the host program live.
#pragma once

#include "port/path.h"

namespace bcam::port {

// Full path of the SDK's own module (the shared library, or the program when
// the SDK objects are linked into it), absolute and without symbolic links on
// Linux. Empty when it cannot be found.
PathString OwnModulePath();
// Full path of the host program. Empty when it cannot be found.
PathString HostProgramPath();

// Test seams: make the functions above answer `path` (nullptr: the real
// answer again).
void SetOwnModulePathForTest(const PathChar* path);
void SetHostProgramPathForTest(const PathChar* path);

}  // namespace bcam::port
