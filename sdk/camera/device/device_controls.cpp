// The camera object's port and control methods that reach the device
// directly: the UART, data pipes, vendor requests, the status LED, the ST4
// guide port, the focus-motor record, fan and cooler. Each checks its
// arguments, makes sure the device is open where it talks to it, and returns
// the device's answer unchanged.
#include "camera/object/base_impl.h"
#include "usb/io/io_controller.h"
#include "camera/object/param_convention.h"
#include "camera/object/pl_base.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"
#include "usb/transport/request.h"

namespace bcam {

namespace {

constexpr unsigned kGuideStop = 4;   // directions 0..3 pulse, 4 stops guiding
constexpr int kFanDefault = 0x8000;  // this bit asks for the model's default speed

}  // namespace

// The UART: the device's own on models without I/O lines, else the I/O
// controller's, which needs the device's UART capability. The length is a
// 16-bit count.
HRESULT BaseImpl::Uart(const char* name, const void* buffer, unsigned length, bool write) {
  HRESULT hr = ParamCheck(name).Pointer(buffer).Open([this] { return layer_->CheckOpen(); }).Result();
  if (hr < 0) return hr;
  const uint16_t n = uint16_t(length);
  if (model_->ioctrol == 0)
    return write ? device_->bWriteUart(buffer, n) : device_->bReadUart(const_cast<void*>(buffer), n);
  hr = ParamCheck(name).Capable((device_->GetCaps() & CAM_CAP_UART_IO) != 0 && io_ != nullptr).Result();
  if (hr < 0) return hr;
  return write ? io_->WriteUart(static_cast<const uint8_t*>(buffer), n)
               : io_->ReadUart(static_cast<uint8_t*>(const_cast<void*>(buffer)), n);
}

HRESULT BRISOMATCAM_CALL BaseImpl::read_UART(unsigned char* buffer, unsigned length) {  // 121
  return Uart("read_UART", buffer, length, false);
}

HRESULT BRISOMATCAM_CALL BaseImpl::write_UART(const unsigned char* data, unsigned length) {  // 122
  return Uart("write_UART", data, length, true);
}

HRESULT BRISOMATCAM_CALL BaseImpl::read_Pipe(unsigned pipe, void* buffer, unsigned length) {
  const HRESULT hr =
      ParamCheck("read_Pipe").Pointer(buffer).Valid(length != 0).Open([this] { return layer_->CheckOpen(); }).Result();
  // A blocking read returns when the grab is interrupted.
  return hr < 0 ? hr : device_->bReadPipe(uint8_t(pipe), buffer, length, &abortEvent_);
}

HRESULT BRISOMATCAM_CALL BaseImpl::write_Pipe(unsigned pipe, const void* data, unsigned length) {
  const HRESULT hr =
      ParamCheck("write_Pipe").Pointer(data).Valid(length != 0).Open([this] { return layer_->CheckOpen(); }).Result();
  return hr < 0 ? hr : device_->bWritePipe(uint8_t(pipe), data, length);
}

HRESULT BRISOMATCAM_CALL BaseImpl::feed_Pipe(unsigned pipe) {
  const HRESULT hr = ParamCheck("feed_Pipe")
                         .Capable(IsUsbModelFlag(model_->flag))
                         .Open([this] { return layer_->CheckOpen(); })
                         .Result();
  return hr < 0 ? hr : device_->bFeedPipe(uint8_t(pipe));
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_LEDState(unsigned short led, unsigned short state, unsigned short period) {
  const HRESULT hr = layer_->CheckOpen();
  return hr < 0 ? hr : device_->bSetLed(led, state, period);
}

HRESULT BRISOMATCAM_CALL BaseImpl::ST4PlusGuide(unsigned direction, unsigned durationMs) {
  const HRESULT hr = ParamCheck("ST4PlusGuide")
                         .Valid(direction <= kGuideStop && (direction == kGuideStop || durationMs != 0))
                         .Open([this] { return layer_->CheckOpen(); })
                         .Result();
  return hr < 0 ? hr : device_->bST4Guide(uint8_t(direction), durationMs);
}

HRESULT BRISOMATCAM_CALL BaseImpl::ST4PlusGuideState() {
  return device_->bST4GuideState() == 1 ? BRISOMATCAM_S_OK : BRISOMATCAM_S_FALSE;
}

HRESULT BRISOMATCAM_CALL BaseImpl::DllVenReq(unsigned char scramble, unsigned char request, unsigned char direction,
                                             unsigned short index, unsigned short value, void* buffer, unsigned length,
                                             unsigned* transferred) {
  const HRESULT hr = ParamCheck("DllVenReq").Capable(usbDevice_ != nullptr).Result();
  if (hr < 0) return hr;
  UsbRequest req{direction, request, value, index};
  if (scramble != 0) {
    const uint16_t key = usbDevice_->SessionKey();
    req.value = uint16_t(req.value ^ key);
    req.index = uint16_t(req.index ^ key);
  }
  uint32_t moved = 0;
  const HRESULT r = usbDevice_->VenReq(req, buffer, length, &moved, false);
  if (transferred != nullptr) *transferred = moved;
  return r;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_FocusMotor(VaskcamFocusMotor* motor) {
  const HRESULT hr =
      ParamCheck("get_FocusMotor").Capable((model_->flag & MODEL_FLAG_FOCUSMOTOR) != 0).Pointer(motor).Result();
  return hr < 0 ? hr : layer_->GetFocusMotor(motor);
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_Fan(int speed) {
  HRESULT hr = ParamCheck("put_Fan").Capable((model_->flag & MODEL_FLAG_FAN) != 0).Result();
  if (hr < 0) return hr;
  if (speed & kFanDefault) {
    speed = Row().fan_speed_def;
    BCAM_LOG_DEBUG("put_Fan", "default, %hu", uint16_t(speed));
  }
  if (running.load() && Unchanged(layer_->fanSpeed, speed) == BRISOMATCAM_S_FALSE) return BRISOMATCAM_S_FALSE;
  hr = layer_->CheckOpen();
  return hr < 0 ? hr : layer_->SetFan(uint16_t(speed));
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_TEC(int on) {
  HRESULT hr = ParamCheck("put_TEC").Capable((model_->flag & MODEL_FLAG_TEC) != 0).Result();
  if (hr < 0) return hr;
  // A cooler that cannot be switched counts as off.
  const uint32_t current = (model_->flag & MODEL_FLAG_TEC_CONTROL) ? layer_->tecOn : 0;
  if (running.load() && Unchanged(current, on) == BRISOMATCAM_S_FALSE) return BRISOMATCAM_S_FALSE;
  hr = layer_->CheckOpen();
  return hr < 0 ? hr : layer_->SetTec(uint32_t(on));
}

HRESULT BRISOMATCAM_CALL BaseImpl::put_TECTarget(int target) {
  HRESULT hr = ParamCheck("put_TECTarget").Capable((model_->flag & MODEL_FLAG_TEC) != 0).Result();
  if (hr < 0) return hr;
  if (static_cast<float>(target) <= static_cast<float>(PlBase::kTecTargetUnsetBelow)) {
    const int32_t global = Settings().DefTecTarget;
    target = global > PlBase::kTecTargetUnsetBelow ? global : Row().tec_target_def;
    BCAM_LOG_DEBUG("put_TECTarget", "default, %d", target);
  }
  if (running.load() && Unchanged(layer_->tecTarget, target) == BRISOMATCAM_S_FALSE) return BRISOMATCAM_S_FALSE;
  hr = layer_->CheckOpen();
  return hr < 0 ? hr : layer_->SetTecTarget(target);
}

}  // namespace bcam
