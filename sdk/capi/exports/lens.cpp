// The lens table's export: a lens's display name by the id it reports.
#include "brisomatcam.h"
#include "camera/lens/lens_table.h"

BRISOMATCAM_API const char* BRISOMATCAM_CALL DllLensName(unsigned short code) {
  const bcam::LensEntry* e = bcam::FindLens(code);
  return e != nullptr ? e->name : nullptr;
}
