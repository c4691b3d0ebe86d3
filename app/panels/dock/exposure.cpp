// The control dock's exposure: the panels' set-up from the camera's
// entries, the exposure time from the sliders, the edit dialog, the
// mains-frequency step and the defaults button (aligned to the exposure
// step and shown on both exposure displays), and the camera's exposure
// events.
#include <algorithm>
#include <cmath>

#include "camera/camera.h"
#include "panels/capture/capture_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/exposure/exp_panel.h"
#include "panels/exposure/exp_time_dialog.h"
#include "panels/power/power_panel.h"

namespace {
// The UVC kinds, whose times are used as they come.
bool UnalignedKind(int kind) { return kind >= 3 && kind <= 6; }
// Steps arrive in milliseconds and times are kept in microseconds, so a step of 10 becomes 10000.
constexpr double kUsPerMsStep = 1000.0;
}  // namespace

// Cuts to whole microseconds: 0.5 ms gives 500, 8.3335 ms gives 8333. Zero and non-finite input
// give 1.
long long ExposureStepUs(float ms) {
  // Never below 1 µs: the alignment divides by the step.
  const double us = std::isfinite(ms) ? std::trunc(double(ms) * kUsPerMsStep) : 1.0;
  // The upper bound is applied while the value is still a double, because converting a double too
  // large for long long is undefined.
  return std::max<long long>(1, (long long)std::min(us, double(KjCtrlPanel::kTriggerExposureMax)));
}

// The slider range, the edit dialog and alignExpTime all take their upper bound from here, so they
// agree on it. Without a camera it is 0.
long long KjCtrlPanel::exposureTimeMax() const {
  if (!camera_) return 0;
  const stParam& time = camera_->currentParam()[ParamId::ExposureTime];
  // A trigger camera offers at most 5 s, and never more than its range.
  return triggerSupported_ ? std::min(kTriggerExposureMax, time.max) : time.max;
}

// Rounds to the nearest multiple of the step, halves upwards, then brings the result into the
// camera's range. With a step of 10000, 24000 gives 20000 and 25000 gives 30000. Without a camera,
// and for kinds 3 to 6, the time comes back unchanged and unbounded.
long long KjCtrlPanel::alignExpTime(long long t) const {
  if (!camera_ || UnalignedKind(camera_->camType())) return t;
  const long long step = std::max<long long>(expStep_, 1);
  const long long min = camera_->currentParam()[ParamId::ExposureTime].min;
  const long long max = exposureTimeMax();
  long long u = (long long)(double(t) + double(step) * 0.5);
  u -= u % step;
  // Rounding can leave the range at either end. With step 10000 and minimum 100, 3000 rounds to 0
  // and is lifted to 10000; with maximum 35000, 35000 rounds to 40000 and is lowered to 30000.
  if (u < min) u += step;
  if (u > max) u -= step;
  // A range narrower than the step holds no multiple: its bound then.
  return std::clamp(u, min, std::max(min, max));
}

// Reads the camera without a check, so the caller must have one; reSetParamRange returns early
// otherwise. The controls are enabled first, then filled, and the exposure panel's are enabled
// again at the end.
void KjCtrlPanel::reSetExposureRange() {
  const CameraParam& param = camera_->currentParam();
  const stParam& ae = param[ParamId::AutoExposureEnable];
  const stParam& target = param[ParamId::AutoExposureTarget];
  const stParam& time = param[ParamId::ExposureTime];
  const stParam& gain = param[ParamId::ExposureAGain];
  const bool aeOn = ae.value != 0;
  // 2
  expPanel_->enableTarget(aeOn && target.flag);
  expPanel_->enableExpTime(time.flag);
  expPanel_->enableGain(gain.flag);
  expPanel_->enableLLC(param[ParamId::ExposureComp].flag);
  expPanel_->enableAE(ae.flag);
  // The capture panel's controls go by number: 6 target, 7 time, 8 gain, 9 auto exposure, with the
  // same conditions as on the exposure panel.
  capturePanel_->enableUI(6, aeOn && target.flag);
  capturePanel_->enableUI(7, time.flag);
  capturePanel_->enableUI(8, gain.flag);
  capturePanel_->enableUI(9, ae.flag);
  // 3
  expPanel_->setTargetValue(int(target.value), int(target.min), int(target.max));
  int lo = 0, hi = 0;
  // The time slider moves in positions, not microseconds, so both the bounds and the current time
  // are converted by the camera before the panels get them.
  camera_->getExpSliderRange(long(time.min), long(exposureTimeMax()), &lo, &hi);
  const int p = camera_->real2Slider(long(time.value));
  expPanel_->setExpTimeValue(p, lo, hi);
  expPanel_->setExpTimeLabel(unsigned(time.value));
  expPanel_->setGainValue(int(gain.value), int(gain.min), int(gain.max));
  expPanel_->setAutoExp(aeOn);
  expPanel_->setLLC(param[ParamId::ExposureComp].value != 0);
  // Remembered so that a later event reporting this same time is dropped as no change.
  lastExpTime_ = time.value;
  // 4
  capturePanel_->setExpTgtValue(int(target.value), int(target.min), int(target.max));
  capturePanel_->setExpTimeValue(p, lo, hi);
  capturePanel_->setExpTimeLabel(unsigned(time.value));
  capturePanel_->setExpGainValue(int(gain.value), int(gain.min), int(gain.max));
  capturePanel_->setAutoExp(aeOn);
  capturePanel_->showGain(gain.flag);
  // setAutoExp enables the time, gain and target controls by auto exposure
  // alone: the camera's support has the last word.
  expPanel_->enableExpTime(!aeOn && time.flag);
  expPanel_->enableGain(!aeOn && gain.flag);
  expPanel_->enableTarget(aeOn && target.flag);
}

// Moves both time sliders only; the time labels and lastExpTime_ are not touched here.
void KjCtrlPanel::showExpSliderPos(int position) {
  expPanel_->setExpTimeValue(position, 0, 0);
  capturePanel_->setExpTimeValue(position, 0, 0);
}

// Needs an open camera. The time goes to the camera even if alignment left it unchanged.
// showPosition is false while a slider is being dragged, so the handle is not moved to the aligned
// position under the user's hand.
void KjCtrlPanel::applyAlignedExpTime(long long raw, bool showPosition) {
  const long long t = alignExpTime(raw);
  if (showPosition) showExpSliderPos(camera_->real2Slider(long(t)));
  camera_->onExpTimeValueChanged(int(t));
}

// Target and low-light compensation belong to auto exposure, time and gain to manual exposure, and
// each also needs the camera's support. With everything supported, switching auto on enables the
// target and disables time and gain.
void KjCtrlPanel::onAutoExpStateChanged(int state) {
  if (!camera_) return;
  const CameraParam& param = camera_->currentParam();
  const bool on = state != 0;
  const bool target = param[ParamId::AutoExposureTarget].flag, time = param[ParamId::ExposureTime].flag,
             gain = param[ParamId::ExposureAGain].flag;
  expPanel_->enableLLC(on && param[ParamId::ExposureComp].flag);
  expPanel_->enableTarget(on && target);
  expPanel_->enableExpTime(!on && time);
  expPanel_->enableGain(!on && gain);
  capturePanel_->enableUI(6, on && target);
  capturePanel_->enableUI(7, !on && time);
  capturePanel_->enableUI(8, !on && gain);
  panel(PanelRole::Power)->setEnable(param[ParamId::PowerFrequency].flag);
}

void KjCtrlPanel::onExpTimeStepChanged(float ms) {
  if (!camera_) return;
  const int kind = camera_->camType();
  if (kind >= 3 && kind <= 5) return;
  expStep_ = ExposureStepUs(ms);
  updateExpTimeStep();
}

// Aligns the camera's current time again and sends it back. If it is 24000 when the step becomes
// 10000, the camera gets 20000 and both sliders move there.
void KjCtrlPanel::updateExpTimeStep() {
  if (!camera_) return;
  applyAlignedExpTime(camera_->currentParam()[ParamId::ExposureTime].value, true);
}

void KjCtrlPanel::onSliderExpTimeReleased() { updateExpTimeStep(); }

void KjCtrlPanel::onSliderExpTimeChanged(int position) {
  if (!camera_) return;
  applyAlignedExpTime(camera_->slider2Real(position), false);
}

void KjCtrlPanel::onValueExpTimeEdit() {
  if (!camera_) return;
  const stParam& time = camera_->currentParam()[ParamId::ExposureTime];
  const int kind = camera_->camType();
  KjExpTimeEditDialog dialog(long(time.value), long(time.min), long(exposureTimeMax()), kind >= 4 && kind <= 6, this);
  if (dialog.exec() != QDialog::Accepted) return;
  applyAlignedExpTime(dialog.cur, true);
}

// The target and gain are only shown here, while the time is also sent to the camera. Under auto
// exposure the time and gain are left as they are.
void KjCtrlPanel::onExpDftClicked(bool) {
  if (!camera_) return;
  const CameraParam& defaults = camera_->defaultParam();
  expPanel_->setTargetValue(int(defaults[ParamId::AutoExposureTarget].value), 0, 0);
  if (!expPanel_->isAutoExp()) {
    const long long t = alignExpTime(defaults[ParamId::ExposureTime].value);
    expPanel_->setExpTimeValue(camera_->real2Slider(long(t)), 0, 0);
    camera_->onExpTimeValueChanged(int(t));
    expPanel_->setGainValue(int(defaults[ParamId::ExposureAGain].value), 0, 0);
  }
  expPanel_->repaint();
}

void KjCtrlPanel::onEventAutoExp(int value) {
  expPanel_->setAutoExp(value != 0);
  capturePanel_->setAutoExp(value != 0);
}

void KjCtrlPanel::onEventAeTarget(int value) {
  expPanel_->setTargetValue(value, 0, 0);
  capturePanel_->setExpTgtValue(value, 0, 0);
}

void KjCtrlPanel::onEventLowLight(int value) { expPanel_->setLLC(value != 0); }

void KjCtrlPanel::onEventExpTimeLabel(int value) {
  // A time is never negative: such a value is no time.
  if (value < 0 || value == lastExpTime_) return;
  lastExpTime_ = value;
  expPanel_->setExpTimeLabel(unsigned(value));
  capturePanel_->setExpTimeLabel(unsigned(value));
}

void KjCtrlPanel::onEventGainLabel(int value) {
  expPanel_->setGainLabel(value);
  capturePanel_->setExpGainLabel(value);
}

void KjCtrlPanel::onEventGain(int value) {
  expPanel_->setGainValue(value, 0, 0);
  // The label shows what the slider holds (a value outside its range is
  // brought into it).
  const int shown = expPanel_->getGainSliderPos();
  expPanel_->setGainLabel(shown);
  capturePanel_->setExpGainValue(value, 0, 0);
  capturePanel_->setExpGainLabel(shown);
}

// Aligned before the comparison, so with a step of 10000 a report of 24000 after 20000 changes
// nothing. Only the displays are updated; nothing goes back to the camera. handleEvent has already
// checked that a camera is open.
void KjCtrlPanel::onEventExpTime(int value) {
  if (value < 0) return;
  const long long t = alignExpTime(value);
  if (t == lastExpTime_) return;
  lastExpTime_ = t;
  const int p = camera_->real2Slider(long(t));
  expPanel_->setExpTimeValue(p, 0, 0);
  expPanel_->setExpTimeLabel(unsigned(t));
  capturePanel_->setExpTimeValue(p, 0, 0);
  capturePanel_->setExpTimeLabel(unsigned(t));
}

void KjCtrlPanel::onEventPowerFrequency(int value) {
  static_cast<KjPowerPanel*>(panel(PanelRole::Power))->setChecked(value, true);
}
