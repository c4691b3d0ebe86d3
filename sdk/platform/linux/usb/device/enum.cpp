/*
 * Turns the libusb device list into camera records by comparing each readable device descriptor
 * with the rows of the model table. The context and the list live only for this call. A record
 * keeps copied text but a pointer to its model, so the table rows must stay in place as long as
 * records are in use.
 */
#include "platform/linux/usb/device/enum.h"

#include <libusb.h>

#include <cstring>
#include <string>

#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "platform/linux/usb/device/id.h"

namespace bcam {

namespace {

void CopyText(char (&to)[64], const char* from) {
  std::memset(to, 0, sizeof to);
  // At most 63 bytes are copied, so the last zero from memset remains as terminator.
  if (from) std::strncpy(to, from, sizeof to - 1);
}

}  // namespace

void EnumUsb(std::vector<VaskcamDeviceV2>& records) {
  libusb_context* ctx = nullptr;
  if (libusb_init(&ctx) != 0) {
    BCAM_LOG_ERROR("EnumUsb", "libusb_init failed");
    return;
  }
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(ctx, &list);
  BCAM_LOG_DEBUG("EnumUsb", "libusb_get_device_list = %d", int(count));
  if (count > 0) {
    RegisterModels();
    const size_t rows = NamedRowCount();
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device_descriptor desc{};
      if (libusb_get_device_descriptor(list[i], &desc) != 0) continue;
      for (size_t r = 0; r < rows; ++r) {
        const ModelRow& row = ModelRowAt(r);
        if (!UsbModelMatch(desc.idVendor, desc.idProduct, row)) continue;
        VaskcamDeviceV2 record{};
        CopyText(record.displayname, row.model.name);
        CopyText(record.id, FormatUsbId(libusb_get_bus_number(list[i]), libusb_get_port_number(list[i]),
                                        libusb_get_device_address(list[i]), desc.idVendor, desc.idProduct)
                                .c_str());
        record.model = &row.model;
        records.push_back(record);
      }
    }
  }
  // The 1 also drops the list's reference on each device; this has to happen before the context
  // goes.
  if (list) libusb_free_device_list(list, 1);
  libusb_exit(ctx);
}

}  // namespace bcam
