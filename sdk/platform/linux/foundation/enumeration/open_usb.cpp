// Opening a libusb camera by its "kj-" bus id.
#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "foundation/enumeration/open_usb.h"
#include "platform/linux/usb/device/id.h"

namespace bcam {

HVaskcam OpenUsb(const IdText& camId, const IdText& options) {
  UsbId id;
  if (!ParseUsbId(camId.c_str(), id)) {
    BCAM_LOG_ERROR("OpenUsb", "failed to parse id, %s", camId.c_str());
    return nullptr;
  }
  const size_t rows = NamedRowCount();
  // The first row that has a model class and matches both ids decides: its result is returned even
  // when null, and later rows are not tried.
  for (size_t r = 0; r < rows; ++r) {
    const ModelRow& row = ModelRowAt(r);
    if (row.model_class != nullptr && UsbModelMatch(id.vendorId, id.productId, row))
      return OpenUsbRow(&row.model, camId, options);
  }
  // Unlike a parse failure, an unmatched device leaves no log line.
  return nullptr;
}

}  // namespace bcam
