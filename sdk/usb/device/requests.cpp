// Vendor requests and command words of CUsb.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/device/cusb.h"
#include "usb/transport/host_os.h"
#include "usb/transport/protocol_constants.h"
#include "usb/transport/session_key.h"

namespace bcam {

namespace {
constexpr uint16_t kWaitEntry = 0xFFFF;
}  // namespace

HRESULT CUsb::VenReq(const UsbRequest& req, void* buffer, uint32_t count, uint32_t* transferred, bool countFailure) {
  if (!HandleOpen()) return BRISOMATCAM_E_UNEXPECTED;
  if (count > 0xFFFF) return BRISOMATCAM_E_INVALIDARG;
  const bool detail = LogDetailOn();
  if (detail)
    LogPrintf("%s: %s, req = 0x%02hhx, index = 0x%04hx, value = 0x%04hx, byte = %u", "VenReq",
              req.direction ? "IN" : "OUT", req.request, req.index, req.value, count);
  const UsbSetup setup{uint8_t(req.direction ? 0xC0 : 0x40), req.request, req.value, req.index, uint16_t(count)};
  const UsbIoResult r = transport_->Control(setup, buffer);
  if (transferred) *transferred = r.transferred;
  if (detail) LogPrintf("%s: req = 0x%02hhx, errno = %u", "VenReq", req.request, r.osError);
  if (r.ok()) return BRISOMATCAM_S_OK;
  if (!detail && LogErrorOn()) LogPrintf("%s: errno = %u", "VenReq", r.osError);
  if (r.status == UsbIoStatus::Timeout || r.status == UsbIoStatus::Failure) {
    if (countFailure) controlTimeoutCount.fetch_add(1, std::memory_order_relaxed);
    return BRISOMATCAM_E_GEN_FAILURE;
  }
  return r.hr < 0 ? r.hr : BRISOMATCAM_E_FAIL;
}

HRESULT CUsb::VenWrite(uint8_t request, uint16_t index, uint16_t value) {
  if (IsNewProtocol()) return VenReq(UsbRequest{USB_OUT, request, value, index}, nullptr, 0, nullptr, true);
  uint8_t status = 0;
  return VenReq(UsbRequest{USB_IN, request, value, index}, &status, 1, nullptr, true);
}

uint16_t CUsb::SessionKey() const { return UsbSessionKey(session_); }

HRESULT CUsb::WriteCmd(uint8_t code, uint8_t sub, uint16_t value) {
  const uint16_t key = SessionKey();
  return VenWrite(USBREQ_COMMAND, uint16_t(((code << 8) | sub) ^ key), uint16_t(value ^ key));
}

HRESULT CUsb::StreamReset() {
  if (IsNewProtocol()) return VenReq(UsbRequest{USB_OUT, USBREQ_STREAM_RESET, 0, 0}, nullptr, 0, nullptr, true);
  uint8_t status = 0;
  return VenReq(UsbRequest{USB_IN, USBREQ_STREAM_RESET, 0, 0}, &status, 1, nullptr, true);
}

HRESULT CUsb::ReadReg(uint16_t address, uint16_t* value) {
  const uint16_t key = SessionKey();
  const UsbRequest req{USB_IN, USBREQ_READ_REG, key, uint16_t(address ^ key)};
  uint8_t answer[2] = {};
  HRESULT hr = VenReq(req, answer, 2, nullptr, true);
  if (hr < 0) return hr;
  port::SleepMs(1);
  hr = VenReq(req, answer, 2, nullptr, true);
  if (hr < 0) return hr;
  if (value) *value = uint16_t((answer[0] << 8) | answer[1]);
  return BRISOMATCAM_S_OK;
}

HRESULT CUsb::ReadSensorTemp(int16_t* tenths, const uint16_t (&words)[6]) {
  const uint16_t key = SessionKey();
  for (int i = 0; i < 4; i += 2) {
    const HRESULT hr = VenWrite(USBREQ_COMMAND, uint16_t(words[i] ^ key), uint16_t(words[i + 1] ^ key));
    if (hr < 0) {
      BCAM_LOG_ERROR("ReadSensorTemp", "0x%04hx, hr = 0x%08x", words[i], unsigned(hr));
      return hr;
    }
  }
  uint16_t low = 0, high = 0;
  HRESULT hr = ReadReg(words[4], &low);
  if (hr >= 0) hr = ReadReg(words[5], &high);
  if (hr < 0) {
    BCAM_LOG_ERROR("ReadSensorTemp", "read, hr = 0x%08x", unsigned(hr));
    return hr;
  }
  const uint32_t raw = uint32_t((high & 0xff) << 8) | (low & 0xff);
  if (tenths != nullptr) *tenths = int16_t((246.312 - raw * 0.304) * 10);
  return BRISOMATCAM_S_OK;
}

HRESULT CUsb::bReadFPGA(uint16_t address, uint16_t* value) {
  uint8_t answer[4] = {};
  const HRESULT hr = VenReq(UsbRequest{USB_IN, USBREQ_READ_FPGA, 0, address}, answer, 4, nullptr, true);
  if (hr < 0) return hr;
  if (!c2630_ && answer[2] != 8) {
    BCAM_LOG_ERROR("bReadFPGA", "err, 0x%02hhx", answer[0]);
    return BRISOMATCAM_E_FAIL;
  }
  if (value) *value = uint16_t(answer[0] * 256 + answer[1]);
  return BRISOMATCAM_S_OK;
}

HRESULT CUsb::WriteCmdList(const uint16_t* list, uint32_t count) {
  const uint16_t key = SessionKey();
  for (uint32_t i = 0; i + 1 < count; i += 2) {
    if (list[i] == kWaitEntry) {
      port::SleepMs(list[i + 1]);
      continue;
    }
    const HRESULT hr = VenWrite(USBREQ_COMMAND, uint16_t(list[i] ^ key), uint16_t(list[i + 1] ^ key));
    if (hr < 0) return hr;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT CUsb::WriteSensorRegs8(const uint16_t* list, uint32_t count) {
  for (uint32_t i = 0; i + 1 < count; i += 2) {
    const uint16_t address = list[i];
    if (address == kWaitEntry) {
      port::SleepMs(list[i + 1]);
      continue;
    }
    const HRESULT hr = WriteCmd(USBCMD_SENSOR_REG_LOW, uint8_t(address >> 8),
                                uint16_t(((address & 0xFF) << 8) + (list[i + 1] & 0xFF)));
    if (hr < 0) return hr;
  }
  return BRISOMATCAM_S_OK;
}

HRESULT CUsb::WriteSensorReg16(uint16_t address, uint16_t value) {
  const HRESULT hr = WriteCmd(USBCMD_SENSOR_REG_LOW, uint8_t(address & 0xFF), value);
  if (hr < 0) return hr;
  return WriteCmd(USBCMD_SENSOR_REG_HIGH, uint8_t(address >> 8), value);
}

HRESULT CUsb::WriteSensorRegs16(const uint16_t* list, uint32_t count) {
  for (uint32_t i = 0; i + 1 < count; i += 2) {
    if (list[i] == kWaitEntry) {
      port::SleepMs(list[i + 1]);
      continue;
    }
    const HRESULT hr = WriteSensorReg16(list[i], list[i + 1]);
    if (hr < 0) return hr;
  }
  return BRISOMATCAM_S_OK;
}

namespace {

// Sends `bytes` of `data` with `request` OUT in chunks of `chunk` bytes.
HRESULT SendChunked(CUsb& usb, uint8_t request, const void* data, uint32_t bytes, uint32_t chunk) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (uint32_t done = 0; done < bytes;) {
    const uint32_t n = std::min(chunk, bytes - done);
    const HRESULT hr = usb.VenReq(UsbRequest{USB_OUT, request, 0, 0}, const_cast<uint8_t*>(p + done), n, nullptr, true);
    if (hr < 0) return hr;
    done += n;
  }
  return BRISOMATCAM_S_OK;
}

}  // namespace

HRESULT CUsb::bWriteRegBulk(uint32_t bytes, const uint16_t* pairs) {
  if (LogDetailOn())
    for (uint32_t i = 0; i + 1 < bytes / 2; i += 2)
      LogPrintf("%s: 0x%04x, 0x%04x", "bWriteRegBulk", pairs[i], pairs[i + 1]);
  return SendChunked(*this, USBREQ_REG_BULK, pairs, bytes, kUsbChunk);
}

HRESULT CUsb::bWriteHwBulk(uint32_t bytes, const uint16_t* triples) {
  if (LogDetailOn())
    for (uint32_t i = 0; i + 2 < bytes / 2; i += 3)
      LogPrintf("%s: 0x%04x, 0x%04x, 0x%04x", "bWriteHwBulk", triples[i], triples[i + 1], triples[i + 2]);
  return SendChunked(*this, USBREQ_HW_BULK, triples, bytes, kUsbTripleChunk);
}

HRESULT CUsb::VenReqMem(const void* buffer, uint32_t count, uint32_t address) {
  UsbRequest req{USB_OUT, USBREQ_MEMORY, 0, uint16_t(address & 0xFFFF)};
  if (IsBootLoader())
    req = UsbRequest{USB_OUT, USBREQ_BOOT_MEMORY, uint16_t((address + 0x8000u) & 0xFFFF),
                     uint16_t((address + 0x10008000u) >> 16)};
  return VenReq(req, const_cast<void*>(buffer), count, nullptr, true);
}

HRESULT CUsb::bNewStart() {
  if (LogDebugOn()) LogPrintf("%s", "bNewStart");
  return VenReq(UsbRequest{USB_OUT, USBREQ_NEW_START, 0, 0}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::bNewStop() {
  if (LogDebugOn()) LogPrintf("%s", "bNewStop");
  return VenReq(UsbRequest{USB_OUT, USBREQ_NEW_STOP, 0, 0}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::TriggerMix() {
  if (LogDebugOn()) LogPrintf("%s", "TriggerMix");
  return WriteCmd(USBCMD_TRIGGER_MIX, 0, 1);
}

HRESULT CUsb::bLegacyInit(uint8_t mode) {
  BCAM_LOG_DEBUG("bLegacyInit", "%hhu", mode);
  return VenReq(UsbRequest{USB_OUT, USBREQ_LEGACY_INIT, mode, 15}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::bLegacyFini() {
  if (revision_ <= 4) {
    uint8_t answer[2] = {};
    return VenReq(UsbRequest{USB_IN, USBREQ_LEGACY_FINI, 0, 0}, answer, 2, nullptr, true);
  }
  return VenReq(UsbRequest{USB_OUT, USBREQ_LEGACY_FINI, 0, 0}, nullptr, 0, nullptr, true);
}

HRESULT CUsb::SendOsVersion() {
  const UsbHostOsWord os = UsbHostOsVersion();
  const HRESULT hr = VenReq(UsbRequest{USB_OUT, USBREQ_OS_VERSION, os.value, os.index}, nullptr, 0, nullptr, true);
  BCAM_LOG_DEBUG("bOSVer", "%04hx, %04x", os.index, unsigned(os.value));
  return hr;
}

HRESULT CUsb::bFeedPipe(uint8_t value) {
  BCAM_LOG_VERBOSE("bFeedPipe", "%u", unsigned(value));
  return VenReq(UsbRequest{USB_OUT, USBREQ_FEED_PIPE, value, 0}, nullptr, 0, nullptr, true);
}

}  // namespace bcam
