/*
 * Translates libusb numbers for the rest of the SDK: error codes through a searched table,
 * transfer states through an array indexed by the state itself.
 */
#include "platform/linux/usb/transport/libusb_errors.h"

#include <libusb.h>

#include <cstddef>

namespace bcam {

namespace {

struct ErrorRow {
  int error;
  HRESULT hr;
};

constexpr ErrorRow kErrors[] = {
    {LIBUSB_ERROR_IO, BRISOMATCAM_E_GEN_FAILURE},
    {LIBUSB_ERROR_INVALID_PARAM, BRISOMATCAM_E_INVALIDARG},
    {LIBUSB_ERROR_ACCESS, BRISOMATCAM_E_ACCESSDENIED},
    {LIBUSB_ERROR_NO_DEVICE, BRISOMATCAM_E_GEN_FAILURE},
    {LIBUSB_ERROR_NOT_FOUND, BRISOMATCAM_E_GEN_FAILURE},
    {LIBUSB_ERROR_BUSY, BRISOMATCAM_E_BUSY},
    {LIBUSB_ERROR_TIMEOUT, BRISOMATCAM_E_GEN_FAILURE},
    {LIBUSB_ERROR_OVERFLOW, BRISOMATCAM_E_FAIL},
    {LIBUSB_ERROR_PIPE, BRISOMATCAM_E_FAIL},
    {LIBUSB_ERROR_INTERRUPTED, BRISOMATCAM_E_FAIL},
    {LIBUSB_ERROR_NO_MEM, BRISOMATCAM_E_OUTOFMEMORY},
    {LIBUSB_ERROR_NOT_SUPPORTED, BRISOMATCAM_E_NOTIMPL},
};

// Indexed by libusb_transfer_status, so the order is fixed: 0 is completed, 4 is stall, 6 is
// overflow.
constexpr const char* kStatusNames[] = {"complete", "error", "timeout", "cancel", "stall", "nodevice", "overflow"};

}  // namespace

HRESULT LibusbErrorToHresult(int error) {
  if (error >= 0) return BRISOMATCAM_S_OK;
  for (const ErrorRow& row : kErrors)
    if (row.error == error) return row.hr;
  // Codes without a row, such as LIBUSB_ERROR_OTHER, end here as a general failure.
  return BRISOMATCAM_E_FAIL;
}

const char* LibusbTransferStatusName(int status) {
  if (status < 0 || size_t(status) >= sizeof kStatusNames / sizeof kStatusNames[0]) return "unknown";
  return kStatusNames[status];
}

}  // namespace bcam
