/* A library with every function the application binds under the SDK's
 * prefix, but without DllEnumCamera; its DllPrefix names FAKE_SDK_PREFIX. */
#include "sdk/sdk_function_list.h"

#define FAKE_EXPORT __attribute__((visibility("default")))
#ifndef FAKE_SDK_PREFIX
#define FAKE_SDK_PREFIX "Brisomatcam"
#endif

FAKE_EXPORT const char* DllPrefix(void) { return FAKE_SDK_PREFIX; }

#define FAKE_SDK_FUNCTION(name) \
  FAKE_EXPORT void Brisomatcam_##name(void) {}
BRISOMATLITE_SDK_PREFIXED(FAKE_SDK_FUNCTION)
