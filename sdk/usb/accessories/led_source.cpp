#include "usb/accessories/led_source.h"

#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/transport/request.h"

namespace bcam {

HRESULT CLEDLIGHTSOURCE::HookOpenDevice() {
  const int64_t begin = port::NowMs();
  uint16_t chipId = 0;
  for (;;) {
    port::SleepMs(kChipIdPollMs);
    uint8_t answer[4] = {};
    const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_READ_FPGA, 0, 0xffff}, answer, 4, nullptr, true);
    if (hr >= 0) {
      if (C2630() || answer[2] == 8) {
        chipId = uint16_t(answer[0] * 256 + answer[1]);
        if (chipId == kChipId) break;
      } else {
        BCAM_LOG_ERROR("bReadFPGA", "err, 0x%02hhx", answer[0]);
      }
    }
    if (port::NowMs() - begin >= kChipIdTimeoutMs) {
      BCAM_LOG_ERROR("OpenUSB", "chipid timeout, chipid = 0x%04hx, id = 0x%04hx", chipId, kChipId);
      return BRISOMATCAM_E_GEN_FAILURE;
    }
    BCAM_LOG_DEBUG("OpenUSB", "chipid mismatch, chipid = 0x%04hx, id = 0x%04hx", chipId, kChipId);
  }
  return bReadFPGA(0xfeff, &chipVersion);
}

HRESULT CLEDLIGHTSOURCE::GetChipVersion(uint16_t* version) {
  if (version == nullptr) return BRISOMATCAM_E_POINTER;
  *version = chipVersion;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
