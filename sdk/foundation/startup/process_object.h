// KeepForProcess: marks an object made with new that the library keeps on
// purpose until the process ends (a store read by threads that may outlive
// any static destructor). The leak checker of a sanitizer build would
// report it once the library is unloaded by a host; it is told the object
// is meant to stay.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define BCAM_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define BCAM_LEAK_CHECKER 1
#endif
#endif

#if defined(BCAM_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace bcam {

template <class T>
T* KeepForProcess(T* object) {
#if defined(BCAM_LEAK_CHECKER)
  __lsan_ignore_object(object);
#endif
  return object;
}

}  // namespace bcam
