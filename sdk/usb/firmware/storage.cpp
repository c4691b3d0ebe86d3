// Device storage of CUsb: the configuration EEPROM (or its window in the
// data area), the data area and the defect record.
#include <algorithm>

#include "foundation/log/log.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {
constexpr uint32_t kFlashWindowReserve = 192;
constexpr uint32_t kDefectRecordMax = 0x400000;
}  // namespace

// Moves `length` bytes in chunks of 4096 bytes starting at `address`: EEPROM
// addresses are 16 bits in the value field; data-area addresses are split
// over index (high half) and value (low half). Answers the bytes moved.
HRESULT CUsb::TransferChunks(uint8_t direction, uint8_t request, bool dataArea, uint32_t address, void* buffer,
                             uint32_t length) {
  // The EEPROM address travels in the 16-bit value, a data-area address in
  // 32 bits: a range that does not fit would wrap onto other bytes.
  if (uint64_t(address) + length > (dataArea ? uint64_t(1) << 32 : uint64_t(1) << 16)) return BRISOMATCAM_E_INVALIDARG;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  for (uint32_t done = 0; done < length;) {
    const uint32_t n = std::min(kUsbChunk, length - done);
    const uint32_t at = address + done;
    const UsbRequest req = dataArea ? UsbRequest{direction, request, uint16_t(at & 0xFFFF), uint16_t(at >> 16)}
                                    : UsbRequest{direction, request, uint16_t(at), 0};
    uint32_t moved = 0;
    const HRESULT hr = VenReq(req, p + done, n, &moved, false);
    if (hr < 0) return hr;
    total += moved;
    done += n;
  }
  return HRESULT(total);
}

HRESULT CUsb::bDPRead(void* buffer, uint32_t length, uint32_t address) {
  const HRESULT hr = TransferChunks(USB_IN, USBREQ_DATA_READ, true, address, buffer, length);
  if (hr >= 0 && LogDebugOn()) LogPrintf("%s: ok, %u", "bDPRead", unsigned(hr));
  return hr;
}

HRESULT CUsb::bDPWrite(const void* data, uint32_t length, uint32_t address) {
  const HRESULT hr = TransferChunks(USB_OUT, USBREQ_DATA_WRITE, true, address, const_cast<void*>(data), length);
  if (hr >= 0 && LogDebugOn()) LogPrintf("%s: ok, %u", "bDPWrite", unsigned(hr));
  return hr;
}

HRESULT CUsb::bRdEEPROM(uint32_t address, void* buffer, uint32_t length) {
  if (flashCfgSize) {
    if (uint64_t(flashCfgSize) < uint64_t(length) + address + kFlashWindowReserve) return BRISOMATCAM_E_INVALIDARG;
    return bDPRead(buffer, length, address + uint32_t(flashCfgOffset));
  }
  const HRESULT hr = TransferChunks(USB_IN, EepromReadRequest(), false, address, buffer, length);
  if (hr >= 0 && LogDebugOn()) LogPrintf("%s: ok, %u", "bRdEEPROM", unsigned(hr));
  return hr;
}

HRESULT CUsb::bWrEEPROM(uint32_t address, const void* data, uint32_t length) {
  if (flashCfgSize) {
    if (uint64_t(flashCfgSize) < uint64_t(length) + address + kFlashWindowReserve) return BRISOMATCAM_E_INVALIDARG;
    return bDPWrite(data, length, address + uint32_t(flashCfgOffset));
  }
  const HRESULT hr = TransferChunks(USB_OUT, EepromWriteRequest(), false, address, const_cast<void*>(data), length);
  if (hr >= 0 && LogDebugOn()) LogPrintf("%s: ok, %u", "bWrEEPROM", unsigned(hr));
  return hr;
}

HRESULT CUsb::bGetEEPROMSize() {
  uint8_t a[2] = {};
  const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_EEPROM_SIZE, 0, 0}, a, 2, nullptr, false);
  if (hr < 0) return hr;
  return HRESULT(a[0] * 256 + a[1]);
}

HRESULT CUsb::bReadDefectBuf(uint32_t length, void* buffer) {
  BCAM_LOG_DEBUG("bReadDefect", "%u", length);
  return bDPRead(buffer, length, 0);
}

HRESULT CUsb::bWriteDefect(uint32_t length, const void* data) {
  BCAM_LOG_DEBUG("bWriteDefect", "%u", length);
  return bDPWrite(data, length, 0);
}

HRESULT CUsb::bReadDefect(std::vector<uint8_t>& table) {
  uint8_t head[4] = {};
  if (bDPRead(head, 4, 0) < 4) return 0;
  const uint32_t d = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
  BCAM_LOG_DEBUG("bReadDefect", "%u", d);
  if (d == 0 || d > kDefectRecordMax) return 0;
  const uint32_t n = std::min(d + (flashCfgSize ? 32u : 48u), kDefectRecordMax);
  BCAM_LOG_DEBUG("bReadDefect", "%u", n);
  table.resize(n);
  const HRESULT hr = bDPRead(table.data(), n, 0);
  if (hr < 0) return hr;
  return uint32_t(hr) < n ? 0 : HRESULT(n);
}

}  // namespace bcam
