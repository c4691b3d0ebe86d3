// The camera's own image processor beyond its switches: the statistics
// rectangles, the tone table, the Bayer pattern and demosaic method; the
// UART and the ST4 guide port.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cusb.h"
#include "usb/device/rgb_format_name.h"
#include "usb/transport/request.h"

namespace bcam {

namespace {

constexpr uint16_t kGammaIndex = 0x2200;
constexpr uint32_t kGammaBlock = 1024;  // entries of one tone-table request
constexpr uint8_t kGammaMaxDepth = 16;
constexpr uint8_t kAuxBulkVersion = 50;  // above: rectangles as one bulk register write
constexpr uint32_t kSt4Unit = 30;        // ms of one step of the pulse length

// The four (register, value) pairs of a statistics rectangle whose first
// register is `base` (the others follow in steps of 0x200): left / 4, top,
// width / 4, height.
struct AuxRectPairs {
  uint16_t words[8];
};
AuxRectPairs RectPairs(uint16_t base, uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  return {{base, uint16_t(left >> 2), uint16_t(base + 0x200), top, uint16_t(base + 0x400), uint16_t(width >> 2),
           uint16_t(base + 0x600), height}};
}

}  // namespace

const char* CUsb::RgbFormatName(uint32_t format) { return bcam::RgbFormatName(format); }

HRESULT CUsb::IspEnGamma() {
  BCAM_LOG_DEBUG("IspEnGamma", "%s", "true");
  return WriteCmd(0xFA, 0x00, 1);
}

HRESULT CUsb::IspSetBayer(uint16_t pattern) {
  BCAM_LOG_DEBUG("IspSetBayer", "%d", int(pattern));
  return WriteCmd(0xF4, 0x00, pattern);
}

HRESULT CUsb::IspSetDebayer(uint16_t method) {
  BCAM_LOG_DEBUG("IspSetDebayer", "%d", int(method));
  return WriteCmd(0xF6, 0x00, method);
}

HRESULT CUsb::bIspSetAWBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  BCAM_LOG_ERROR("bIspSetAWBRect", "%hu, %hu, %hu, %hu", left, width, top, height);
  const AuxRectPairs p = RectPairs(0x3200, left, width, top, height);
  if (deviceVersion > kAuxBulkVersion) return bWriteRegBulk(sizeof p.words, p.words);
  return WriteCmdList(p.words, 8);
}

HRESULT CUsb::bIspSetAERect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  BCAM_LOG_DEBUG("bIspSetAERect", "%hu, %hu, %hu, %hu", left, width, top, height);
  const AuxRectPairs p = RectPairs(0x7200, left, width, top, height);
  if (deviceVersion > kAuxBulkVersion) return bWriteRegBulk(sizeof p.words, p.words);
  return WriteCmdList(p.words, 8);
}

HRESULT CUsb::bIspSetGamma(const void* table, uint8_t depth) {
  if (table == nullptr) {
    BCAM_LOG_ERROR("bIspSetGamma", "null");
    return BRISOMATCAM_E_POINTER;
  }
  if (depth == 0 || depth > kGammaMaxDepth) {
    BCAM_LOG_ERROR("bIspSetGamma", "out of range, %u, [1, %u]", unsigned(depth), unsigned(kGammaMaxDepth));
    return BRISOMATCAM_E_INVALIDARG;
  }
  const uint32_t n = 1u << depth;
  BCAM_LOG_DEBUG("bIspSetGamma", "bitdepth = %u, n = %u", unsigned(depth), n);
  // Every request carries a whole block: a shorter table (bytes up to depth
  // 8, 512 entries at depth 9) goes out widened into a zeroed block.
  std::vector<uint16_t> padded;
  const uint16_t* entries = static_cast<const uint16_t*>(table);
  if (n < kGammaBlock) {
    padded.assign(kGammaBlock, 0);
    if (depth <= 8) {
      const uint8_t* bytes = static_cast<const uint8_t*>(table);
      std::copy(bytes, bytes + n, padded.begin());
    } else {
      std::copy(entries, entries + n, padded.begin());
    }
    entries = padded.data();
  }
  for (uint32_t o = 0; o == 0 || o < n; o += kGammaBlock) {
    const uint16_t index = uint16_t(kGammaIndex + (depth == 16 ? o / kGammaBlock : o / 2));
    const HRESULT hr = VenReq(UsbRequest{USB_OUT, USBREQ_GAMMA, 0, index}, const_cast<uint16_t*>(entries + o),
                              kGammaBlock * 2, nullptr, true);
    if (hr < 0) return hr;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT CUsb::bWriteUart(const void* data, uint16_t length) {
  if (data == nullptr && length != 0) return BRISOMATCAM_E_POINTER;
  uint32_t sent = 0;
  const HRESULT hr = VenReq(UsbRequest{USB_OUT, USBREQ_UART_WRITE, 0, 0}, const_cast<void*>(data), length, &sent, true);
  return hr < 0 ? hr : HRESULT(sent);
}

HRESULT CUsb::bReadUart(void* buffer, uint16_t length) {
  if (buffer == nullptr && length != 0) return BRISOMATCAM_E_POINTER;
  uint32_t received = 0;
  const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_UART_READ, 0, 0}, buffer, length, &received, true);
  return hr < 0 ? hr : HRESULT(received);
}

HRESULT CUsb::bST4Guide(uint8_t direction, uint32_t ms) {
  if (direction > 3) {
    BCAM_LOG_ERROR("bST4Guide", "out of range, %u, [0, 3]", unsigned(direction));
    return BRISOMATCAM_E_INVALIDARG;
  }
  const uint32_t steps = std::min<uint32_t>(ms / kSt4Unit, 0xFFFF);
  return VenReq(UsbRequest{USB_OUT, uint8_t(USBREQ_ST4_GUIDE + direction), uint16_t(steps), uint16_t(ms % kSt4Unit)},
                nullptr, 0, nullptr, true);
}

HRESULT CUsb::bST4GuideState() {
  uint8_t state = 0;
  const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_ST4_STATE, 0, 0}, &state, 1, nullptr, true);
  return hr >= 0 && state != 0 ? 1 : 0;
}

}  // namespace bcam
