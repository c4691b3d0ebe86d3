// Identity exports: version and naming of the library.
#include "brisomatcam.h"

extern "C" {

BRISOMATCAM_API const BrisomatcamChar* BRISOMATCAM_CALL Brisomatcam_Version(void) {
#if defined(_WIN32)
  return L"59.30149.20251130";
#else
  return "59.30149.20251130";
#endif
}

}  // extern "C"
