// The camera SDK's functions the application calls, bound by name at start-up
// into one table (the SDK is never linked). Their types are those of the
// public header's declarations; only their addresses come from the library.
//
// The library names its own prefix (DllPrefix, "Brisomatcam"): every function
// of the first list is bound as the prefix, an underscore and its name
// ("Brisomatcam_Open"); those of the second list by their own name.
#pragma once

#include "brisomatcam.h"

#include "sdk/sdk_function_list.h"

// The enumeration record the camera list reads (name, id, model pointer).
static_assert(sizeof(void*) != 8 || sizeof(VaskcamDeviceV2) == 136, "the SDK's enumeration record");

struct SdkFunctions {
#define BRISOMATLITE_SDK_PREFIXED_SLOT(name) decltype(&::Brisomatcam_##name) name = nullptr;
#define BRISOMATLITE_SDK_PLAIN_SLOT(name) decltype(&::name) name = nullptr;
  decltype(&::DllPrefix) DllPrefix = nullptr;
  BRISOMATLITE_SDK_PREFIXED(BRISOMATLITE_SDK_PREFIXED_SLOT)
  BRISOMATLITE_SDK_PLAIN(BRISOMATLITE_SDK_PLAIN_SLOT)
#undef BRISOMATLITE_SDK_PREFIXED_SLOT
#undef BRISOMATLITE_SDK_PLAIN_SLOT
};
