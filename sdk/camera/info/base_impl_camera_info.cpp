// Camera facts answered from the model record, the parameter layer or the
// device: mono mode, bit depth, field, temperature with its one-second
// cache, fan and cooler state, and the measured frame rate.
#include <atomic>

#include "camera/object/base_impl.h"
#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "port/clock.h"
#include "usb/device/cam.h"
#include "usb/device/cusb.h"

namespace bcam {

namespace {

constexpr int16_t kTemperatureLimit = 1000;  // tenths of a degree, either sign
constexpr uint32_t kTemperatureCacheMs = 1000;
constexpr uint32_t kRateWindowMs = 1500;   // samples newer than this make the window
constexpr uint32_t kRateMinSpanMs = 1000;  // shorter windows report the totals

// Both limits are themselves valid, so 1000 passes and 1001 does not; ReadTemperature relies on
// that to mark a value that was never filled in.
bool ValidTemperature(int16_t t) { return t >= -kTemperatureLimit && t <= kTemperatureLimit; }

}  // namespace

HRESULT BRISOMATCAM_CALL BaseImpl::get_MonoMode() { return (model_->flag & MODEL_FLAG_MONO) ? 0 : 1; }  // 72

HRESULT BRISOMATCAM_CALL BaseImpl::get_MaxBitDepth() { return static_cast<HRESULT>(Row().max_bit_depth); }  // 75

HRESULT BRISOMATCAM_CALL BaseImpl::get_Field() { return static_cast<HRESULT>(Row().field_count); }  // 89

// Returns a fresh reading and refreshes the cache, or falls back to the cached value when the read
// fails or is out of range. The output is written only when the result is not negative.
HRESULT BaseImpl::ReadTemperature(int16_t* value) {
  HRESULT hr;
  // Starts at 1001, outside the valid range, so a call that leaves it alone ends in the cache
  // branch below.
  int16_t t = kTemperatureLimit + 1;
  const bool cooled =
      (model_->flag & (MODEL_FLAG_TEC_CONTROL | MODEL_FLAG_TEC)) == (MODEL_FLAG_TEC_CONTROL | MODEL_FLAG_TEC);
  if (cooled) {
    // One read at a time: the cooler control reads the same sensor.
    while (layer_->temperatureReading.exchange(1) != 0) port::SleepMs(10);
    hr = device_ != nullptr ? device_->bGetSensorTemperature(&t) : BRISOMATCAM_E_UNEXPECTED;
    // Released after a failed read as well; otherwise the next reader would wait in the loop above
    // for good.
    layer_->temperatureReading.store(0);
  } else {
    // A closed device is no error here, but the value stays 1001, so the answer is a recent cached
    // value or E_FAIL.
    hr = BRISOMATCAM_S_FALSE;
    if (device_ != nullptr && device_->IsOpen()) hr = device_->bGetSensorTemperature(&t);
  }
  const uint32_t now = port::TickMs();
  if (hr < 0 || !ValidTemperature(t)) {
    // The unsigned difference survives a wrap of the tick counter: 0xFFFFFFFB to 5 is 10 ms.
    if (ValidTemperature(cachedTemperature) && now - cachedTemperatureMs <= kTemperatureCacheMs) {
      *value = cachedTemperature;
      return BRISOMATCAM_S_OK;
    }
    return hr < 0 ? hr : BRISOMATCAM_E_FAIL;
  }
  cachedTemperature = t;
  cachedTemperatureMs = now;
  *value = t;
  return hr;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Temperature(short* temperature) {  // 78
  if ((model_->flag & MODEL_FLAG_TEMPERATURE) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (temperature == nullptr) return BRISOMATCAM_E_POINTER;
  // After a counted control timeout, no further request is sent and the cache is not consulted
  // either.
  if (usbDevice_ != nullptr && usbDevice_->controlTimeoutCount.load() != 0) return BRISOMATCAM_E_UNEXPECTED;
  const HRESULT open = layer_->CheckOpen();
  if (open < 0) return open;
  int16_t t = 0;
  const HRESULT hr = ReadTemperature(&t);
  if (hr >= 0) *temperature = t;
  return hr;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_Fan(short* speed) {  // 82
  if ((model_->flag & MODEL_FLAG_FAN) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (speed == nullptr) return BRISOMATCAM_E_POINTER;
  *speed = static_cast<short>(layer_->fanSpeed);
  return BRISOMATCAM_S_OK;
}

// A model with the cooler flag but not the control flag reports 0, whatever the layer holds.
HRESULT BRISOMATCAM_CALL BaseImpl::get_TEC(int* on) {  // 84
  if ((model_->flag & MODEL_FLAG_TEC) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (on == nullptr) return BRISOMATCAM_E_POINTER;
  *on = (model_->flag & MODEL_FLAG_TEC_CONTROL) ? static_cast<int>(layer_->tecOn) : 0;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_TECTarget(int* target) {  // 87
  if ((model_->flag & MODEL_FLAG_TEC) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (target == nullptr) return BRISOMATCAM_E_POINTER;
  if (usbDevice_ != nullptr) {
    int16_t t = 0;
    const HRESULT hr = usbDevice_->bGetTecTarget(&t);
    // Only E_NOTIMPL falls through to the layer's stored target; other errors are returned with
    // the output untouched.
    if (hr != BRISOMATCAM_E_NOTIMPL) {
      if (hr >= 0) *target = t;
      return hr;
    }
  }
  *target = layer_->tecTarget;
  return BRISOMATCAM_S_OK;
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_FanMaxSpeed() {  // 91
  if ((model_->flag & MODEL_FLAG_FAN) == 0) return BRISOMATCAM_E_NOTIMPL;
  return static_cast<HRESULT>(model_->maxfanspeed);
}

HRESULT BRISOMATCAM_CALL BaseImpl::get_FrameRate(unsigned* frames, unsigned* timeMs, unsigned* total) {  // 92
  if (frames == nullptr && timeMs == nullptr && total == nullptr) return BRISOMATCAM_E_POINTER;
  return get_FrameRateEx(frames, timeMs, total, nullptr, nullptr);
}

// slot 169
HRESULT BRISOMATCAM_CALL BaseImpl::get_FrameRateEx(unsigned* frames, unsigned* timeMs, unsigned* total,
                                                   unsigned* delivered, unsigned* totalDelivered) {
  const uint32_t now = port::TickMs();
  uint32_t n = framesIn.load(), out = framesOut.load();
  uint32_t f = n, t = 0, d = out;
  bool windowed = false;
  {
    // The totals are read again under the lock so that they belong with the samples compared
    // below.
    std::lock_guard<std::mutex> hold(lock);
    n = framesIn.load();
    out = framesOut.load();
    const uint32_t count = SampleCount();
    if (count > 0) {
      // The sample just before the first one of the window; the oldest when
      // all are recent, the newest when none is.
      uint32_t first = count;
      // With now = 2000 and samples at 0, 400 and 900, the first recent one is 900, so 400 becomes
      // the base and the span is 1600 ms.
      for (uint32_t i = 0; i < count; ++i) {
        if (now - Sample(i).tick <= kRateWindowMs) {
          first = i;
          break;
        }
      }
      const FrameSample& s = Sample(first == 0 ? 0 : first == count ? count - 1 : first - 1);
      // A base at most 1000 ms old is too short a span, and the totals since the first tick are
      // reported instead.
      if (now - s.tick > kRateMinSpanMs) {
        windowed = true;
        f = n - s.in;
        d = out - s.out;
        t = now - s.tick;
        // 10 frames in 2000 ms become 11, since 6000 < 10000, while 5 frames stay 5. The 64-bit
        // products cannot overflow.
        if (uint64_t(3) * t < uint64_t(f) * 1000) ++f;  // above 3 frames per second
      }
    }
  }
  if (!windowed) {
    f = n;
    d = out;
    const uint32_t start = firstTick.load();
    t = start == 0 ? 1 : now - start;
  }
  // The reported time is at least 1, so a caller can divide by it.
  if (t == 0) t = 1;
  if (frames != nullptr) *frames = f;
  if (timeMs != nullptr) *timeMs = t;
  if (total != nullptr) *total = n;
  if (delivered != nullptr) *delivered = d;
  if (totalDelivered != nullptr) *totalDelivered = out;
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
