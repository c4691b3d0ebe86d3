// The USB device's named values and commands: ids, boot-loader state, the
// stored name, OEM id, the fan/cooler controller's version, revision and
// the firmware and hardware version texts; the name write and the restarts
// into the boot loader. Keys are compared whole; a key not listed answers
// E_NOTIMPL so that the camera object can answer it itself.
#include <cstdio>
#include <cstring>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "port/clock.h"
#include "usb/device/cusb.h"
#include "usb/device/identity.h"
#include "usb/transport/protocol_constants.h"
#include "usb/transport/request.h"

namespace bcam {

namespace {

constexpr uint16_t kNoValue = 0x9999;  // a register the firmware does not fill
constexpr uint32_t kVersionBytes = 16;

enum : uint8_t {
  USBREQ_FW_VERSION = 0x1E,
  USBREQ_HW_VERSION = 0x1F,
  USBREQ_ENTER_BOOT_LOADER = 0x83,
  USBREQ_REENTER_BOOT_LOADER = 0xE0,
};

bool Is(const char* name, const char* key) { return std::strcmp(name, key) == 0; }

void Put16(void* out, uint16_t v) { std::memcpy(out, &v, sizeof v); }

// A version text of at most 15 characters, always terminated inside the
// caller's 16 bytes.
HRESULT ReadVersion(CUsb& d, uint8_t request, void* out) {
  char text[kVersionBytes] = {};
  uint32_t got = 0;
  const HRESULT hr = d.VenReq(UsbRequest{USB_IN, request, 0, 0}, text, kVersionBytes, &got, true);
  if (hr < 0) return hr;
  if (got == 0) return BRISOMATCAM_E_FAIL;
  const uint32_t n = got < kVersionBytes ? got : kVersionBytes - 1;
  std::memcpy(out, text, n);
  static_cast<char*>(out)[n] = 0;
  return BRISOMATCAM_S_OK;
}

// The fan and cooler controller's version, "a.b.c.yyyymmdd".
HRESULT ReadMcuVersion(CUsb& d, void* out) {
  if ((d.modelFlags & (MODEL_FLAG_FAN | MODEL_FLAG_TEC)) == 0 || !d.IsNewProtocol()) return BRISOMATCAM_E_NOTIMPL;
  HRESULT hr = d.WriteCmd(0x4F, 0x00, 1);
  if (hr < 0) return hr;
  port::SleepMs(1);
  uint16_t v[3] = {};
  const uint16_t regs[3] = {0xfd00, 0xfb00, 0xf900};
  for (int i = 0; i < 3; ++i) {
    hr = d.ReadReg(regs[i], &v[i]);
    if (hr < 0) return hr;
  }
  if (v[0] == kNoValue && v[1] == kNoValue && v[2] == kNoValue) return BRISOMATCAM_E_NOTIMPL;
  std::snprintf(static_cast<char*>(out), 32, "%d.%d.%d.%04d%02d%02d", v[0] & 0xFF, v[0] >> 8, v[1] & 0xFF,
                (v[1] >> 8) + 2000, v[2] & 0xFF, v[2] >> 8);
  return BRISOMATCAM_S_OK;
}

HRESULT ReadOemId(CUsb& d, void* out) {
  if ((d.GetCaps() & CAM_CAP_OEM_ID) == 0) return BRISOMATCAM_E_NOTIMPL;
  uint16_t high = 0, low = 0;
  HRESULT hr = d.ReadReg(0xf700, &high);
  if (hr >= 0) hr = d.ReadReg(0xf500, &low);
  if (hr < 0) return hr;
  if (high == kNoValue && low == kNoValue) return BRISOMATCAM_E_NOTIMPL;
  const uint32_t id = uint32_t(high) << 16 | low;
  std::memcpy(out, &id, sizeof id);
  return BRISOMATCAM_S_OK;
}

}  // namespace

HRESULT CUsb::GetNamedValue(const char* name, void* out) {  // slot 125
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  const bool output = !Is(name, "bootloader") && !Is(name, "revision");
  if (output && out == nullptr) {
    // Only the keys that write need the buffer.
    if (Is(name, "pid") || Is(name, "vid") || Is(name, "name") || Is(name, "oemid") || Is(name, "mcuversion") ||
        Is(name, "fwversion") || Is(name, "hwversion"))
      return BRISOMATCAM_E_POINTER;
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (Is(name, "pid")) {
    Put16(out, pid_);
    return BRISOMATCAM_S_OK;
  }
  if (Is(name, "vid")) {
    Put16(out, vid_);
    return BRISOMATCAM_S_OK;
  }
  if (Is(name, "bootloader")) return vid_ == usbproto::kBootLoaderVid && pid_ == usbproto::kBootLoaderPid ? 1 : 0;
  if (Is(name, "name")) return ReadNameRecord(*this, static_cast<char*>(out));
  if (Is(name, "oemid")) return ReadOemId(*this, out);
  if (Is(name, "mcuversion")) return ReadMcuVersion(*this, out);
  if (Is(name, "revision")) return HRESULT(revision_);
  if (Is(name, "fwversion")) return ReadVersion(*this, USBREQ_FW_VERSION, out);
  if (Is(name, "hwversion")) return ReadVersion(*this, USBREQ_HW_VERSION, out);
  return BRISOMATCAM_E_NOTIMPL;
}

HRESULT CUsb::PutNamedValue(const char* name, const char* text, int32_t) {  // slot 126
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  if (Is(name, "name")) return WriteNameRecord(*this, text);
  if (Is(name, "bootloader"))
    return VenReq(UsbRequest{USB_OUT, USBREQ_ENTER_BOOT_LOADER, 0, 0}, nullptr, 0, nullptr, true);
  if (Is(name, "rebootloader"))
    return VenReq(UsbRequest{USB_OUT, USBREQ_REENTER_BOOT_LOADER, 0, 0}, nullptr, 0, nullptr, true);
  return BRISOMATCAM_E_NOTIMPL;
}

}  // namespace bcam
