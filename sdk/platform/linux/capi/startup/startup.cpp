// Linux has no attach notification: start-up runs from a load-time
// constructor on the loading thread, shutdown from a destructor function when
// the library is unloaded or the process ends. Neither carries a priority:
// InitDll reaches everything it needs through explicit calls and
// function-local statics (startup.h).
#include "capi/startup/startup.h"
#include "foundation/enumeration/hot_plug.h"

namespace {

__attribute__((constructor)) void LoadTimeStart() { bcam::InitDll(); }
__attribute__((destructor)) void UnloadFinish() {
  bcam::HotPlugStop();
  bcam::FiniDll(false);
}

}  // namespace
