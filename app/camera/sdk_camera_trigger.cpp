// The SDK camera's triggered capture: video or trigger mode with the
// chosen source, the trigger exposure time, single, continuous and sequence
// runs (the frames of a sequence handed on as multiTriggerd, the end as
// event 36), the I/O lines and the light.
#include <algorithm>

#include "base/app_log.h"
#include "camera/sdk_call.h"
#include "camera/sdk_camera.h"
#include "sdk/lib_loader.h"
#include "views/deep_image.h"

namespace {
// Trigger counts of the SDK: 0 stops, 0xffff runs until stopped.
constexpr unsigned short kTriggerStopCount = 0;
constexpr unsigned short kTriggerContinuousCount = 0xffff;
// The I/O controller's type code of the trigger source.
constexpr unsigned kIoTypeTriggerSource = 14;
}  // namespace

void KjUCamera::applyTriggerMode() {
  if (!handle_) return;
  const unsigned long long flags = (unsigned long long)current_[ParamId::ModelFlags].value;
  const bool ioLines = current_[ParamId::ModelFlags].flag != 0;
  const std::vector<TriggerSourceEntry> sources = TriggerSources(flags, ioLines);
  const long long index = current_[ParamId::TriggerSource].value;
  int mode = BRISOMATCAM_TRIGGER_VIDEO;
  if (triggerMode_ && index >= 0 && size_t(index) < sources.size()) {
    const TriggerSourceEntry& entry = sources[size_t(index)];
    mode = entry.sdkMode;
    if (ioLines && entry.ioSource >= 0 && sdk_.IoControl)
      sdk_.IoControl(handle_, 0, kIoTypeTriggerSource, entry.ioSource, nullptr);
  }
  const HRESULT hr = sdk_.put_Option(handle_, BRISOMATCAM_OPTION_TRIGGER, mode);
  if (hr < 0)
    AppLogWarning("onCaptureModeChanged", QStringLiteral("%1: trigger mode %2 refused, hr = 0x%3")
                                              .arg(deviceId())
                                              .arg(mode)
                                              .arg(unsigned(hr), 8, 16, QLatin1Char('0')));
  // The exposure time of the mode: the trigger's in trigger mode.
  const stParam& time = triggerMode_ ? current_[ParamId::TriggerSwitch] : current_[ParamId::ExposureTime];
  if (time.flag && time.value >= time.min && time.value <= time.max)
    CallSdk(sdk_.put_ExpoTime, handle_, unsigned(time.value));
}

void KjUCamera::onCaptureModeChanged(bool video) {
  if (!handle_ || !current_[ParamId::TriggerSwitch].flag) return;
  if (triggerMode_ == !video) return;
  triggerMode_ = !video;
  sequenceDue_ = 0;
  applyTriggerMode();
}

void KjUCamera::onTriggerTimeChanged(unsigned long long us) {
  stParam& time = current_[ParamId::TriggerSwitch];
  if (!handle_ || !time.flag) return;
  // Kept as given: a time outside the range is refused when a run starts.
  time.value = (long long)std::min<unsigned long long>(us, 0x7fffffffffffffffull);
  if (triggerMode_ && time.value >= time.min && time.value <= time.max)
    CallSdk(sdk_.put_ExpoTime, handle_, unsigned(time.value));
}

void KjUCamera::onTriggerSourceChanged(int index) {
  stParam& source = current_[ParamId::TriggerSource];
  if (!handle_ || index < source.min || index > source.max) return;
  if (source.value == index) return;
  source.value = index;
  if (triggerMode_) applyTriggerMode();
}

void KjUCamera::onTriggerNumberChanged(int count) {
  stParam& number = current_[ParamId::TriggerNumber];
  number.value = std::clamp<long long>(count, number.min, number.max);
}

void KjUCamera::onEventTrigger(eTriggerType type) {
  if (!handle_ || !sdk_.Trigger) return;
  unsigned short count = kTriggerStopCount;
  sequenceDue_ = 0;
  switch (type) {
    case TRIGGER_STOP:
      break;
    case TRIGGER_SINGLE:
      count = 1;
      break;
    case TRIGGER_MULTI:
      count = static_cast<unsigned short>(current_[ParamId::TriggerNumber].value);
      sequenceDue_ = count;
      break;
    case TRIGGER_CONTINUOUS:
      count = kTriggerContinuousCount;
      break;
    default:
      return;
  }
  const HRESULT hr = sdk_.Trigger(handle_, count);
  if (hr < 0) {
    AppLogWarning("onEventTrigger", QStringLiteral("%1: trigger %2 refused, hr = 0x%3")
                                        .arg(deviceId())
                                        .arg(count)
                                        .arg(unsigned(hr), 8, 16, QLatin1Char('0')));
    if (sequenceDue_ > 0) {
      sequenceDue_ = 0;
      emit sendEvent(EVENT_TRIGGER_DONE, 0);
    }
  }
}

void KjUCamera::handOnFrame(const QImage& frame) {
  if (recorder_.isOpen()) {
    QString why;
    bool written = false;
    if (deep_) {
      QImage shown;
      ShownCopy(frame, maxBits_, shown);
      written = recorder_.addFrame(shown, &why);
    } else {
      written = recorder_.addFrame(frame, &why);
    }
    if (!written) stopRecording(1, why);
  }
  if (sequenceDue_ <= 0) return;
  --sequenceDue_;
  emit multiTriggerd(frame.copy());
  if (sequenceDue_ == 0) emit sendEvent(EVENT_TRIGGER_DONE, 0);
}

void KjUCamera::setIOControl(const IOParam& p) {
  if (!handle_ || !sdk_.IoControl || !current_[ParamId::ModelFlags].flag) return;
  for (const IoControlCall& call : IoControlCalls(p))
    sdk_.IoControl(handle_, call.line, call.type, call.value, nullptr);
}

void KjUCamera::resetCounter() {
  if (!handle_ || !sdk_.IoControl) return;
  sdk_.IoControl(handle_, kResetCounterCall.line, kResetCounterCall.type, kResetCounterCall.value, nullptr);
}

void KjUCamera::onLightValueChanged(int value) {
  if (!handle_) return;
  lightLevel_ = std::max(0, value);
  CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_LIGHTSOURCE, lightLevel_);
}

void KjUCamera::setLightStatus(const bool& on) {
  if (!handle_) return;
  CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_LIGHTSOURCE, on ? lightLevel_ : 0);
}
