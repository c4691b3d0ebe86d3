// Per-camera exports of the correction family: the plain forwarders of the table
// and the rows with their own checks.
#include "capi/exports_table.h"

extern "C" {

BCAM_EXPORTS_CORRECTION(BCAM_DEFINE_LOGGED, BCAM_DEFINE_QUIET)

}  // extern "C"
