// The SDK camera's picture look: white balance by temperature and tint (or
// by gains where the model has no temperature), the one-shot white balance
// and its region, hue, saturation, brightness, contrast, gamma, colour or
// grey, the flips, sharpening, denoise, low noise, anti-shutter, the
// shutter mode, the tone curve and the demosaic method, over the SDK's
// exports of the loader table. Every value the panels send is kept inside
// the entry's range before it reaches the SDK; an entry the SDK does not
// answer at open stays unsupported and its slot does nothing.
#include <algorithm>
#include <array>

#include "base/app_log.h"
#include "camera/sdk_call.h"
#include "camera/sdk_camera.h"
#include "sdk/lib_loader.h"

namespace {

// The ranges of the SDK's software pipeline.
constexpr stParam kTemp = {6503, 2000, 15000, 1};
constexpr stParam kTint = {1000, 200, 2500, 1};
constexpr stParam kHue = {0, -180, 180, 1};
constexpr stParam kSaturation = {128, 0, 255, 1};
constexpr stParam kBrightness = {0, -255, 255, 1};
constexpr stParam kContrast = {0, -255, 255, 1};
constexpr stParam kGamma = {100, 20, 180, 1};
constexpr stParam kWbGain = {0, -127, 127, 1};
constexpr long long kDenoiseMax = 100;
constexpr long long kToneMax = BRISOMATCAM_CURVE_LOGARITHMIC;
constexpr int kSharpDefault = BRISOMATCAM_SHARPENING_VALUE(0, 2, 0);

// The demosaic list of the panel against the SDK's numbering.
constexpr std::array<int, 4> kDemosaicOfIndex = {BRISOMATCAM_DEMOSAIC_BILINEAR, BRISOMATCAM_DEMOSAIC_VNG,
                                                 BRISOMATCAM_DEMOSAIC_AHD, BRISOMATCAM_DEMOSAIC_EDGE_AWARE};

// The event that shows an entry's value again in its panel.
constexpr std::pair<ParamId, eEvent> kShownBy[] = {{ParamId::Hue, EVENT_HUE},
                                                   {ParamId::Saturation, EVENT_SATURATION},
                                                   {ParamId::Gamma, EVENT_GAMMA},
                                                   {ParamId::Contrast, EVENT_CONTRAST},
                                                   {ParamId::Brightness, EVENT_BRIGHTNESS},
                                                   {ParamId::Sharpnesss, EVENT_SHARPNESS},
                                                   {ParamId::Denoise, EVENT_DENOISE},
                                                   {ParamId::ToneMapping, EVENT_TONE_MAPPING},
                                                   {ParamId::Debayer, EVENT_DEBAYER},
                                                   {ParamId::WhiteBalanceTemp, EVENT_WB_TEMP},
                                                   {ParamId::WhiteBalanceTint, EVENT_WB_TINT}};

stParam WithValue(stParam p, long long v) {
  p.value = std::clamp(v, p.min, p.max);
  return p;
}
}  // namespace

int KjUCamera::DemosaicOfIndex(int index) {
  return index >= 0 && index < int(kDemosaicOfIndex.size()) ? kDemosaicOfIndex[size_t(index)] : -1;
}

int KjUCamera::IndexOfDemosaic(int method) {
  const auto it = std::find(kDemosaicOfIndex.begin(), kDemosaicOfIndex.end(), method);
  return it == kDemosaicOfIndex.end() ? -1 : int(it - kDemosaicOfIndex.begin());
}

void KjUCamera::readLook(CameraParam& d) {
  int temp = 0, tint = 0;
  if (CallSdk(sdk_.get_TempTint, handle_, &temp, &tint) >= 0) {
    d[ParamId::WhiteBalanceTemp] = WithValue(kTemp, temp);
    d[ParamId::WhiteBalanceTint] = WithValue(kTint, tint);
  }
  int gains[3] = {};
  if (CallSdk(sdk_.get_WhiteBalanceGain, handle_, gains) >= 0) {
    d[ParamId::WhiteBalanceR] = WithValue(kWbGain, gains[0]);
    d[ParamId::WhiteBalanceG] = WithValue(kWbGain, gains[1]);
    d[ParamId::WhiteBalanceB] = WithValue(kWbGain, gains[2]);
  }
  int v = 0;
  if (CallSdk(sdk_.get_Hue, handle_, &v) >= 0) d[ParamId::Hue] = WithValue(kHue, v);
  if (CallSdk(sdk_.get_Saturation, handle_, &v) >= 0) d[ParamId::Saturation] = WithValue(kSaturation, v);
  if (CallSdk(sdk_.get_Brightness, handle_, &v) >= 0) d[ParamId::Brightness] = WithValue(kBrightness, v);
  if (CallSdk(sdk_.get_Contrast, handle_, &v) >= 0) d[ParamId::Contrast] = WithValue(kContrast, v);
  if (CallSdk(sdk_.get_Gamma, handle_, &v) >= 0) d[ParamId::Gamma] = WithValue(kGamma, v);
  if (CallSdk(sdk_.get_Chrome, handle_, &v) >= 0) d[ParamId::MonochromeEnable] = {v != 0, 0, 1, 1};
  if (CallSdk(sdk_.get_HFlip, handle_, &v) >= 0) d[ParamId::HFlip] = {v != 0, 0, 1, 1};
  if (CallSdk(sdk_.get_VFlip, handle_, &v) >= 0) d[ParamId::VFlip] = {v != 0, 0, 1, 1};
  // The panel keeps its own field ranges: the word alone.
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_SHARPENING, &v) >= 0) d[ParamId::Sharpnesss] = {v, 0, 0, 1};
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_DENOISE, &v) >= 0)
    d[ParamId::Denoise] = {std::clamp<long long>(v, 0, kDenoiseMax), 0, kDenoiseMax, 1};
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_LOW_NOISE, &v) >= 0)
    d[ParamId::LowNoise] = {v != 0, 0, 1, 1};
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_ANTI_SHUTTER, &v) >= 0)
    d[ParamId::Antishutter] = {v != 0, 0, 1, 1};
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_GLOBAL_RESET, &v) >= 0) {
    // The list then offers the rolling shutter (index 0) and the global reset.
    d[ParamId::RollingShutter] = {0, 0, 0, 1};
    d[ParamId::GlobalReset] = {v != 0, 0, 1, 1};
  }
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_CURVE, &v) >= 0)
    d[ParamId::ToneMapping] = {std::clamp<long long>(v, 0, kToneMax), 0, kToneMax, 1};
  // A method the list does not hold shows no selection (-1).
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_DEMOSAIC, &v) >= 0)
    d[ParamId::Debayer] = {IndexOfDemosaic(v), -1, int(kDemosaicOfIndex.size()) - 1, 1};
  readAwbRect();
}

void KjUCamera::writeLook() {
  const CameraParam& c = current_;
  if (c[ParamId::WhiteBalanceTemp].flag)
    CallSdk(sdk_.put_TempTint, handle_, int(c[ParamId::WhiteBalanceTemp].value),
            int(c[ParamId::WhiteBalanceTint].value));
  const struct {
    ParamId id;
    HRESULT(BRISOMATCAM_CALL* put)(HVaskcam, int);
  } puts[] = {{ParamId::Hue, sdk_.put_Hue},
              {ParamId::Saturation, sdk_.put_Saturation},
              {ParamId::Brightness, sdk_.put_Brightness},
              {ParamId::Contrast, sdk_.put_Contrast},
              {ParamId::Gamma, sdk_.put_Gamma},
              {ParamId::MonochromeEnable, sdk_.put_Chrome},
              {ParamId::HFlip, sdk_.put_HFlip},
              {ParamId::VFlip, sdk_.put_VFlip}};
  for (const auto& p : puts) {
    if (c[p.id].flag) CallSdk(p.put, handle_, int(c[p.id].value));
  }
  if (c[ParamId::ToneMapping].flag)
    CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_CURVE, int(c[ParamId::ToneMapping].value));
  const int method = DemosaicOfIndex(int(c[ParamId::Debayer].value));
  if (c[ParamId::Debayer].flag && method >= 0) CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_DEMOSAIC, method);
}

void KjUCamera::showKept(ParamId id) {
  // A refused value: the panel goes back to the one the camera keeps (which
  // the camera took before, so a second round ends there).
  for (const auto& [entry, event] : kShownBy) {
    if (entry == id) emit sendEvent(event, int(current_[id].value));
  }
}

bool KjUCamera::putLookValue(ParamId id, int value, const char* op, HRESULT(BRISOMATCAM_CALL* put)(HVaskcam, int)) {
  stParam& p = current_[id];
  if (!handle_ || !p.flag) return false;
  const long long v = std::clamp<long long>(value, p.min, p.max);
  const HRESULT hr = CallSdk(put, handle_, int(v));
  if (hr < 0) {
    LogRefused(op, deviceId(), hr);
    showKept(id);
    return false;
  }
  p.value = v;
  return true;
}

bool KjUCamera::putLookOption(ParamId id, unsigned option, int value, const char* op) {
  stParam& p = current_[id];
  if (!handle_ || !p.flag) return false;
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, option, value);
  if (hr < 0) {
    LogRefused(op, deviceId(), hr);
    showKept(id);
    return false;
  }
  p.value = value;
  return true;
}

void KjUCamera::putTempTint(long long temp, long long tint, const char* op) {
  stParam& t = current_[ParamId::WhiteBalanceTemp];
  stParam& n = current_[ParamId::WhiteBalanceTint];
  if (!handle_ || !t.flag) return;
  temp = std::clamp(temp, t.min, t.max);
  tint = std::clamp(tint, n.min, n.max);
  const HRESULT hr = CallSdk(sdk_.put_TempTint, handle_, int(temp), int(tint));
  if (hr < 0) {
    LogRefused(op, deviceId(), hr);
    showKept(ParamId::WhiteBalanceTemp);
    showKept(ParamId::WhiteBalanceTint);
    return;
  }
  t.value = temp;
  n.value = tint;
}

void KjUCamera::onWBTempValueChanged(int value) {
  putTempTint(value, current_[ParamId::WhiteBalanceTint].value, "onWBTempValueChanged");
}

void KjUCamera::onWBTintValueChanged(int value) {
  putTempTint(current_[ParamId::WhiteBalanceTemp].value, value, "onWBTintValueChanged");
}

void BRISOMATCAM_CALL KjUCamera::AwbCallback(int temp, int tint, void* ctx) {
  // On a thread of the SDK: the result goes to the camera's thread.
  auto* camera = static_cast<KjUCamera*>(ctx);
  QMetaObject::invokeMethod(
      camera, [camera, temp, tint] { camera->onAwbDone(temp, tint); }, Qt::QueuedConnection);
}

void KjUCamera::onAwbDone(int temp, int tint) {
  stParam& t = current_[ParamId::WhiteBalanceTemp];
  stParam& n = current_[ParamId::WhiteBalanceTint];
  if (!handle_ || !t.flag) return;
  t.value = std::clamp<long long>(temp, t.min, t.max);
  n.value = std::clamp<long long>(tint, n.min, n.max);
  emit sendEvent(EVENT_WB_TEMP, int(t.value));
  emit sendEvent(EVENT_WB_TINT, int(n.value));
}

void KjUCamera::onWBClicked(bool) {
  if (!handle_ || !current_[ParamId::WhiteBalanceTemp].flag) return;
  const HRESULT hr = CallSdk(sdk_.AwbOnce, handle_, &KjUCamera::AwbCallback, static_cast<void*>(this));
  if (hr < 0) LogRefused("onWBClicked", deviceId(), hr);
}

void KjUCamera::onWBDftClicked(bool) {
  if (!handle_ || !current_[ParamId::WhiteBalanceTemp].flag) return;
  putTempTint(defaults_[ParamId::WhiteBalanceTemp].value, defaults_[ParamId::WhiteBalanceTint].value, "onWBDftClicked");
  emit sendEvent(EVENT_WB_TEMP, int(current_[ParamId::WhiteBalanceTemp].value));
  emit sendEvent(EVENT_WB_TINT, int(current_[ParamId::WhiteBalanceTint].value));
}

void KjUCamera::putGain(int colour, int value) {
  static constexpr ParamId kGains[3] = {ParamId::WhiteBalanceR, ParamId::WhiteBalanceG, ParamId::WhiteBalanceB};
  stParam& p = current_[kGains[colour]];
  if (!handle_ || !p.flag) return;
  int gains[3];
  for (int i = 0; i < 3; ++i) gains[i] = int(current_[kGains[i]].value);
  gains[colour] = int(std::clamp<long long>(value, p.min, p.max));
  const HRESULT hr = CallSdk(sdk_.put_WhiteBalanceGain, handle_, static_cast<const int*>(gains));
  if (hr < 0) {
    LogRefused("put_WhiteBalanceGain", deviceId(), hr);
    return;
  }
  p.value = gains[colour];
}

void KjUCamera::onWBRValueChanged(int value) { putGain(0, value); }
void KjUCamera::onWBGValueChanged(int value) { putGain(1, value); }
void KjUCamera::onWBBValueChanged(int value) { putGain(2, value); }

void KjUCamera::onHueValueChanged(int value) { putLookValue(ParamId::Hue, value, "onHueValueChanged", sdk_.put_Hue); }
void KjUCamera::onSatValueChanged(int value) {
  putLookValue(ParamId::Saturation, value, "onSatValueChanged", sdk_.put_Saturation);
}
void KjUCamera::onBriValueChanged(int value) {
  putLookValue(ParamId::Brightness, value, "onBriValueChanged", sdk_.put_Brightness);
}
void KjUCamera::onContrastValueChanged(int value) {
  putLookValue(ParamId::Contrast, value, "onContrastValueChanged", sdk_.put_Contrast);
}
void KjUCamera::onGammaValueChanged(int value) {
  putLookValue(ParamId::Gamma, value, "onGammaValueChanged", sdk_.put_Gamma);
}

void KjUCamera::onColorDftClicked(bool) {
  const struct {
    ParamId id;
    eEvent event;
    HRESULT(BRISOMATCAM_CALL* put)(HVaskcam, int);
  } rows[] = {{ParamId::Hue, EVENT_HUE, sdk_.put_Hue},
              {ParamId::Saturation, EVENT_SATURATION, sdk_.put_Saturation},
              {ParamId::Brightness, EVENT_BRIGHTNESS, sdk_.put_Brightness},
              {ParamId::Contrast, EVENT_CONTRAST, sdk_.put_Contrast},
              {ParamId::Gamma, EVENT_GAMMA, sdk_.put_Gamma}};
  for (const auto& r : rows) {
    if (putLookValue(r.id, int(defaults_[r.id].value), "onColorDftClicked", r.put))
      emit sendEvent(r.event, int(current_[r.id].value));
  }
}

void KjUCamera::onColorModeClicked(int, bool colour) {
  if (putLookValue(ParamId::MonochromeEnable, colour ? 0 : 1, "onColorModeClicked", sdk_.put_Chrome))
    emit sendEvent(EVENT_HIST_MODE, colour ? 0 : 1);
}

void KjUCamera::onHFlipClicked(bool on) { putLookValue(ParamId::HFlip, on, "onHFlipClicked", sdk_.put_HFlip); }
void KjUCamera::onVFlipClicked(bool on) { putLookValue(ParamId::VFlip, on, "onVFlipClicked", sdk_.put_VFlip); }

void KjUCamera::onSharpDftClicked() {
  if (putLookOption(ParamId::Sharpnesss, BRISOMATCAM_OPTION_SHARPENING, kSharpDefault, "onSharpDftClicked"))
    emit sendEvent(EVENT_SHARPNESS, kSharpDefault);
}

void KjUCamera::onSharpValueChanged(int word) {
  putLookOption(ParamId::Sharpnesss, BRISOMATCAM_OPTION_SHARPENING, word, "onSharpValueChanged");
}

void KjUCamera::onSharpnessValueChanged(int word) {
  putLookOption(ParamId::Sharpnesss, BRISOMATCAM_OPTION_SHARPENING, word, "onSharpnessValueChanged");
}

void KjUCamera::onDenoiseValueChanged(int value) {
  const stParam& p = current_[ParamId::Denoise];
  putLookOption(ParamId::Denoise, BRISOMATCAM_OPTION_DENOISE, int(std::clamp<long long>(value, p.min, p.max)),
                "onDenoiseValueChanged");
}

void KjUCamera::onEnableLowNoise(int on) {
  putLookOption(ParamId::LowNoise, BRISOMATCAM_OPTION_LOW_NOISE, on != 0, "onEnableLowNoise");
}

void KjUCamera::onSetAntiShutter(int state) {
  putLookOption(ParamId::Antishutter, BRISOMATCAM_OPTION_ANTI_SHUTTER, state != 0, "onSetAntiShutter");
}

void KjUCamera::onShutterCbbIndexChanged(int index) {
  // The list: the rolling or global shutter first when the camera has one,
  // then the global reset.
  const bool first = current_[ParamId::GlobalShutter].flag || current_[ParamId::RollingShutter].flag;
  if (index < 0 || !current_[ParamId::GlobalReset].flag) return;
  const int reset = first ? (index == 1) : (index == 0);
  putLookOption(ParamId::GlobalReset, BRISOMATCAM_OPTION_GLOBAL_RESET, reset, "onShutterCbbIndexChanged");
}

void KjUCamera::onToneMappingCbbIndexChanged(int index) {
  if (index < 0 || index > kToneMax) return;
  putLookOption(ParamId::ToneMapping, BRISOMATCAM_OPTION_CURVE, index, "onToneMappingCbbIndexChanged");
}

void KjUCamera::onDebayerCbbIndexChanged(int index) {
  const int method = DemosaicOfIndex(index);
  if (method < 0 || !handle_ || !current_[ParamId::Debayer].flag) return;
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_DEMOSAIC, method);
  if (hr < 0) {
    LogRefused("onDebayerCbbIndexChanged", deviceId(), hr);
    showKept(ParamId::Debayer);
    return;
  }
  current_[ParamId::Debayer].value = index;
}

void KjUCamera::onMiscDftClicked() {
  const stParam& denoise = defaults_[ParamId::Denoise];
  if (putLookOption(ParamId::Denoise, BRISOMATCAM_OPTION_DENOISE, int(denoise.value), "onMiscDftClicked"))
    emit sendEvent(EVENT_DENOISE, int(denoise.value));
  const int index = int(defaults_[ParamId::Debayer].value);
  if (current_[ParamId::Debayer].flag && index >= 0) {
    onDebayerCbbIndexChanged(index);
    emit sendEvent(EVENT_DEBAYER, index);
  }
  const int tone = int(defaults_[ParamId::ToneMapping].value);
  if (putLookOption(ParamId::ToneMapping, BRISOMATCAM_OPTION_CURVE, tone, "onMiscDftClicked"))
    emit sendEvent(EVENT_TONE_MAPPING, tone);
}

void KjUCamera::readAwbRect() {
  BrisomatcamRect r{};
  if (!handle_ || CallSdk(sdk_.get_AWBAuxRect, handle_, &r) < 0) {
    awbRect_ = QRect();
    awbRegion_ = false;
    return;
  }
  awbRegion_ = true;
  awbRect_ = QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

void KjUCamera::putAwbRect(const QRect& rect) {
  // In the delivered picture's coordinates, as the view holds them.
  const BrisomatcamRect r{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  const HRESULT hr = CallSdk(sdk_.put_AWBAuxRect, handle_, &r);
  if (hr < 0) LogRefused("onAuxRectChanged", deviceId(), hr);
  readAwbRect();
}
