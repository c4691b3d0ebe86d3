// Identity exports: version and naming of the library.
#include "brisomatcam.h"
#include "capi/open/export_frame.h"

#if defined(_WIN32)
#define BCAM_WIDE(text) L##text
#else
#define BCAM_WIDE(text) text
#endif

extern "C" {

BRISOMATCAM_API const BrisomatcamChar* BRISOMATCAM_CALL Brisomatcam_Version(void) {
  return BCAM_WIDE("59.30149.20251130");
}

BRISOMATCAM_API const char* BRISOMATCAM_CALL DllVersion(void) { return "59.30149.20251130"; }

// Hosts that load the library by name bind "<prefix>_<function>".
BRISOMATCAM_API const char* BRISOMATCAM_CALL DllPrefix(void) { return "Brisomatcam"; }

BRISOMATCAM_API const BrisomatcamChar* BRISOMATCAM_CALL DllCompany(void) { return BCAM_WIDE("Brisomat"); }

BRISOMATCAM_API const BrisomatcamChar* BRISOMATCAM_CALL DllCamName(void) { return BCAM_WIDE("BrisomatCam"); }
BCAM_DEFINE_ALIAS(const BrisomatcamChar*, DllMmgrName, DllCamName, (void))

}  // extern "C"
