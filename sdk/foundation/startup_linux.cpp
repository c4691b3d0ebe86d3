// Linux has no attach notification: start-up runs from a load-time
// constructor on the loading thread. It carries no priority, so it runs after
// the static initialisers of objects linked before this one; static
// initialisers that start-up needs (the model registrations) must run earlier
// by an init priority.
#include "foundation/startup.h"

namespace {

__attribute__((constructor)) void LoadTimeStart() { bcam::InitDll(); }

}  // namespace
