// The camera object's autofocus lens interface: the lens controller's
// creation and end, the ICam autofocus methods, and IAF, the controller's
// access to the device.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>

#include "camera/lens/lens_auto_focus.h"
#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "usb/device/cam.h"

namespace bcam {
namespace {

// The autofocus area of the SDK reserve in a USB camera's EEPROM.
constexpr uint32_t kAfDataOffset = 106;
// The highest mode a host may ask for is kAfIdle; kAfStopped (5) is refused, being the value the
// controller holds before its first request.
constexpr uint32_t kMaxAfMode = 4;
constexpr unsigned kMinRoiSide = 8;
// A network camera's AF events: lens (motor position and status) and focus
// (the frame's focus measure); a record holds the event byte and the data.
constexpr uint32_t kAfLensEvent = 3, kAfFocusEvent = 4;
// This counts the event byte too, so 63 bytes of data fit; the controller reads at most 17 bytes
// of a record.
constexpr uint32_t kAfRecordMax = 64;

// The vertical place is kept as the distance from the lower frame edge, not as y. get_AFRoi
// unpacks the same four 16-bit fields, so the two must change together.
uint64_t PackRegion(uint16_t x, uint16_t width, uint16_t height, uint16_t bottom) {
  return uint64_t(x) | uint64_t(width) << 16 | uint64_t(height) << 32 | uint64_t(bottom) << 48;
}

}  // namespace

// An existing controller is kept, so repeated calls make only one. If construction throws, the
// error is logged, lensController_ stays null and the autofocus methods answer Unsupported.
void BaseImpl::MakeLensController() {
  const uint64_t flags = model_->flag;
  if ((flags & MODEL_FLAG_AUTOFOCUS) == 0 || lensController_ != nullptr) return;
  if (cfg_ != nullptr && cfg_->disableaf) return;
  if (flags & MODEL_FLAG_EVENT_HARDWARE) {
    if (!IsAccessoryModelFlag(flags)) hardwareEvents = 1;
    device_->bSetHwEvent(0xF001, 1, 0);
    device_->bSetHwEvent(0xF002, 1, 0);
  }
  try {
    // The worker starts inside the constructor and may call back through the IAF methods at once,
    // so device_ must be usable by now. Events that arrive before afEventTarget_ is set are
    // dropped by OnAfEvent.
    lensController_ = new iLensAutoFocus((flags & MODEL_FLAGS_NETWORK) != 0, this);
    lensSettle = lensController_;
    std::lock_guard<std::mutex> hold(afEventMutex_);
    afEventTarget_ = lensController_;
  } catch (const std::system_error& e) {
    BCAM_LOG_ERROR("CheckOpen", "lens controller, %s", e.what());
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR("CheckOpen", "lens controller, out of memory");
  }
}

void BaseImpl::DestroyLensController() {
  if (lensController_ == nullptr) return;
  BCAM_LOG_DEBUG("fini", "<--");
  lensSettle = nullptr;
  {
    // A network camera's receive thread may be handing over an event.
    std::lock_guard<std::mutex> hold(afEventMutex_);
    // OnAfEvent holds this mutex for its whole call, so once the pointer is cleared here no
    // hand-over is under way and none can begin. The delete must therefore come after this block.
    afEventTarget_ = nullptr;
  }
  delete lensController_;  // clears its running flag and joins its thread
  lensController_ = nullptr;
  BCAM_LOG_DEBUG("fini", "-->");
}

// The lock covers the hand-over itself, not just the pointer read. The controller takes its own
// event lock inside it, so code holding that one must not call in here.
bool BaseImpl::OnAfEvent(const uint8_t* record, size_t length) {
  std::lock_guard<std::mutex> hold(afEventMutex_);
  if (afEventTarget_ == nullptr) return false;
  afEventTarget_->OnAfEvent(record, length);
  return true;
}

bool BaseImpl::NetworkAfEvent(uint32_t event, const void* data, uint32_t length) {
  if ((event != kAfLensEvent && event != kAfFocusEvent) || data == nullptr || length == 0) return false;
  if ((model_->flag & MODEL_FLAGS_NETWORK) == 0) return false;
  // The record as the controller reads it: the event byte, then the data.
  uint8_t record[kAfRecordMax];
  // Longer data is cut to leave room for the event byte: a length of 100 gives n = 63 and a record
  // of 64 bytes.
  const uint32_t n = std::min<uint32_t>(length, kAfRecordMax - 1);
  record[0] = uint8_t(event);
  std::memcpy(record + 1, data, n);
  if (!OnAfEvent(record, n + 1)) return false;
  BCAM_LOG_VERBOSE("EvtCallback", "af, evt = 0x%x, len = %u", event, length);
  return true;
}

// ---- ICam autofocus methods ----

HRESULT BRISOMATCAM_CALL BaseImpl::get_LensInfo(VaskcamLensInfo* info) {  // 178
  if (lensController_ == nullptr) return Unsupported("get_LensInfo");
  if (info == nullptr) return BRISOMATCAM_E_POINTER;
  const LensInfoBlock b = lensController_->Info();
  VaskcamLensInfo out{};
  // This copies raw bytes, so the leading fields of both structures must agree in layout; the
  // fields that differ are overwritten below.
  std::memcpy(&out, &b, std::min(sizeof(out), sizeof(b)));
  out.minFocalLength = b.focalMin;
  // Range and position are given from the near end, which need not be 0. With nearEnd -12, farEnd
  // 3000 and focusPos 988 the host sees a range of 3012 and a position of 1000.
  out.focusRange = uint16_t(b.farEnd - b.nearEnd);
  out.focusPosition = uint16_t(b.focusPos - b.nearEnd);
  out.reserved14 = 0;
  *info = out;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_AFState(VaskcamAFState* state) {  // 179
  if (lensController_ == nullptr) return Unsupported("get_AFState");
  if (state == nullptr) return BRISOMATCAM_E_POINTER;
  state->mode = lensController_->Mode();
  state->status = lensController_->Result();
  state->state = lensController_->ApertureReady() ? 1 : 0;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_AFMode(unsigned mode, int fixed, unsigned nearPos, unsigned farPos) {  // 180
  if (lensController_ == nullptr) return Unsupported("put_AFMode");
  if (mode > kMaxAfMode) {
    BCAM_LOG_ERROR("put_AFMode", "mode %u", mode);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (!running.load()) return BRISOMATCAM_E_UNEXPECTED;
  // This only posts the request for the worker. Mode() shows the new mode at once, while Result()
  // may still belong to the previous one.
  lensController_->AF_Set_Mode(mode, fixed != 0, nearPos, farPos);
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_AFRoi(unsigned x, unsigned y, unsigned width, unsigned height) {  // 181
  if (lensController_ == nullptr) return Unsupported("put_AFRoi");
  if (!running.load()) return BRISOMATCAM_E_UNEXPECTED;
  // Zero x, y and width select the whole frame, whatever the height. The test must precede the
  // size check, which would refuse a zero width.
  if (x == 0 && y == 0 && width == 0) {
    lensController_->ClearRegion();
    return BRISOMATCAM_S_OK;
  }
  uint32_t w = 0, h = 0;
  FrameSize(w, h);
  // Width and height are compared with the frame before the sums are formed, so a huge value is
  // refused early and cannot wrap x + width to a small number.
  if (width < kMinRoiSide || height < kMinRoiSide || x >= w || y >= h || width > w || height > h || x + width > w ||
      y + height > h) {
    BCAM_LOG_ERROR("put_AFRoi", "%u, %u, %u, %u outside %u x %u", x, y, width, height, w, h);
    return BRISOMATCAM_E_INVALIDARG;
  }
  // With a frame height of 1080, y = 200 and height = 300, bottom is 580.
  const uint16_t bottom = uint16_t(h - y - height);
  BCAM_LOG_DEBUG("CL_Set_AF_ROI", "%hu, %hu, %hu, %hu", uint16_t(x / 4), bottom, uint16_t(width / 4), uint16_t(height));
  af_Command(0x3030, 1);
  // Horizontal values go out in units of four pixels, rounded down, so x = 102 is sent as 25. The
  // packed region keeps 102, which is what get_AFRoi returns.
  af_Command(0x3031, x / 4);
  af_Command(0x3032, bottom);
  af_Command(0x3033, width / 4);
  af_Command(0x3034, height);
  lensController_->SetRegion(PackRegion(uint16_t(x), uint16_t(width), uint16_t(height), bottom));
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_AFRoi(unsigned* x, unsigned* y, unsigned* width, unsigned* height) {  // 188
  if (lensController_ == nullptr) return Unsupported("get_AFRoi");
  const uint64_t r = lensController_->Region();
  uint32_t w = 0, h = 0;
  FrameSize(w, h);
  const unsigned rw = unsigned(r >> 16 & 0xffff), rh = unsigned(r >> 32 & 0xffff), bottom = unsigned(r >> 48);
  if (x != nullptr) *x = unsigned(r & 0xffff);
  if (width != nullptr) *width = rw;
  if (height != nullptr) *height = rh;
  // This undoes the subtraction in put_AFRoi: 1080 - 300 - 580 gives y = 200 again.
  if (y != nullptr) *y = h - rh - bottom;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_AFAperture(int aperture) {  // 182
  if (lensController_ == nullptr) return Unsupported("put_AFAperture");
  if (!running.load()) return BRISOMATCAM_E_UNEXPECTED;
  BCAM_LOG_DEBUG("AF_Set_Aperture", "%u", unsigned(aperture));
  lensController_->SetApertureIndex(uint8_t(aperture));
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_AFFMPos(int position) {  // 183
  if (lensController_ == nullptr) return Unsupported("put_AFFMPos");
  if (!running.load()) return BRISOMATCAM_E_UNEXPECTED;
  BCAM_LOG_DEBUG("AF_Set_FMPos", "%d", position);
  // The host counts from the near end and the controller in absolute motor counts, so position
  // 1000 with nearEnd -12 becomes target 988.
  lensController_->SetTarget(position + lensController_->Info().nearEnd);
  return BRISOMATCAM_S_OK;
}

// ---- IAF ----

HRESULT BaseImpl::af_Command(unsigned reg, unsigned value) {
  if (device_ == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return device_->bRawCommand(uint16_t(reg), uint16_t(value));
}

HRESULT BaseImpl::af_Query(unsigned reg, unsigned* value) {
  if (value == nullptr) return BRISOMATCAM_E_POINTER;
  if (device_ == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  uint16_t v = 0;
  const HRESULT hr = device_->bRawRead(uint16_t(reg), &v);
  // On a failed read the caller's value stays untouched.
  if (hr >= 0) *value = v;
  return hr;
}

HRESULT BaseImpl::af_WriteData(unsigned address, const void* data, unsigned length) {
  if (data == nullptr) return BRISOMATCAM_E_POINTER;
  if (length == 0) return BRISOMATCAM_E_INVALIDARG;
  const HRESULT hr = layer_ != nullptr ? layer_->CheckOpen() : BRISOMATCAM_E_UNEXPECTED;
  if (hr < 0) return hr;
  // Addresses are relative to the autofocus area: address 0 becomes EEPROM offset 106 on a USB
  // camera and stays 0 otherwise. af_ReadData must apply the same shift.
  return device_->bWrEEPROM(address + (usbDevice_ != nullptr ? kAfDataOffset : 0), data, length);
}

HRESULT BaseImpl::af_ReadData(unsigned address, void* buffer, unsigned length) {
  if (buffer == nullptr) return BRISOMATCAM_E_POINTER;
  if (length == 0) return BRISOMATCAM_E_INVALIDARG;
  const HRESULT hr = layer_ != nullptr ? layer_->CheckOpen() : BRISOMATCAM_E_UNEXPECTED;
  if (hr < 0) return hr;
  return device_->bRdEEPROM(address + (usbDevice_ != nullptr ? kAfDataOffset : 0), buffer, length);
}

}  // namespace bcam
