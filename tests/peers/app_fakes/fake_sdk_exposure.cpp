// The scripted SDK's exposure exports (fake_sdk.h).
#include <algorithm>

#include "fake_sdk.h"

namespace {
// The bit moveExposure passes to raise once the new values are in place.
constexpr unsigned kExposureEvent = 0x1;
}  // namespace

void FakeSdk::bindExposure(SdkFunctions& table) {
  table.get_AutoExpoEnable = &GetAutoExpoEnable;
  table.put_AutoExpoEnable = &PutAutoExpoEnable;
  table.get_AutoExpoTarget = &GetAutoExpoTarget;
  table.put_AutoExpoTarget = &PutAutoExpoTarget;
  table.get_ExpoTime = &GetExpoTime;
  table.put_ExpoTime = &PutExpoTime;
  table.get_ExpTimeRange = &GetExpTimeRange;
  table.get_ExpoAGain = &GetExpoAGain;
  table.put_ExpoAGain = &PutExpoAGain;
  table.get_ExpoAGainRange = &GetExpoAGainRange;
  table.get_HZ = &GetHZ;
  table.put_HZ = &PutHZ;
  table.get_AEAuxRect = &GetAEAuxRect;
  table.put_AEAuxRect = &PutAEAuxRect;
}

// Takes no lock itself, so the caller must keep other threads away from these fields. The script
// is copied first because the start time and gain are read from that copy; later puts change the
// copy alone, and the next reset brings the scripted values back.
void FakeSdk::resetExposure() {
  exposure_ = exposureScript_;
  expoTime_ = exposure_.timeDef;
  expoGain_ = exposure_.gainDef;
  // Uses width_ and height_ as they stand at the reset, so they must be set before it. Integer
  // division rounds down: 1001 gives 500.
  aeRect_ = BrisomatcamRect{0, 0, width_ / 2, height_ / 2};
  timesPut_.clear();
  gainsPut_.clear();
  hzPut_.clear();
  cgPut_.clear();
  aeRectsPut_.clear();
}

#define FAKE_GETTER(type, name, expr)         \
  type FakeSdk::name() const {                \
    std::lock_guard<std::mutex> hold(mutex_); \
    return expr;                              \
  }
// These return by value under the lock, so a list a test holds is a snapshot that later puts don't
// change.
FAKE_GETTER(unsigned, expoTime, expoTime_)
FAKE_GETTER(unsigned short, expoGain, expoGain_)
FAKE_GETTER(int, autoExpo, exposure_.ae)
FAKE_GETTER(unsigned short, autoExpoTarget, exposure_.target)
FAKE_GETTER(int, hz, exposure_.hz)
FAKE_GETTER(int, cg, exposure_.cg)
FAKE_GETTER(std::vector<unsigned>, timesPut, timesPut_)
FAKE_GETTER(std::vector<unsigned short>, gainsPut, gainsPut_)
FAKE_GETTER(std::vector<int>, hzPut, hzPut_)
FAKE_GETTER(std::vector<int>, cgPut, cgPut_)
FAKE_GETTER(std::vector<BrisomatcamRect>, aeRectsPut, aeRectsPut_)
#undef FAKE_GETTER

void FakeSdk::moveExposure(unsigned time, unsigned short gain) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // Neither checked against the scripted ranges nor noted in timesPut_ and gainsPut_, which hold
    // only what came through the put exports.
    expoTime_ = time;
    expoGain_ = gain;
  }
  // Raised after the block has released mutex_. The exports lock that same non-recursive mutex, so
  // a handler that reads the new time from within raise would otherwise deadlock.
  raise(kExposureEvent);
}

// Every export checks the handle and the open camera under the lock.
#define FAKE_OPEN_CAMERA(f)                           \
  FakeSdk& f = instance();                            \
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG; \
  std::lock_guard<std::mutex> hold(f.mutex_);         \
  if (!f.open_) return BRISOMATCAM_E_UNEXPECTED

HRESULT FakeSdk::GetAutoExpoEnable(HVaskcam h, int* mode) {
  // The macro declares f and the lock in this scope, so the lock lasts until the return. A failed
  // check returns before the output is written.
  FAKE_OPEN_CAMERA(f);
  *mode = f.exposure_.ae;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::PutAutoExpoEnable(HVaskcam h, int mode) {
  FAKE_OPEN_CAMERA(f);
  // Stored as 0 or 1, so a put of 2 reads back as 1.
  f.exposure_.ae = mode != 0 ? 1 : 0;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetAutoExpoTarget(HVaskcam h, unsigned short* target) {
  FAKE_OPEN_CAMERA(f);
  *target = f.exposure_.target;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::PutAutoExpoTarget(HVaskcam h, unsigned short target) {
  FAKE_OPEN_CAMERA(f);
  f.exposure_.target = target;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetExpoTime(HVaskcam h, unsigned* time) {
  FAKE_OPEN_CAMERA(f);
  *time = f.expoTime_;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::PutExpoTime(HVaskcam h, unsigned time) {
  FAKE_OPEN_CAMERA(f);
  // The two limits are sorted, so a script may give them in either order: with timeMin 500 and
  // timeMax 100, a time of 300 passes and 501 is refused.
  const unsigned lo = std::min(f.exposure_.timeMin, f.exposure_.timeMax);
  const unsigned hi = std::max(f.exposure_.timeMin, f.exposure_.timeMax);
  if (time < lo || time > hi) return BRISOMATCAM_E_INVALIDARG;
  f.expoTime_ = time;
  // Reached only by accepted times; a refused one changes neither the value nor the list.
  f.timesPut_.push_back(time);
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetExpTimeRange(HVaskcam h, unsigned* min, unsigned* max, unsigned* def) {
  FAKE_OPEN_CAMERA(f);
  // Hides the range from the caller only: PutExpoTime still applies timeMin and timeMax.
  if (!f.exposure_.hasRange) return BRISOMATCAM_E_NOTIMPL;
  *min = f.exposure_.timeMin;
  *max = f.exposure_.timeMax;
  *def = f.exposure_.timeDef;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetExpoAGain(HVaskcam h, unsigned short* gain) {
  FAKE_OPEN_CAMERA(f);
  *gain = f.expoGain_;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::PutExpoAGain(HVaskcam h, unsigned short gain) {
  FAKE_OPEN_CAMERA(f);
  // The limits are used unsorted and are inclusive, so a script must keep gainMin at or below
  // gainMax.
  if (gain < f.exposure_.gainMin || gain > f.exposure_.gainMax) return BRISOMATCAM_E_INVALIDARG;
  f.expoGain_ = gain;
  f.gainsPut_.push_back(gain);
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetExpoAGainRange(HVaskcam h, unsigned short* min, unsigned short* max, unsigned short* def) {
  FAKE_OPEN_CAMERA(f);
  *min = f.exposure_.gainMin;
  *max = f.exposure_.gainMax;
  *def = f.exposure_.gainDef;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetHZ(HVaskcam h, int* mode) {
  FAKE_OPEN_CAMERA(f);
  *mode = f.exposure_.hz;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::PutHZ(HVaskcam h, int mode) {
  FAKE_OPEN_CAMERA(f);
  // Accepts 0, 1 and 2; a refused mode leaves hz and hzPut_ as they were.
  if (mode < 0 || mode > 2) return BRISOMATCAM_E_INVALIDARG;
  f.exposure_.hz = mode;
  f.hzPut_.push_back(mode);
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::GetAEAuxRect(HVaskcam h, BrisomatcamRect* rect) {
  FAKE_OPEN_CAMERA(f);
  *rect = f.aeRect_;
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::PutAEAuxRect(HVaskcam h, const BrisomatcamRect* rect) {
  FAKE_OPEN_CAMERA(f);
  // Copied, so the caller's rectangle need not outlive the call. It must not be null, and it isn't
  // compared with the frame size.
  f.aeRect_ = *rect;
  f.aeRectsPut_.push_back(*rect);
  return BRISOMATCAM_S_OK;
}
#undef FAKE_OPEN_CAMERA
