// The small feature operations every USB camera answers with one or a few
// command words or vendor requests: reload, sequencer, heartbeat, hardware
// events, test pattern, HDR, raw command and register access, readout mode,
// dynamic defect correction, the device's own auto exposure and light
// frequency, and the hardware ISP set-up and bilateral-filter tables the
// model classes use.
#include <cmath>

#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "usb/device/cusb.h"
#include "usb/transport/request.h"

namespace bcam {

namespace {

enum : uint8_t {
  USBREQ_HEARTBEAT_SET = 0x92,
  USBREQ_HEARTBEAT_GET = 0x93,
  USBREQ_HW_EVENT_SET = 0x94,
  USBREQ_HW_EVENT_GET = 0x95,
};

// A command word given whole (code in the high byte).
HRESULT Cmd(CUsb& d, uint16_t word, uint16_t value) { return d.WriteCmd(uint8_t(word >> 8), uint8_t(word), value); }

// Range and spatial sigmas of the bilateral filter by level (1..255), in
// steps of ten levels; 91 and above take the last row.
struct BilateralSigma {
  uint8_t upTo;
  double range;
  double spatial;
};
constexpr BilateralSigma kBilateralSigmas[] = {
    {10, 1, 1}, {20, 2, 1}, {30, 4, 1}, {40, 4, 2}, {50, 6, 2}, {60, 8, 2}, {70, 10, 3}, {80, 20, 4}, {90, 35, 8},
};

}  // namespace

HRESULT CUsb::bReload() {  // slot 57
  if (triggerMode == 0) return Cmd(*this, 0xb400, 0);
  const uint16_t pairs[] = {0xb400, 0, 0xb400, 1};
  return WriteCmdList(pairs, 4);
}

HRESULT CUsb::bGetSequencerMode(uint8_t* on) {  // slot 67
  uint16_t v = 0;
  const HRESULT hr = ReadReg(0xea50, &v);
  if (hr < 0) return hr;
  if (on) *on = uint8_t(v & 1);
  return hr;
}

HRESULT CUsb::bSetSequencerNumber(uint8_t n) { return Cmd(*this, 0xec51, uint16_t(n - 1)); }  // slot 69

HRESULT CUsb::bGetHeartbeat(uint32_t* ms) {  // slot 72
  uint8_t a[2] = {};
  const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_HEARTBEAT_GET, 0, 0}, a, 2, nullptr, true);
  if (hr < 0) return hr;
  if (ms) *ms = uint32_t(a[0]) * 256 + a[1];
  return hr;
}

HRESULT CUsb::bSetHeartbeat(uint32_t ms) {  // slot 73: neither word is scrambled
  return VenReq(UsbRequest{USB_OUT, USBREQ_HEARTBEAT_SET, uint16_t(ms), 0}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::bGetHwEvent(uint16_t type) {  // slot 74
  uint8_t a = 0;
  const UsbRequest req{USB_IN, USBREQ_HW_EVENT_GET, 0, uint16_t(type ^ SessionKey())};
  const HRESULT hr = VenReq(req, &a, 1, nullptr, true);
  if (hr < 0) return hr;
  return a != 0 ? 1 : 0;
}

HRESULT CUsb::bSetHwEvent(uint16_t type, uint8_t on, uint32_t) {  // slot 75
  const uint16_t key = SessionKey();
  const UsbRequest req{USB_OUT, USBREQ_HW_EVENT_SET, uint16_t(on ^ key), uint16_t(type ^ key)};
  return VenReq(req, nullptr, 0, nullptr, true);
}

HRESULT CUsb::bSetTestPattern(uint8_t pattern) { return Cmd(*this, 0x1c00, pattern); }  // slot 76

HRESULT CUsb::bSetHdr(uint16_t k, uint16_t b) {  // slot 98
  const uint16_t pairs[] = {0x1f0c, uint16_t(uint32_t(k * 1.28)), 0x1f0d, b};
  return bWriteRegBulk(sizeof pairs, pairs);
}

HRESULT CUsb::bSetHdrThreshold(uint16_t threshold) { return Cmd(*this, 0x1f0e, threshold); }  // slot 99

HRESULT CUsb::bRawCommand(uint16_t command, uint16_t value) { return Cmd(*this, command, value); }  // slot 117

HRESULT CUsb::bRawRead(uint16_t reg, uint16_t* value) { return ReadReg(reg, value); }  // slot 118

HRESULT CUsb::bSetReadoutMode(uint8_t mode) { return Cmd(*this, 0x2f03, mode); }  // slot 120

HRESULT CUsb::bSetDynamicDefect(uint16_t t1, uint16_t t2) {  // slot 156
  if (t1 == 0 && t2 == 0) return Cmd(*this, 0x6100, 0);
  Cmd(*this, 0x6100, 1);
  Cmd(*this, 0x6300, uint16_t(t1 != 0 ? 10000 / t1 : 0));
  return Cmd(*this, 0x6500, t2);
}

// ---- The device's own auto exposure (slots 157 to 167) ----
HRESULT CUsb::bSetAEMode(uint8_t mode) { return Cmd(*this, 0x5b01, mode); }
HRESULT CUsb::bSetAETarget(uint16_t target) { return Cmd(*this, 0x5b03, target); }
HRESULT CUsb::bSetAEPolicy(uint8_t policy) { return Cmd(*this, 0x5b02, policy); }
HRESULT CUsb::bSetAETime(uint32_t minimum, uint32_t maximum) {
  Cmd(*this, 0x5b09, uint16_t(minimum >> 16));
  Cmd(*this, 0x5b08, uint16_t(minimum));
  Cmd(*this, 0x5b0b, uint16_t(maximum));
  return Cmd(*this, 0x5b0c, uint16_t(maximum >> 16));
}
HRESULT CUsb::bSetAEGain(uint16_t minimum, uint16_t maximum) {
  Cmd(*this, 0x5b0e, minimum);
  return Cmd(*this, 0x5b10, maximum);
}
HRESULT CUsb::bSetAEThreshold(uint16_t threshold) { return Cmd(*this, 0x5b14, uint8_t(threshold)); }
HRESULT CUsb::bSetAEPeak(uint16_t peak) { return Cmd(*this, 0x5b05, uint8_t(peak)); }
HRESULT CUsb::bSetAEDamp(uint8_t time, uint8_t gain) {
  Cmd(*this, 0x5b16, time);
  return Cmd(*this, 0x5b17, gain);
}
HRESULT CUsb::bSetAEOverThreshold(uint16_t threshold) { return Cmd(*this, 0x5b04, threshold); }
HRESULT CUsb::bSetAEOverPolicy(uint8_t policy) { return Cmd(*this, 0x5b15, policy); }
HRESULT CUsb::bSetHz(uint8_t frequency) {
  Cmd(*this, 0x5b06, frequency == 1 ? 1 : 0);
  return Cmd(*this, 0x5b07, frequency == 0 ? 1 : 0);
}

// ---- Model-class operations ----
HRESULT CUsb::bIspInit(uint16_t bayer, uint16_t demosaic, bool stopAtFailure) {
  // The store's ISP setting: 1 on, -1 off, 0 on unless the configuration's
  // flag pair says otherwise (this store keeps no such pair: on).
  const int32_t setting = cfg_ != nullptr ? cfg_->ispenable : 0;
  HRESULT hr = CUsb::bIspEn(setting != -1 ? 1 : 0);
  if (hr < 0 && stopAtFailure) return hr;
  hr = IspEnGamma();
  if (hr < 0 && stopAtFailure) return hr;
  hr = IspSetBayer(bayer);
  if (hr < 0 && stopAtFailure) return hr;
  hr = IspSetDebayer(demosaic);
  return stopAtFailure ? hr : BRISOMATCAM_S_OK;
}

HRESULT CUsb::CalcBilateralTable(uint32_t level, uint16_t* range, uint16_t* spatial) {
  const uint8_t l = uint8_t(level);
  if (l == 0) {
    range[0] = 15;
    spatial[0] = 15;
    return 8;
  }
  double r = 40, s = 14;
  for (const BilateralSigma& row : kBilateralSigmas) {
    if (l <= row.upTo) {
      r = row.range;
      s = row.spatial;
      break;
    }
  }
  for (int i = 0; i < 64; ++i) range[i] = uint16_t(15.0 * std::exp(-double(i * i) / (2 * r * r)));
  for (int j = 0; j < 5; ++j)
    for (int k = 0; k < 5; ++k) spatial[5 * j + k] = uint16_t(15.0 * std::exp(-double(j * j + k * k) / (2 * s * s)));
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
