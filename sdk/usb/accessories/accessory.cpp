#include "usb/accessories/accessory.h"

#include "usb/transport/request.h"

namespace bcam {

CUsbAccessory::CUsbAccessory(uint8_t endpoint, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path)
    : CUsb(nullptr, endpoint, model, cfg, path, 4, false) {}

HRESULT CUsbAccessory::Command(uint16_t command, uint16_t data) {
  const uint16_t key = SessionKey();
  return VenWrite(USBREQ_ACCESSORY_COMMAND, uint16_t(command ^ key), uint16_t(data ^ key));
}

}  // namespace bcam
