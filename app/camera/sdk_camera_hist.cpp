// The SDK camera's histogram, level range and black offsets: the
// histogram callback installed while the dock asks for it, the level range
// of the histogram panel, the black balance (channels, one-shot) and the
// black level, over the SDK's exports of the loader table.
#include <array>

#include "camera/sdk_call.h"
#include "camera/sdk_camera.h"
#include "sdk/lib_loader.h"

namespace {
constexpr int kLevelTop = 255;
constexpr int kGreyChannelIndex = 4;
}  // namespace

void KjUCamera::installHistCb(HistCallback callback, void* context) {
  if (!handle_) {
    const std::lock_guard<std::mutex> lock(histMutex_);
    histCb_ = nullptr;
    histCtx_ = nullptr;
    return;
  }
  if (callback) {
    {
      const std::lock_guard<std::mutex> lock(histMutex_);
      histCb_ = callback;
      histCtx_ = context;
    }
    CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_HISTOGRAM, 1);
    const HRESULT hr = CallSdk(sdk_.GetHistogram, handle_, &KjUCamera::HistogramTrampoline, static_cast<void*>(this));
    if (hr < 0) LogRefused("installHistCb", deviceId(), hr);
    return;
  }
  CallSdk(sdk_.GetHistogram, handle_, BrisomatcamHistogramCallback(nullptr), static_cast<void*>(nullptr));
  CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_HISTOGRAM, 0);
  // The SDK may still be inside the trampoline: taking the lock waits for it.
  const std::lock_guard<std::mutex> lock(histMutex_);
  histCb_ = nullptr;
  histCtx_ = nullptr;
}

void BRISOMATCAM_CALL KjUCamera::HistogramTrampoline(const float* y, const float* r, const float* g, const float* b,
                                                     void* ctx) {
  auto* camera = static_cast<KjUCamera*>(ctx);
  if (!camera || !y || !r || !g || !b) return;
  const std::lock_guard<std::mutex> lock(camera->histMutex_);
  // The dock's callback takes its arguments in reverse row order.
  if (camera->histCb_) camera->histCb_(y, b, g, r, camera->histCtx_);
}

void KjUCamera::onLevelChanged(ushort* low, ushort* high) {
  if (!handle_ || !low || !high) return;
  const HRESULT hr = CallSdk(sdk_.put_LevelRange, handle_, static_cast<const unsigned short*>(low),
                             static_cast<const unsigned short*>(high));
  if (hr < 0) LogRefused("onLevelChanged", deviceId(), hr);
}

void KjUCamera::onCurHistChanneltIndexChanged(int index) {
  if (index < 0) return;
  emit sendEvent(EVENT_HIST_CHANNEL, current_[ParamId::MonochromeEnable].value ? kGreyChannelIndex : index);
}

void KjUCamera::onHistDftClicked(bool) {
  ushort low[4] = {0, 0, 0, 0};
  ushort high[4] = {kLevelTop, kLevelTop, kLevelTop, kLevelTop};
  emit histLevelChanged(low, high);
  if (!handle_) return;
  const HRESULT hr = CallSdk(sdk_.put_LevelRange, handle_, static_cast<const unsigned short*>(low),
                             static_cast<const unsigned short*>(high));
  if (hr < 0) LogRefused("onHistDftClicked", deviceId(), hr);
}

void KjUCamera::onHistAutoClicked(bool) {
  if (!handle_) return;
  HRESULT hr = CallSdk(sdk_.LevelRangeAuto, handle_);
  ushort low[4] = {}, high[4] = {};
  if (hr >= 0) hr = CallSdk(sdk_.get_LevelRange, handle_, low, high);
  if (hr < 0) {
    LogRefused("onHistAutoClicked", deviceId(), hr);
    return;
  }
  emit histLevelChanged(low, high);
}

void KjUCamera::announceSettings() {
  if (!handle_) return;
  unsigned short bb[3] = {};
  if (CallSdk(sdk_.get_BlackBalance, handle_, bb) >= 0) emit setBbVal(bb);
  ushort low[4] = {}, high[4] = {};
  if (CallSdk(sdk_.get_LevelRange, handle_, low, high) >= 0) emit histLevelChanged(low, high);
  const stParam& rate = current_[ParamId::PreciseFrameRate];
  if (rate.flag && rateRangeKnown_) emit preciseFramerate(int(rate.min), int(rate.max), int(rate.value));
}

void KjUCamera::putBlackBalance(int channel, int value) {
  if (!handle_) return;
  unsigned short bb[3] = {};
  HRESULT hr = CallSdk(sdk_.get_BlackBalance, handle_, bb);
  if (hr >= 0) {
    const auto v = static_cast<unsigned short>(std::clamp(value, 0, 0xFFFF));
    for (int c = 0; c < 3; ++c)
      if (channel == 3 || channel == c) bb[c] = v;
    hr = CallSdk(sdk_.put_BlackBalance, handle_, static_cast<const unsigned short*>(bb));
  }
  if (hr < 0) LogRefused("putBlackBalance", deviceId(), hr);
}

void KjUCamera::onBBRedValueChanged(int value) { putBlackBalance(0, value); }
void KjUCamera::onBBGreenValueChanged(int value) { putBlackBalance(1, value); }
void KjUCamera::onBBBlueValueChanged(int value) { putBlackBalance(2, value); }
void KjUCamera::onBBGrayValueChanged(int value) { putBlackBalance(3, value); }

void KjUCamera::onBBClicked(bool) {
  if (!handle_) return;
  const HRESULT hr = CallSdk(sdk_.AbbOnce, handle_, &KjUCamera::AbbCallback, static_cast<void*>(this));
  if (hr < 0) LogRefused("onBBClicked", deviceId(), hr);
}

void BRISOMATCAM_CALL KjUCamera::AbbCallback(const unsigned short level[3], void* ctx) {
  auto* camera = static_cast<KjUCamera*>(ctx);
  if (!camera || !level) return;
  // A copy goes to the GUI thread; the signal's pointer is valid there only.
  std::array<unsigned short, 3> copy = {level[0], level[1], level[2]};
  QMetaObject::invokeMethod(
      camera,
      [camera, copy]() mutable {
        if (camera->handle_) emit camera->setBbVal(copy.data());
      },
      Qt::QueuedConnection);
}

void KjUCamera::onBlackBlanceValueChanged(int value) {
  const stParam& level = current_[ParamId::BlackLevel];
  if (!handle_ || !level.flag) return;
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_BLACKLEVEL, std::max(value, 0));
  if (hr < 0) LogRefused("onBlackBlanceValueChanged", deviceId(), hr);
  current_[ParamId::BlackLevel].value = std::max(value, 0);
}

void KjUCamera::readAbbRect() {
  BrisomatcamRect r{};
  if (!handle_ || CallSdk(sdk_.get_ABBAuxRect, handle_, &r) < 0) {
    abbRect_ = QRect();
    return;
  }
  abbRect_ = QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

void KjUCamera::putAbbRect(const QRect& rect) {
  // In the delivered picture's coordinates, as the view holds them.
  const BrisomatcamRect r{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
  const HRESULT hr = CallSdk(sdk_.put_ABBAuxRect, handle_, &r);
  if (hr < 0) LogRefused("onAuxRectChanged", deviceId(), hr);
  readAbbRect();
}
