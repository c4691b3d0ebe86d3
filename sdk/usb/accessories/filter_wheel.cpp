#include "usb/accessories/filter_wheel.h"

#include <cstring>

#include "foundation/store/eeprom_cfg_blob.h"
#include "foundation/log/log.h"
#include "usb/transport/request.h"

namespace bcam {
namespace {

enum : uint16_t {
  kWheelCmdReset = 1,
  kWheelCmdMove = 2,
  kWheelCmdDirection = 3,
  kWheelCmdSlots = 4,
  kWheelCmdOpen = 6
};

}  // namespace

HRESULT CFILTERWHEEL::HookOpenDevice() {
  RawEeprom eeprom(*this);
  const EepromCfg cfg = LoadEEPROMCfg(eeprom);
  if (cfg.bytes.size() >= 4 && cfg.version >= 1) {
    int32_t n = 0;
    std::memcpy(&n, cfg.bytes.data(), 4);
    if (n == 5 || n == 7 || n == 8) {
      cfgLoaded = true;
      SetSlot(n, false);
    }
  }
  const HRESULT hr = Command(kWheelCmdOpen, 0x0105);
  if (hr < 0) {
    BCAM_LOG_ERROR("OpenDevice", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  return ResetFilter();
}

HRESULT CFILTERWHEEL::SetPosition(int32_t v) {
  if (v == -1) return ResetFilter();
  const uint8_t slot = uint8_t(v & 0xff), dir = uint8_t((v >> 8) & 1);
  BCAM_LOG_DEBUG("SetPosition", "slot = %hhu, dir = %hhu", slot, dir);
  if (slot >= slotCount_) {
    BCAM_LOG_ERROR("SetPosition", "slot %hhu of %d", slot, slotCount_);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (slot == currentSlot_) return BRISOMATCAM_S_FALSE;
  HRESULT hr = Command(kWheelCmdDirection, dir);
  if (hr >= 0) hr = Command(kWheelCmdMove, slot);
  if (hr < 0) {
    BCAM_LOG_ERROR("SetPosition", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  currentSlot_ = slot;
  return BRISOMATCAM_S_OK;
}

int32_t CFILTERWHEEL::get_Position() {
  uint8_t answer[4] = {};
  const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_READ_FPGA, 0, 1}, answer, 4, nullptr, true);
  if (hr < 0) {
    BCAM_LOG_ERROR("get_Position", "hr = 0x%08x", unsigned(hr));
    return hr;
  }
  if (!C2630() && answer[2] != 8) {
    BCAM_LOG_ERROR("bReadFPGA", "err, 0x%02hhx", answer[0]);
    return BRISOMATCAM_E_FAIL;
  }
  if (answer[0] == 0xff && answer[1] == 0xff) return -1;
  return answer[0] == currentSlot_ ? int32_t(answer[0]) : -1;
}

// The count is taken as given (the next open keeps only 5, 7 or 8).
HRESULT CFILTERWHEEL::SetSlot(int32_t n, bool save) {
  BCAM_LOG_DEBUG("SetSlot", "%d", n);
  slotCount_ = n;
  currentSlot_ = 0;
  if (save) {
    RawEeprom eeprom(*this);
    SaveEEPROMCfg(eeprom, kBlobVersion, &slotCount_, 4, kBlobMax);
  }
  return Command(kWheelCmdSlots, uint16_t(n));
}

HRESULT CFILTERWHEEL::ResetFilter() {
  BCAM_LOG_DEBUG("ResetFilter", "%s", "");
  currentSlot_ = 0;
  Command(kWheelCmdReset, 1);
  return Command(kWheelCmdReset, 1);
}

}  // namespace bcam
