// The level range of the parameter layer: set by the application (range or
// automatic), computed once from the pipeline's histograms on a camera
// without its own level range, and on a camera that applies the range itself
// passed to the device, taken back from each frame's trailer and restored
// from the store at stream start.
//
// The pipeline holds the four (low, high) pairs; every pair written here
// keeps low < high (an empty or inverted pair of the values' low bytes
// becomes 0..255).
#include <atomic>
#include <cstring>
#include <mutex>

#include "camera/colour/colour_layer.h"
#include "camera/object/pl_base.h"
#include "camera/object/param_convention.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "pipeline/core/pipeline.h"
#include "pipeline/statistics/level_range.h"
#include "pipeline/colour/tone.h"
#include "usb/device/cam.h"
#include "usb/device/level_range_modes.h"

namespace bcam {

namespace {

constexpr const char* kSetName = "SetLevelRangeV2";
constexpr uint32_t kEventLevelRange = 12;
constexpr int16_t kSaveAfterFrames = 2;

void LowBytes(const uint16_t* v, uint8_t out[4]) {
  for (int c = 0; c < 4; ++c) out[c] = uint8_t(v[c]);
}

// The mode and the save count are written on the caller's thread and read
// by the trailer step on the pipeline thread.
std::atomic_ref<int16_t> Shared(const int16_t& v) { return std::atomic_ref<int16_t>(const_cast<int16_t&>(v)); }

uint32_t PackLevels(const uint8_t v[4]) {
  return uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
}

void Unpack(uint32_t packed, uint8_t out[4]) {
  for (int c = 0; c < 4; ++c) out[c] = uint8_t(packed >> (8 * c));
}

}  // namespace

bool PlBase::HardwareLevelRange() const { return (model->flag & MODEL_FLAG_LEVELRANGE_HARDWARE) != 0; }

uint32_t PlBase::LevelRangeTrailerBytes() const { return HardwareLevelRange() ? kLevelRangeTrailerBytes : 0; }

void PlBase::SetPipelineLevels(const uint8_t low[4], const uint8_t high[4]) {
  OnActive(*this, [&](auto* p) { PL_SetLevelRange(p, low, high); });
}

HRESULT PlBase::CheckLevelRangeRect(const CamRect* rect) const {
  if (rect == nullptr) return BRISOMATCAM_S_OK;
  uint32_t w, h;
  CurrentFrameSize(w, h);
  const CamRect& r = *rect;
  // An all-zero rectangle stands for the whole frame; any other must have
  // room inside it (an empty one would reach the device as a huge size).
  const bool whole = r == CamRect{};
  const bool inside = r.left >= 0 && r.top >= 0 && r.right <= int64_t(w) && r.bottom <= int64_t(h) &&
                      r.left < r.right && r.top < r.bottom;
  if (whole || inside) return BRISOMATCAM_S_OK;
  BCAM_LOG_DEBUG(kSetName, "bad rect, %d, %d, %d, %d, [%u x %u]", r.left, r.top, r.right, r.bottom, w, h);
  return BRISOMATCAM_E_INVALIDARG;
}

HRESULT PlBase::SetLevelRangeV2(uint16_t mode, const CamRect* rect, const uint16_t* low, const uint16_t* high) {
  StoreLevelRangeSave();  // an older measured range goes first: this one may replace it
  if (!HardwareLevelRange()) {
    if (mode == kLevelRangeAutoOnce) {
      LevelRangeAuto();
      return BRISOMATCAM_S_OK;
    }
    if (mode != kLevelRangeManual) return BRISOMATCAM_E_INVALIDARG;
    const HRESULT hr = ParamCheck(kSetName).Pointer(low, high).Object(HasActivePipeline()).Result();
    if (hr < 0) return hr;
    uint8_t lo[4], hi[4];
    LowBytes(low, lo);
    LowBytes(high, hi);
    SetPipelineLevels(lo, hi);
    return BRISOMATCAM_S_OK;
  }
  const bool levels = mode == kLevelRangeManual || mode == kLevelRangeFull;
  const bool automatic = mode == kLevelRangeAutoOnce || mode == kLevelRangeAutoContinuous;
  if (!levels && !automatic && mode != kLevelRangeResend) return BRISOMATCAM_E_INVALIDARG;
  if (levels && (low == nullptr || high == nullptr)) return BRISOMATCAM_E_POINTER;
  const HRESULT checked = CheckLevelRangeRect(rect);
  if (checked < 0) return checked;
  if (rect != nullptr) std::memcpy(levelRangeRect, rect, sizeof levelRangeRect);
  const CamRect region{levelRangeRect[0], levelRangeRect[1], levelRangeRect[2], levelRangeRect[3]};
  const bool ready = deviceReady != 0 && device != nullptr;
  if (mode == kLevelRangeResend) return ready ? device->bWriteLevelRange(mode, region, nullptr, nullptr) : 1;
  Shared(levelRangeMode).store(int16_t(mode), std::memory_order_relaxed);
  if (automatic) {
    BCAM_LOG_DEBUG(kSetName, "%hu", mode);
    if (ready) {
      const HRESULT hr = device->bWriteLevelRange(mode, region, nullptr, nullptr);
      if (hr < 0) return hr;
    }
    if (mode == kLevelRangeAutoOnce) Shared(levelRangeSaveCount).store(0, std::memory_order_relaxed);
    if (mode == kLevelRangeAutoContinuous && store != nullptr) store->PutU16("LevelRange", mode);
    return BRISOMATCAM_S_OK;
  }
  uint8_t lo[4], hi[4];
  LowBytes(low, lo);
  LowBytes(high, hi);
  SetPipelineLevels(lo, hi);
  if (store != nullptr) store->PutLevelRange(mode, lo, hi);
  BCAM_LOG_DEBUG(kSetName, "%hu, low = (%hu, %hu, %hu, %hu), high = (%hu, %hu, %hu, %hu)", mode, low[0], low[1], low[2],
                 low[3], high[0], high[1], high[2], high[3]);
  if (!ready) return BRISOMATCAM_S_FALSE;
  if (mode == kLevelRangeManual) return device->bWriteLevelRange(mode, region, low, high);
  static constexpr uint16_t kFullLow[4] = {0, 0, 0, 0};
  static constexpr uint16_t kFullHigh[4] = {255, 255, 255, 255};
  return device->bWriteLevelRange(mode, region, kFullLow, kFullHigh);
}

HRESULT PlBase::GetLevelRangeV2(uint16_t* mode, CamRect* rect, uint16_t* low, uint16_t* high) const {
  if (HardwareLevelRange()) {
    if (mode != nullptr) *mode = uint16_t(Shared(levelRangeMode).load(std::memory_order_relaxed));
    if (rect != nullptr) *rect = CamRect{levelRangeRect[0], levelRangeRect[1], levelRangeRect[2], levelRangeRect[3]};
  }
  uint8_t lo[4] = {}, hi[4] = {};
  if (HasActivePipeline()) GetLevelRangeBytes(lo, hi);
  for (int c = 0; c < 4; ++c) {
    if (low != nullptr) low[c] = lo[c];
    if (high != nullptr) high[c] = hi[c];
  }
  return BRISOMATCAM_S_OK;
}

void PlBase::LevelRangeAuto() {
  if (HardwareLevelRange()) return;
  float hist[4][256];
  if (!OnActive(*this, [&](auto* p) { PL_CopyHistograms(p, hist); })) std::memset(hist, 0, sizeof hist);
  uint8_t lo[4] = {0, 0, 0, 0}, hi[4] = {255, 255, 255, 255};
  CalcLevelRangeAuto(hist, lo, hi);
  SetPipelineLevels(lo, hi);
}

void PlBase::ApplyLevelRangeTrailer(const uint8_t* trailer, uint32_t length) {
  uint8_t low = 0, high = 0;
  if (!ReadLevelRangeTrailer(trailer, length, low, high)) return;
  const uint8_t lo[4] = {low, low, low, low}, hi[4] = {high, high, high, high};
  SetPipelineLevels(lo, hi);
  if (notifyEvent) notifyEvent(kEventLevelRange, 0, nullptr);
  if (Shared(levelRangeMode).load(std::memory_order_relaxed) != int16_t(kLevelRangeAutoOnce)) return;
  if (Shared(levelRangeSaveCount).fetch_add(1, std::memory_order_relaxed) + 1 != kSaveAfterFrames) return;
  // The device has measured twice: its range becomes the manual one.
  uint8_t storedLow[4], storedHigh[4];
  GetLevelRangeBytes(storedLow, storedHigh);
  BCAM_LOG_DEBUG("SaveLevelRange", "low = (%hu, %hu, %hu, %hu), high = (%hu, %hu, %hu, %hu)", storedLow[0],
                 storedLow[1], storedLow[2], storedLow[3], storedHigh[0], storedHigh[1], storedHigh[2], storedHigh[3]);
  // The store belongs to the caller's thread: the range waits there for the
  // next level-range setter or the flush at stop.
  levelSaveLow.store(PackLevels(storedLow), std::memory_order_relaxed);
  levelSaveHigh.store(PackLevels(storedHigh), std::memory_order_relaxed);
  levelSavePending.store(true, std::memory_order_release);
}

void PlBase::StoreLevelRangeSave() {
  if (!levelSavePending.exchange(false, std::memory_order_acq_rel)) return;
  uint8_t low[4], high[4];
  Unpack(levelSaveLow.load(std::memory_order_relaxed), low);
  Unpack(levelSaveHigh.load(std::memory_order_relaxed), high);
  if (store != nullptr) store->PutLevelRange(kLevelRangeManual, low, high);
}

void PlBase::GetLevelRangeBytes(uint8_t low[4], uint8_t high[4]) const {
  for (int c = 0; c < 4; ++c) {
    low[c] = 0;
    high[c] = 255;
  }
  // Under the settings lock: the trailer step writes the pairs while frames run.
  OnActive(*this, [&](auto* p) {
    std::lock_guard<std::mutex> lock(p->settingsMutex);
    std::memcpy(low, p->settings.levelLow, 4);
    std::memcpy(high, p->settings.levelHigh, 4);
  });
}

void PlBase::RestoreLevelRange() {
  if (store == nullptr || !store->HasTree()) return;
  const uint16_t stored = store->GetU16("LevelRange", 0, 0, 65535);
  const uint16_t mode = stored == kLevelRangeAutoContinuous || stored == kLevelRangeFull ? stored : kLevelRangeManual;
  uint8_t lo8[4], hi8[4];
  Unpack(store->GetUintRange("LevelRangeLow", 0, 0, 0xFFFFFFFFu), lo8);
  Unpack(store->GetUintRange("LevelRangeHigh", 0xFFFFFFFFu, 0, 0xFFFFFFFFu), hi8);
  uint16_t low[4], high[4];
  bool full = true;
  for (int c = 0; c < 4; ++c) {
    low[c] = lo8[c];
    high[c] = hi8[c];
    full = full && low[c] == 0 && high[c] == 255;
  }
  if (full) return;
  BCAM_LOG_DEBUG("InitPipeLineStep2", "levelrange = %hu, low = (%hu, %hu, %hu, %hu), high = (%hu, %hu, %hu, %hu)", mode,
                 low[0], low[1], low[2], low[3], high[0], high[1], high[2], high[3]);
  SetLevelRangeV2(mode, nullptr, low, high);
}

}  // namespace bcam
