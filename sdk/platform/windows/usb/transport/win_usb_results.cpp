/*
 * Translates Windows errors and raw descriptor bytes into the values the shared USB code works
 * with. Both transports build their results here, so equal errors give equal outcomes.
 */
#include "platform/windows/usb/transport/win_usb_results.h"

#include "platform/windows/usb/transport/win_io.h"

namespace bcam {

UsbIoStatus UsbStatusOfWin32(DWORD error) {
  switch (error) {
    case 0:
      return UsbIoStatus::Ok;
    case ERROR_SEM_TIMEOUT:  // 121
      return UsbIoStatus::Timeout;
    case ERROR_GEN_FAILURE:  // 31
      return UsbIoStatus::Failure;
    case ERROR_OPERATION_ABORTED:  // 995
      return UsbIoStatus::Aborted;
    case ERROR_DEVICE_NOT_CONNECTED:
      return UsbIoStatus::NoDevice;
    default:
      return UsbIoStatus::Other;
  }
}

UsbIoResult UsbFailureOfWin32(DWORD error, uint32_t transferred) {
  // A failure whose last error reads 0 would come out as Ok, so it is reported as error 31. Error
  // 121, for instance, gives Timeout and 0x80070079.
  if (error == 0) error = ERROR_GEN_FAILURE;
  UsbIoResult r;
  r.status = UsbStatusOfWin32(error);
  r.transferred = transferred;
  r.hr = HresultFromWin32(error);
  r.osError = error;
  return r;
}

UsbIoResult UsbDone(uint32_t transferred) {
  UsbIoResult r;
  r.transferred = transferred;
  return r;
}

UsbIoResult UsbNotOpen() {
  UsbIoResult r;
  r.status = UsbIoStatus::Other;
  r.hr = BRISOMATCAM_E_UNEXPECTED;
  return r;
}

UsbDeviceInfo UsbDeviceInfoOfDescriptor(const uint8_t* d) {
  UsbDeviceInfo info;
  // The ids are little-endian: bytes 0x34, 0x12 give 0x1234. `d` must hold at least 14 bytes.
  info.vendorId = uint16_t(d[8] | d[9] << 8);
  info.productId = uint16_t(d[10] | d[11] << 8);
  info.bcdDevice = uint16_t(d[12] | d[13] << 8);
  return info;
}

}  // namespace bcam
