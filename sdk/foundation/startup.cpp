/*
 * Opens the log beside the library when the module path is known, then updates the feature
 * switches, a step that does something only on Windows.
 */
#include "foundation/startup.h"

#include "foundation/log.h"
#include "port/module_path.h"

namespace bcam {

namespace {

void OpenLogBesideLibrary() {
  port::PathString library = port::OwnModulePath();
  if (!library.empty()) LogOpenBesideLibrary(library.c_str());
}

void SetFeatureSwitches() {
#if defined(_WIN32)
  LogFlagsUpdate(0, LOG_IMAGING_KIT | LOG_SIMD);
#endif
}

}  // namespace

void InitDll() {
  OpenLogBesideLibrary();
  SetFeatureSwitches();
}

}  // namespace bcam
