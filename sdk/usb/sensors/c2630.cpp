#include "usb/sensors/c2630.h"

#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/transport/request.h"

namespace bcam {

C2630::C2630(uint8_t* resolutionIndex, const VaskcamModelV2* model, Implcfg* cfg, const BrisomatcamChar* path,
             uint32_t bufferCount)
    : CCmos(resolutionIndex, kEndpoint, model, cfg, path, bufferCount, true) {}

C2630::~C2630() = default;

void C2630::AwaitBulkStop() {
  for (int i = 0; i < kBulkStopPolls && bIsBulkStop() != 1; ++i) {
  }
}

HRESULT C2630::bLegacyInit(uint8_t mode) {
  if (mode < 2) return BRISOMATCAM_S_FALSE;
  BCAM_LOG_DEBUG("bLegacyInit", "%hhu", mode);
  const HRESULT hr = VenReq(UsbRequest{USB_OUT, USBREQ_LEGACY_INIT, mode, 15}, nullptr, 0, nullptr, true);
  if (hr < 0) return hr;
  if (OldRevision()) {
    static constexpr int kSettleMs[5] = {0, 0, 20, 10, 150};
    if (mode < 5) port::SleepMs(kSettleMs[mode]);
  } else if (mode == 4) {
    AwaitBulkStop();
  }
  return BRISOMATCAM_S_OK;
}

HRESULT C2630::bLegacyFini() {
  if (LogDebugOn()) LogPrintf("%s", "bLegacyFini");
  (void)VenReq(UsbRequest{USB_OUT, USBREQ_LEGACY_FINI, 0, 0}, nullptr, 0, nullptr, true);
  if (OldRevision())
    port::SleepMs(150);
  else
    AwaitBulkStop();
  return BRISOMATCAM_S_OK;
}

uint8_t C2630::bIsBulkStop() {
  BCAM_LOG_DEBUG("bIsBulkStop", "<--");
  port::SleepMs(10);
  uint8_t status = 0;
  if (VenReq(UsbRequest{USB_IN, USBREQ_BULK_STOP, 0, 0}, &status, 1, nullptr, true) < 0) return 0;
  BCAM_LOG_DEBUG("bIsBulkStop", "-->, %hhu", status);
  return status;
}

HRESULT C2630::Set2630Format(uint16_t a, uint16_t b) {
  BCAM_LOG_DEBUG("Set2630Format", "%hu, %hu", a, b);
  const HRESULT hr = VenReq(UsbRequest{USB_OUT, USBREQ_SET_2630_FORMAT, a, b}, nullptr, 0, nullptr, true);
  if (hr < 0) return hr;
  if (OldRevision()) port::SleepMs(20);
  return BRISOMATCAM_S_OK;
}

HRESULT C2630::WriteBridgeReg(uint16_t reg, uint16_t value) {
  return VenReq(UsbRequest{USB_OUT, kBridgeRegRequest, value, reg}, nullptr, 0, nullptr, true);
}

}  // namespace bcam
