// The SDK camera's data form and speed: the pixel formats and the bit
// depth, skipping or binning, the speed level, the precise frame rate and
// the bandwidth share, the camera's own binning; read at open, changed by
// the panels through the SDK's exports of the loader table.
#include <algorithm>
#include <array>

#include "camera/sdk_call.h"
#include "camera/sdk_camera.h"
#include "sdk/lib_loader.h"

namespace {
// The model flags these entries depend on (the SDK's flag word).
constexpr unsigned long long kFlagMono = 1ull << 4;
constexpr unsigned long long kFlagBinSkip = 1ull << 5;
constexpr unsigned long long kFlagBlackLevel = 1ull << 22;
constexpr unsigned long long kFlagPreciseFrameRate = 1ull << 38;
constexpr long long kBandwidthMin = 1;
constexpr long long kBandwidthMax = 100;
// The black level's top in 8-bit units (the dock scales it by depth).
constexpr long long kBlackLevelTop8 = 31;

// The bits of a pixel-format code (8 for the 8-bit and the YUV forms).
int BitsOfFormat(int code) {
  // Packed and HDR forms count by the bits of a sample, not by their storage, so RAW12PACK gives
  // 12. A code not listed counts as 8 bits, which keeps onSetPixelFormat from setting deep_ for
  // it.
  switch (code) {
    case BRISOMATCAM_PIXELFORMAT_RAW10:
    case BRISOMATCAM_PIXELFORMAT_RAW10PACK:
    case BRISOMATCAM_PIXELFORMAT_HDR10HL:
      return 10;
    case BRISOMATCAM_PIXELFORMAT_RAW11:
    case BRISOMATCAM_PIXELFORMAT_HDR11HL:
      return 11;
    case BRISOMATCAM_PIXELFORMAT_RAW12:
    case BRISOMATCAM_PIXELFORMAT_RAW12PACK:
    case BRISOMATCAM_PIXELFORMAT_GMCY12:
    case BRISOMATCAM_PIXELFORMAT_HDR12HL:
      return 12;
    case BRISOMATCAM_PIXELFORMAT_RAW14:
    case BRISOMATCAM_PIXELFORMAT_HDR14HL:
      return 14;
    case BRISOMATCAM_PIXELFORMAT_RAW16:
      return 16;
    default:
      return 8;
  }
}
}  // namespace

// Fills d and also rebuilds pixelFormats_, binValues_ and binMethods_. The entries for these hold
// indexes into the lists, so a list and its entry have to be renewed together.
void KjUCamera::readFormats(CameraParam& d) {
  const unsigned long long flags = device_.model ? device_.model->flag : 0;
  unsigned short bb[3] = {};
  const bool hasBlackBalance = CallSdk(sdk_.get_BlackBalance, handle_, bb) >= 0;
  readAbbRect();
  // Both conditions are needed: a mono camera gets flag 0 even when the SDK answers the black
  // balance.
  d[ParamId::ColorBlackBalance] = {0, 0, 0, static_cast<unsigned char>(hasBlackBalance && !(flags & kFlagMono))};
  int v = 0;
  if ((flags & kFlagBlackLevel) && CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_BLACKLEVEL, &v) >= 0)
    d[ParamId::BlackLevel] = {std::max(v, 0), 0, kBlackLevelTop8, 1};
  // The return value is itself the highest speed; only a negative one is a failure.
  const HRESULT maxSpeed = CallSdk(sdk_.get_MaxSpeed, handle_);
  unsigned short speed = 0;
  if (maxSpeed >= 0 && CallSdk(sdk_.get_Speed, handle_, &speed) >= 0)
    d[ParamId::FrameSpeed] = {std::min<long long>(speed, maxSpeed), 0, maxSpeed, 1};
  // Any mode other than 0 is held as 1, the only two values onSubsampleClicked accepts.
  if ((flags & kFlagBinSkip) && CallSdk(sdk_.get_Mode, handle_, &v) >= 0)
    d[ParamId::BinSkip] = {v != 0 ? 1 : 0, 0, 1, 1};
  // The precise frame rate and the bandwidth share are read once the
  // stream runs (readFrameRateRange).
  // The pixel formats: offered when there is a choice.
  pixelFormats_.clear();
  int count = 0;
  // Index -1 asks for the number of formats, and the indexes from 0 then give their codes. The
  // count is capped at the number of codes the SDK defines.
  if (CallSdk(sdk_.get_PixelFormatSupport, handle_, static_cast<signed char>(-1), &count) >= 0) {
    for (int i = 0; i < std::min(count, int(BRISOMATCAM_PIXELFORMAT_COUNT)); ++i) {
      int code = 0;
      // A refusal ends the list but keeps the codes already found.
      if (CallSdk(sdk_.get_PixelFormatSupport, handle_, static_cast<signed char>(i), &code) < 0) break;
      pixelFormats_.append(code);
    }
  }
  if (pixelFormats_.size() > 1) {
    int code = 0;
    CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_PIXEL_FORMAT, &code);
    // indexOf gives -1 for a code outside the list; the max turns that into the first format.
    d[ParamId::PixelFormat] = {std::max<long long>(pixelFormats_.indexOf(code), 0), 0, pixelFormats_.size(), 1};
  }
  // The camera's own binning.
  binValues_.clear();
  binMethods_.clear();
  // A failure is negative, so the loop below does not run and the binning entries are not made.
  const HRESULT values = CallSdk(sdk_.get_BinningNumber, handle_);
  for (HRESULT i = 0; i < values; ++i) {
    const char* text = nullptr;
    if (CallSdk(sdk_.get_BinningValue, handle_, unsigned(i), &text) < 0 || !text) break;
    // The text is copied into a QString, so the list does not depend on the SDK's memory.
    binValues_.append(QString::fromLatin1(text));
  }
  // No count is asked for the methods: the loop goes on until the SDK refuses an index or gives no
  // text, and 64 bounds it in any case. Without binning values the methods are not asked at all.
  for (unsigned i = 0; !binValues_.isEmpty() && i < 64; ++i) {
    const char* text = nullptr;
    if (CallSdk(sdk_.get_BinningMethod, handle_, i, &text) < 0 || !text) break;
    binMethods_.append(QString::fromLatin1(text));
  }
  if (!binValues_.isEmpty() && !binMethods_.isEmpty()) {
    const char* value = nullptr;
    const char* method = nullptr;
    CallSdk(sdk_.get_Binning, handle_, &value, &method);
    // No text, or one that is not in the list, selects index 0.
    const long long vi = value ? std::max(binValues_.indexOf(QString::fromLatin1(value)), 0) : 0;
    const long long mi = method ? std::max(binMethods_.indexOf(QString::fromLatin1(method)), 0) : 0;
    d[ParamId::HBinningValue] = {vi, 0, binValues_.size() - 1, 1};
    d[ParamId::HBinningMethod] = {mi, 0, binMethods_.size() - 1, 1};
  }
}

// Writes the same entry to current_ and defaults_. It can run more than once: the entry exists
// from the first call on a model with the flag, and gets its real bounds when the SDK answers
// them.
void KjUCamera::readFrameRateRange() {
  const unsigned long long flags = device_.model ? device_.model->flag : 0;
  if (!(flags & kFlagPreciseFrameRate)) return;
  int rate = 0, lo = 0, hi = 0, band = 0;
  // Before the first frame the SDK may answer none of them: the model has
  // the setting all the same, and its values follow with the first frame.
  const bool known = CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_PRECISE_FRAMERATE, &rate) >= 0;
  // The bounds count only when the rate and both limits are answered and in order; std::clamp
  // below needs lo <= hi.
  const bool bounds = known && CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_MIN_PRECISE_FRAMERATE, &lo) >= 0 &&
                      CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_MAX_PRECISE_FRAMERATE, &hi) >= 0 && hi >= lo;
  // Without bounds the range shrinks to the rate itself, so a rate of 150 gives 150 to 150.
  if (!bounds) lo = hi = rate;
  const stParam entry = {std::clamp(rate, lo, hi), lo, hi, 1};
  // Saved before the member changes, so the signal goes out only on the step from unknown to known
  // bounds, and not again on later calls with known bounds.
  const bool wasKnown = rateRangeKnown_;
  rateRangeKnown_ = bounds;
  current_[ParamId::PreciseFrameRate] = defaults_[ParamId::PreciseFrameRate] = entry;
  if (bounds && !wasKnown && framesShown_ > 0) emit preciseFramerate(int(lo), int(hi), int(entry.value));
  // Reached only on models with the precise frame rate, because of the return at the top.
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_BANDWIDTH, &band) >= 0) {
    current_[ParamId::BandWidth] = defaults_[ParamId::BandWidth] = {
        std::clamp<long long>(band, kBandwidthMin, kBandwidthMax), kBandwidthMin, kBandwidthMax, 1};
  }
}

void KjUCamera::onShowPixelFormatName() {
  if (!handle_) return;
  // The names go out before the index, so that the index meets a filled list. A current code
  // outside the list sends no index.
  for (int code : pixelFormats_) {
    const char* name = sdk_.get_PixelFormatName ? sdk_.get_PixelFormatName(code) : nullptr;
    if (name) emit setPixelFormatName(name);
  }
  int code = 0;
  if (CallSdk(sdk_.get_Option, handle_, BRISOMATCAM_OPTION_PIXEL_FORMAT, &code) >= 0) {
    const int index = pixelFormats_.indexOf(code);
    if (index >= 0) emit setPrePixelFormat(index);
  }
}

// Makes a change that the running stream cannot take: the still is ended and the stream stopped
// first, then the change is made, then the preview starts with it. The change is called before
// this returns, so a lambda may capture the caller's locals by reference. The handle is not tested
// here; the caller must do it.
bool KjUCamera::restartWith(const std::function<void()>& change) {
  endStill();
  sdk_.Stop(handle_);
  change();
  if (!startPreview()) {
    emit sendEvent(EVENT_ERROR, ERR_PREVIEW);
    return false;
  }
  // Sent after the start, since the change may have altered deep_.
  emit sendEvent(EVENT_VIEW_FORMAT, deep_ ? 1 : 0);
  return true;
}

void KjUCamera::onBitdepthClicked(int code, bool) {
  if (code == 0 || code == 1) onCurFormatIndexChanged(code);
}

void KjUCamera::onSetPixelFormat(int index) {
  if (!handle_ || index < 0 || index >= pixelFormats_.size()) return;
  const int code = pixelFormats_[index];
  // The format in use returns early, as setting it again would interrupt the preview for nothing.
  if (code == pixelFormatCode_) return;
  const int bits = BitsOfFormat(code);
  const bool ok = restartWith([&] {
    pixelFormatCode_ = code;
    // Both the format and maxBits_ must exceed 8: a 12-bit format is deep when maxBits_ is 12, not
    // when it is 8.
    deep_ = bits > 8 && maxBits_ > 8;
    current_[ParamId::BitDepth].value = deep_ ? 1 : 0;
    current_[ParamId::PixelFormat].value = index;
  });
  if (ok) emit getBitdepth(bits, bits > 8 ? 1 : 0, true);
}

void KjUCamera::onSubsampleClicked(int mode, bool) {
  stParam& skip = current_[ParamId::BinSkip];
  if (!handle_ || !skip.flag || (mode != 0 && mode != 1)) return;
  const HRESULT hr = CallSdk(sdk_.put_Mode, handle_, mode);
  if (hr < 0) {
    LogRefused("onSubsampleClicked", deviceId(), hr);
    // The entry still holds the old mode here, so the event gives back the one that remains in
    // force.
    emit sendEvent(EVENT_SUBSAMPLE, int(skip.value));
    return;
  }
  skip.value = mode;
}

void KjUCamera::onFrameSpeedLevelChanged(int level) {
  stParam& speed = current_[ParamId::FrameSpeed];
  if (!handle_ || !speed.flag) return;
  // With a range of 0 to 3, a level of 5 becomes 3, and 3 is also what the entry keeps.
  const auto v = std::clamp<long long>(level, speed.min, speed.max);
  const HRESULT hr = CallSdk(sdk_.put_Speed, handle_, static_cast<unsigned short>(v));
  if (hr < 0) {
    LogRefused("onFrameSpeedLevelChanged", deviceId(), hr);
    return;
  }
  speed.value = v;
}

void KjUCamera::onBandWidthValueChanged(int value) {
  stParam& band = current_[ParamId::BandWidth];
  if (!handle_ || !band.flag) return;
  // The range starts at 1, so a share of 0 is sent as 1.
  const auto v = std::clamp<long long>(value, band.min, band.max);
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_BANDWIDTH, int(v));
  if (hr < 0) {
    LogRefused("onBandWidthValueChanged", deviceId(), hr);
    return;
  }
  band.value = v;
}

void KjUCamera::onPFRValueChange(int value) {
  stParam& rate = current_[ParamId::PreciseFrameRate];
  if (!handle_ || !rate.flag) return;
  // The range is the one readFrameRateRange last stored; while the bounds are unknown it is a
  // single value.
  const auto v = std::clamp<long long>(value, rate.min, rate.max);
  const HRESULT hr = CallSdk(sdk_.put_Option, handle_, BRISOMATCAM_OPTION_PRECISE_FRAMERATE, int(v));
  if (hr < 0) {
    LogRefused("onPFRValueChange", deviceId(), hr);
    return;
  }
  rate.value = v;
}

void KjUCamera::onHBinningChanged(int value, int method) {
  if (!handle_ || value < 0 || method < 0 || value >= binValues_.size() || method >= binMethods_.size()) return;
  // The SDK takes the texts, not the indexes. The byte arrays are named locals so that the
  // pointers from constData() stay valid through the call.
  const QByteArray v = binValues_[value].toLatin1(), m = binMethods_[method].toLatin1();
  const HRESULT hr = CallSdk(sdk_.put_Binning, handle_, v.constData(), m.constData());
  if (hr < 0) {
    LogRefused("onHBinningChanged", deviceId(), hr);
    return;
  }
  // Value and method are accepted in one call, so both entries change together or neither does.
  current_[ParamId::HBinningValue].value = value;
  current_[ParamId::HBinningMethod].value = method;
}
