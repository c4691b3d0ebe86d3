// Flash access of the USB device: the bRwcFlash dispatcher over the flash
// slots, and the busy, write and erase slots built on vendor commands.
#include "foundation/log/log.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

// Actions of the low 24 bits of a flash operation code.
enum : uint32_t {
  FLASH_ZONE_SIZE = 0,
  FLASH_ERASE_UNIT = 1,
  FLASH_BLOCK_UNIT = 2,
  FLASH_STATUS = 3,
  FLASH_READ = 4,
  FLASH_WRITE = 5,
  FLASH_ERASE = 6,
  FLASH_STEP_TIME = 84,
};

constexpr uint32_t kEraseUnit = 0x10000;
constexpr uint32_t kBlockUnit = 1024;
constexpr uint32_t kStepTimeMs = 3000;

constexpr const char* kName = "bRwcFlash";

HRESULT Bad(uint32_t address, uint32_t length) {
  BCAM_LOG_ERROR(kName, "bad, addr = %u, len = %u", address, length);
  return BRISOMATCAM_E_INVALIDARG;
}

}  // namespace

HRESULT CUsb::FlashBusy() {
  uint16_t value = 0;
  const HRESULT hr = ReadReg(0x2e00, &value);
  if (hr < 0) return hr;
  return value != 0 ? 1 : 0;
}

HRESULT CUsb::FlashWrite(uint32_t address, const void* data, uint32_t length) {
  HRESULT hr = WriteCmd(0x33, 0x00, uint16_t(address & 0xFFFF));
  if (hr >= 0) hr = WriteCmd(0x35, 0x00, uint16_t(address >> 16));
  if (hr >= 0)
    hr = VenReq(UsbRequest{USB_OUT, USBREQ_GAMMA, 0, 0x3700}, const_cast<void*>(data), length, nullptr, true);
  if (hr >= 0) hr = WriteCmd(0x21, 0x00, 1);
  return hr;
}

HRESULT CUsb::FlashErase(uint32_t address, uint32_t length) {
  const uint16_t pairs[] = {0x2500, uint16_t(address & 0xFFFF),
                            0x2700, uint16_t(address >> 16),
                            0x2900, uint16_t(length & 0xFFFF),
                            0x2c00, uint16_t(length >> 16),
                            0x2300, 1};
  return bWriteRegBulk(sizeof(pairs), pairs);
}

// Range and mapping checks shared by read, write and erase; the device
// address on success.
HRESULT CUsb::FlashMap(uint8_t zone, uint32_t address, uint32_t length, uint32_t* device) {
  const uint32_t size = FlashZoneSize(zone);
  if (address >= size || length > size || uint64_t(address) + length > size) {
    BCAM_LOG_ERROR(kName, "out of range, addr = %u, len = %u, size = %u", address, length, size);
    return BRISOMATCAM_E_INVALIDARG;
  }
  const int64_t mapped = FlashZoneAddress(zone, address);
  if (mapped < 0) return BRISOMATCAM_E_INVALIDARG;
  *device = uint32_t(mapped);
  return BRISOMATCAM_S_OK;
}

HRESULT CUsb::bRwcFlash(uint32_t action, uint32_t address, uint32_t length, void* buffer) {
  const uint8_t zone = uint8_t(action >> 24);
  uint32_t device = 0;
  switch (action & 0xFFFFFF) {
    case FLASH_ZONE_SIZE:
      return HRESULT(FlashZoneSize(zone));
    case FLASH_ERASE_UNIT:
      return HRESULT(kEraseUnit);
    case FLASH_BLOCK_UNIT:
      return HRESULT(kBlockUnit);
    case FLASH_STEP_TIME:
      return HRESULT(kStepTimeMs);
    case FLASH_STATUS: {
      const HRESULT busy = FlashBusy();
      if (busy < 0) return busy;
      return busy ? BRISOMATCAM_E_PENDING : BRISOMATCAM_S_OK;
    }
    case FLASH_READ:
    case FLASH_WRITE: {
      const bool read = (action & 0xFFFFFF) == FLASH_READ;
      if (buffer == nullptr || address % kBlockUnit != 0 || length > kBlockUnit) {
        if (read) {
          BCAM_LOG_ERROR(kName, "bad, addr = %u, len = %u, p = %p", address, length, buffer);
          return BRISOMATCAM_E_INVALIDARG;
        }
        return Bad(address, length);
      }
      if (length % kBlockUnit != 0) return Bad(address, length);
      const HRESULT hr = FlashMap(zone, address, length, &device);
      if (hr < 0) return hr;
      return read ? FlashRead(device, buffer, length) : FlashWrite(device, buffer, length);
    }
    case FLASH_ERASE: {
      if ((address & 0xFFFF) != 0 || (length & 0xFFFF) != 0) return Bad(address, length);
      const HRESULT hr = FlashMap(zone, address, length, &device);
      if (hr < 0) return hr;
      return FlashErase(device, length);
    }
    default:
      return BRISOMATCAM_E_INVALIDARG;
  }
}

}  // namespace bcam
