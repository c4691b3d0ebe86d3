// The camera object's device memory methods: EEPROM (user area and the SDK
// reserve) and flash actions. Each checks its arguments, makes sure the
// device is open and returns the device's answer unchanged.
//
// EEPROM addresses of USB cameras: 0..71 the device's own records, 72..191
// the SDK's reserve (DllRdEEPROM/DllWrEEPROM), 192.. the user area
// (read_EEPROM/write_EEPROM). An address with its top bit set is absolute.
// Network and grabber devices have no reserve: addresses pass unchanged.
#include "camera/object/base_impl.h"
#include "camera/open/camera_eeprom.h"
#include "camera/object/param_convention.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

constexpr uint32_t kAbsoluteAddress = 0x80000000u;
constexpr uint32_t kFlashActionMask = 0x00FFFFFFu;
constexpr uint32_t kFlashLastAction = 6;

// The device address of a user-area address.
uint32_t UserAddress(uint32_t address, bool usb) {
  if (address & kAbsoluteAddress) return address & ~kAbsoluteAddress;
  return usb ? address + BaseImpl::kEepromUserArea : address;
}

// One user-area access: the checks, the device call, the log line.
template <class Move>
HRESULT UserAreaAccess(const char* name, const void* buffer, unsigned address, unsigned length, bool usb, PlBase& layer,
                       Move&& move) {
  HRESULT hr =
      ParamCheck(name).Pointer(buffer).Valid(length != 0).Open([&layer] { return layer.CheckOpen(); }).Result();
  const uint32_t a = UserAddress(address, usb);
  if (hr >= 0) hr = move(a);
  BCAM_LOG_DEBUG(name, "addr = 0x%04x, bufferlen = %u, hr = %d", a, length, static_cast<int>(hr));
  return hr;
}

// The reserve check and address of DllRdEEPROM/DllWrEEPROM.
bool ReserveAddress(uint32_t address, uint32_t length, bool usb, uint32_t& out) {
  if (!usb) {
    out = address;
    return true;
  }
  const uint64_t end = uint64_t(address) + length + BaseImpl::kEepromReserve;
  if (end > BaseImpl::kEepromUserArea) return false;
  out = address + BaseImpl::kEepromReserve;
  return true;
}

// One reserve access: the checks and the device call.
template <class Move>
HRESULT ReserveAccess(const char* name, const void* buffer, unsigned address, unsigned length, bool usb, PlBase& layer,
                      Move&& move) {
  uint32_t a = 0;
  const HRESULT hr = ParamCheck(name)
                         .Pointer(buffer)
                         .Valid(length != 0 && ReserveAddress(address, length, usb, a))
                         .Open([&layer] { return layer.CheckOpen(); })
                         .Result();
  return hr < 0 ? hr : move(a);
}

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::read_EEPROM(unsigned address, unsigned char* buffer, unsigned length) {
  return UserAreaAccess("read_EEPROM", buffer, address, length, IsUsbModelFlag(model_->flag), *layer_,
                        [&](uint32_t a) { return device_->bRdEEPROM(a, buffer, length); });
}

HRESULT BRISOMATCAM_CALL BaseImpl::write_EEPROM(unsigned address, const unsigned char* data, unsigned length) {
  return UserAreaAccess("write_EEPROM", data, address, length, IsUsbModelFlag(model_->flag), *layer_,
                        [&](uint32_t a) { return device_->bWrEEPROM(a, data, length); });
}

HRESULT BRISOMATCAM_CALL BaseImpl::DllRdEEPROM(unsigned address, unsigned char* buffer, unsigned length) {
  return ReserveAccess("DllRdEEPROM", buffer, address, length, IsUsbModelFlag(model_->flag), *layer_,
                       [&](uint32_t a) { return device_->bRdEEPROM(a, buffer, length); });
}

HRESULT BRISOMATCAM_CALL BaseImpl::DllWrEEPROM(unsigned address, const unsigned char* data, unsigned length) {
  return ReserveAccess("DllWrEEPROM", data, address, length, IsUsbModelFlag(model_->flag), *layer_,
                       [&](uint32_t a) { return device_->bWrEEPROM(a, data, length); });
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_EEPROMSize() {
  const HRESULT hr = layer_->CheckOpen();
  if (hr < 0) return hr;
  const HRESULT size = device_->bGetEEPROMSize();
  if (size < 0 || !IsUsbModelFlag(model_->flag)) return size;
  return uint32_t(size) > kEepromUserArea ? HRESULT(uint32_t(size) - kEepromUserArea) : 0;
}

HRESULT BRISOMATCAM_CALL BaseImpl::rwc_Flash(unsigned action, unsigned address, unsigned length, void* buffer) {
  const uint32_t code = action & kFlashActionMask;
  bool ok = code <= kFlashLastAction;
  if (code == kFlashRead || code == kFlashWrite) ok = ok && buffer != nullptr && length != 0;
  if (code == kFlashErase) ok = ok && length != 0;
  const HRESULT hr = ParamCheck("rwc_Flash").Valid(ok).Open([this] { return layer_->CheckOpen(); }).Result();
  return hr < 0 ? hr : device_->bRwcFlash(action, address, length, buffer);
}

int32_t CameraEeprom::read(uint32_t addr, void* buf, uint32_t len) {
  return camera_.read_EEPROM(addr, static_cast<unsigned char*>(buf), len);
}

HRESULT CameraEeprom::write(uint32_t addr, const void* data, uint32_t len) {
  return camera_.write_EEPROM(addr, static_cast<const unsigned char*>(data), len);
}

uint32_t CameraEeprom::size() {
  const HRESULT n = camera_.get_EEPROMSize();
  return n > 0 ? uint32_t(n) : 0;
}

}  // namespace bcam
