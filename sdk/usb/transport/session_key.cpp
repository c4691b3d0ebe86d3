#include "usb/transport/session_key.h"

#include "usb/transport/protocol_constants.h"

namespace bcam {

uint16_t UsbSessionKey(uint16_t session) {
  uint16_t k = uint16_t(session ^ usbproto::kSessionMask1);
  k = uint16_t((k << 4) | (k >> 12));
  k = uint16_t(k ^ usbproto::kSessionMask2);
  return uint16_t((k << 8) | (k >> 8));
}

}  // namespace bcam
