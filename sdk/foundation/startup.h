// Library start-up: runs once when the library is loaded, before any export
// can be called (Linux: a load-time constructor, startup_linux.cpp; Windows:
// the process-attach notification, startup_windows.cpp).
//
// The SDK objects are also linked into the test programs, where the same
// start-up runs with the test program as "the library": no log file lies
// beside it, so it opens nothing.
#pragma once

namespace bcam {

// The start-up sequence. Steps, in order:
//   1. the log file beside the library (LogOpenBesideLibrary);
//   2. Windows: the feature switches of LogFlags (imaging kit, vector kernels).
void InitDll();

}  // namespace bcam
