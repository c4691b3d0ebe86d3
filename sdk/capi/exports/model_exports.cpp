// Model queries of the C interface that need only the model table.
#include "brisomatcam.h"
#include "foundation/models/table.h"

extern "C" {

BRISOMATCAM_API const VaskcamModelV2* BRISOMATCAM_CALL Brisomatcam_get_Model(unsigned short idVendor,
                                                                             unsigned short idProduct) {
  return bcam::FindModelByProductId(idVendor, idProduct);
}

BRISOMATCAM_API const VaskcamModelV2** BRISOMATCAM_CALL Brisomatcam_all_Model(void) { return bcam::ModelList(); }

}  // extern "C"
