// IUpdate: the steps of a firmware update. A USB camera answers each step
// with one vendor request (or a run of them); other cameras map the memory,
// busy and erase steps onto their flash operation.
#include "camera/object/base_impl.h"
#include "foundation/log/log.h"
#include "port/clock.h"
#include "usb/device/cusb.h"
#include "usb/firmware/fpga_program.h"

namespace bcam {

namespace {

enum : uint8_t {
  FWREQ_READ = 0x28,
  FWREQ_WRITE = 0x29,
  FWREQ_MEM_READ = 0x32,
  FWREQ_ERASE = 0x33,
  FWREQ_BUSY = 0x34,
  FWREQ_ENTER = 0x35,
  FWREQ_LEAVE = 0xFE,
};

constexpr uint32_t kChunk = 64;
// Flash actions of the device's flash operation.
constexpr uint32_t kFlashUnit = 1, kFlashBusy = 3, kFlashRead = 4, kFlashWrite = 5, kFlashErase = 6;
constexpr uint32_t kFlashTimeout = 0x54;
constexpr int64_t kErasePollMs = 100;
// A device that keeps answering another non-zero busy state is given up
// after this long.
constexpr int64_t kEraseLimitMs = 120000;

uint32_t Action(unsigned area, uint32_t action) { return (uint32_t(area) << 24) + action; }

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::fw_WriteMem(unsigned area, const void* data, unsigned length, unsigned address) {
  if (CUsb* usb = UsbDevice()) return usb->VenReqMem(data, length, address);
  return device_->bRwcFlash(Action(area, kFlashWrite), address, length, const_cast<void*>(data));
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_Busy(unsigned area) {
  CUsb* usb = UsbDevice();
  if (!usb) return device_->bRwcFlash(Action(area, kFlashBusy), 0, 0, nullptr);
  uint8_t state = 0xFF;
  const HRESULT hr = usb->VenReq(UsbRequest{USB_IN, FWREQ_BUSY, 0, 0}, &state, 1, nullptr, true);
  if (hr < 0) return hr;
  return state != 0 ? BRISOMATCAM_E_PENDING : BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_Enter(unsigned value) {
  CUsb* usb = UsbDevice();
  if (!usb) return Unsupported("fw_Enter");
  return usb->VenReq(UsbRequest{USB_OUT, FWREQ_ENTER, 0, uint16_t(value & 0xFF)}, nullptr, 0, nullptr, true);
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_Device(unsigned a, unsigned b, unsigned c) {
  return device_->bDeviceReset(a, b, c);
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_Leave() {
  CUsb* usb = UsbDevice();
  if (!usb) return Unsupported("fw_Leave");
  port::SleepMs(30);
  return usb->VenReq(UsbRequest{USB_OUT, FWREQ_LEAVE, 0, 0}, nullptr, 0, nullptr, true);
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_ReadMem(unsigned area, void* buffer, unsigned length, unsigned address) {
  CUsb* usb = UsbDevice();
  if (!usb) return device_->bRwcFlash(Action(area, kFlashRead), address, length, buffer);
  uint32_t got = 0;
  const HRESULT hr =
      usb->VenReq(UsbRequest{USB_IN, FWREQ_MEM_READ, 0, uint16_t(address & 0xFFFF)}, buffer, length, &got, true);
  if (hr < 0 || got > length) return 0;
  return HRESULT(got);
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_Erase(unsigned area, unsigned block) {
  if (CUsb* usb = UsbDevice()) {
    uint8_t status = 0;
    return usb->VenReq(UsbRequest{USB_IN, FWREQ_ERASE, 0, uint16_t(block & 0xFF)}, &status, 1, nullptr, true);
  }
  HRESULT hr = 0;
  if (area == 255 || area == 3) {
    hr = device_->bRwcFlash(Action(area, kFlashErase), 0, 0, nullptr);
  } else {
    const HRESULT unit = device_->bRwcFlash(Action(area, kFlashUnit), 0, 0, nullptr);
    if (unit < 0) return unit;
    hr = device_->bRwcFlash(Action(area, kFlashErase), uint32_t(unit) * block, uint32_t(unit), nullptr);
  }
  if (hr < 0) return hr;
  const int64_t start = port::NowMs();
  int64_t timeoutSince = -1;
  for (;;) {
    const HRESULT t = device_->bRwcFlash(Action(area, kFlashTimeout), 0, 0, nullptr);
    const HRESULT busy = device_->bRwcFlash(Action(area, kFlashBusy), 0, 0, nullptr);
    if (busy == 0) return BRISOMATCAM_S_OK;
    const int64_t now = port::NowMs();
    if (busy == BRISOMATCAM_E_TIMEOUT) {
      if (timeoutSince < 0) timeoutSince = now;
      if (now - timeoutSince > (t > 0 ? t : 0)) return BRISOMATCAM_E_TIMEOUT;
    } else {
      timeoutSince = -1;
    }
    if (now - start > kEraseLimitMs) {
      BCAM_LOG_ERROR("fw_Erase", "busy = 0x%08x", unsigned(busy));
      return busy < 0 ? busy : BRISOMATCAM_E_TIMEOUT;
    }
    port::SleepMs(kErasePollMs);
  }
}

// Chunked image transfer of the firmware requests.
static HRESULT FwChunks(CUsb& usb, bool read, unsigned length, uint8_t* image) {
  for (uint32_t at = 0; at < length; at += kChunk) {
    const uint32_t n = length - at < kChunk ? length - at : kChunk;
    const UsbRequest req = read ? UsbRequest{USB_IN, FWREQ_READ, uint16_t(at & 0xFFFF), uint16_t(at >> 16)}
                                : UsbRequest{USB_OUT, FWREQ_WRITE, uint16_t(at & 0xFFFF), 0};
    const HRESULT hr = usb.VenReq(req, image + at, n, nullptr, true);
    if (hr < 0) return hr;
  }
  return HRESULT(length);
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_Write(unsigned length, const void* image) {
  CUsb* usb = UsbDevice();
  if (!usb) return Unsupported("fw_Write");
  BCAM_LOG_DEBUG("fw_Write", "%u", length);
  return FwChunks(*usb, false, length, static_cast<uint8_t*>(const_cast<void*>(image)));
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_Read(unsigned length, void* image) {
  CUsb* usb = UsbDevice();
  if (!usb) return Unsupported("fw_Read");
  BCAM_LOG_DEBUG("fw_Read", "%u", length);
  return FwChunks(*usb, true, length, static_cast<uint8_t*>(image));
}

HRESULT BRISOMATCAM_CALL BaseImpl::fw_Program(unsigned action, const void* image, unsigned length) {
  CUsb* usb = UsbDevice();
  if (!usb) return Unsupported("fw_Program");
  return bcam::fw_Program(*usb, uint8_t(action), static_cast<const uint8_t*>(image), length, programProgress_,
                          programUser_);
}

}  // namespace bcam
