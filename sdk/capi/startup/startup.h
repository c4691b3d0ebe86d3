// Library start-up and shutdown: run once per process (Linux: a load-time
// constructor and a destructor function; Windows: the loader's attach and
// detach notifications; both in platform/<os>/capi/startup.cpp).
//
// The SDK objects are also linked into the test programs. On Linux the same
// start-up runs there with the test program as "the library": no log file or
// ini lies beside it (its name has no '.'), so it opens and applies nothing
// and writes no platform report. Everything start-up touches is reached
// through function-local statics or constant-initialised variables, so it
// does not depend on the order of static initialisation.
#pragma once

namespace bcam {

// The start-up sequence, in order:
//   1. the static model registrations (the configuration rescales the table);
//   2. the processor's vector features for the kernels;
//      Windows: the C run-time locale of the user (SetUserLocale);
//   3. the log file beside the library (LogOpenBesideLibrary);
//   4. Windows: the start-up banner (LogBanner);
//   5. StartupInit: the rest (startup_sequence.h).
void InitDll();
// The shutdown sequence (StartupFini). `processExit`: the process is ending
// and its other threads are gone already, so nothing is waited for.
void FiniDll(bool processExit);

}  // namespace bcam
