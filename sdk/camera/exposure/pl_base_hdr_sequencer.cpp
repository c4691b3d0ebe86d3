// HDR gains and threshold, the exposure sequencer's lists, the timed-trigger
// list and the self-trigger settings.
#include <cstring>

#include "camera/buffers/frame_stamps.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {
constexpr uint32_t kHdrKMax = 25500;
constexpr uint32_t kHdrThresholdMax = 4094;
constexpr uint32_t kSelfTriggerCountMax = 1000;
// The sequencer lists among the layer's four: exposure times, gains.
constexpr int kSeqTimes = 0;
constexpr int kSeqGains = 1;
}  // namespace

HRESULT PlBase::SetHdrKb(int32_t kb) {
  BCAM_LOG_DEBUG("SetHdrKb", "%d", kb);
  uint32_t k = uint32_t(kb) >> 16, b = uint32_t(kb) & 0xFFFF;
  if (kb == -1) {
    k = Row().hdr_k_def;
    b = Row().hdr_b_def;
  }
  if (k == 0 || k > kHdrKMax) return BRISOMATCAM_E_INVALIDARG;
  return PSetHdrKb(uint16_t(k), uint16_t(b));
}

HRESULT PlBase::PSetHdrKb(uint16_t k, uint16_t b) {
  BCAM_LOG_DEBUG("PSetHdrKb", "%hu, %hu", k, b);
  hdrK = k;
  hdrB = b;
  if (store != nullptr) {
    store->PutU16("HdrK", k);
    store->PutU16("HdrB", b);
  }
  return device->bSetHdr(k, b);
}

HRESULT PlBase::SetHdrThreshold(int32_t threshold) {
  BCAM_LOG_DEBUG("SetHdrThreshold", "%d", threshold);
  const uint32_t t = threshold == -1 ? Row().hdr_threshold_def : uint32_t(threshold);
  if (t > kHdrThresholdMax) return BRISOMATCAM_E_INVALIDARG;
  BCAM_LOG_DEBUG("PSetHdrThreshold", "%hu", uint16_t(t));
  if (store != nullptr) store->PutU16("HdrThreshold", uint16_t(t));
  hdrThreshold = uint16_t(t);
  return device->bSetHdrThreshold(uint16_t(t));
}

HRESULT PlBase::SetSequencerNumber(uint32_t n) {
  BCAM_LOG_DEBUG("SetSequencerNumber", "%u", n);
  const size_t entries = n > 0 ? n - 1 : 0;
  sequencerLists[kSeqTimes].resize(entries, 0);
  sequencerLists[kSeqGains].resize(entries, 0);
  return device->bSetSequencerNumber(uint8_t(n));
}

HRESULT PlBase::SetSequencerExpotime(uint32_t index, uint32_t time) {
  BCAM_LOG_DEBUG("SetSequencerExpotime", "%u, %u", index, time);
  std::vector<uint32_t>& list = sequencerLists[kSeqTimes];
  if (index == 0 || index > list.size()) return BRISOMATCAM_E_INVALIDARG;
  if (deviceReady) {
    // A precise-rate model whose rate is not set yet sends the times with the rate.
    const bool held = (model->flag & MODEL_FLAG_PRECISE_FRAMERATE) && preciseFrameRateValue == 0 &&
                      (device->GetCaps() & CAM_CAP_SEQUENCER_SOFT_EXPO);
    if (!held) {
      const HRESULT hr = device->bSetSequencerExpoTime(uint8_t(index), time);
      if (hr < 0) return hr;
    }
  }
  list[index - 1] = time;
  return BRISOMATCAM_S_OK;
}

void PlBase::ResendSequencerTimes() {
  if (!deviceReady || device == nullptr) return;
  const std::vector<uint32_t>& list = sequencerLists[kSeqTimes];
  for (size_t k = 0; k < list.size(); ++k) device->bSetSequencerExpoTime(uint8_t(k + 1), list[k]);
}

HRESULT PlBase::SetSequencerExpogain(uint32_t index, uint16_t gain) {
  BCAM_LOG_DEBUG("SetSequencerExpogain", "%u, %u", index, unsigned(gain));
  std::vector<uint32_t>& list = sequencerLists[kSeqGains];
  if (index == 0 || index > list.size()) return BRISOMATCAM_E_INVALIDARG;
  if (deviceReady) {
    const HRESULT hr = device->bSetSequencerGain(uint8_t(index), gain);
    if (hr < 0) return hr;
  }
  list[index - 1] = gain;
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetTimedTriggerNum(uint32_t n) {
  timedTriggers.resize(n, 0);
  return DeviceTimedTriggerNum(n);
}

HRESULT PlBase::SetTimedTriggerLow(uint32_t index, uint32_t low) {
  if (index >= timedTriggers.size()) return BRISOMATCAM_E_INVALIDARG;
  timedTriggers[index] = low;  // the high half is written after it
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetTimedTriggerHigh(uint32_t index, uint32_t high) {
  if (index >= timedTriggers.size()) return BRISOMATCAM_E_INVALIDARG;
  const uint64_t entry = timedTriggers[index] | uint64_t(high) << 32;
  DateTime date{};
  if (entry != 0) {
    // Instants beyond the signed range cannot be converted either.
    if (entry > uint64_t(INT64_MAX) || !NsToDateTime(int64_t(entry), date)) {
      BCAM_LOG_DEBUG("SetTimedTriggerHigh", "invalidarg, %llu", static_cast<unsigned long long>(entry));
      return BRISOMATCAM_E_INVALIDARG;
    }
    BCAM_LOG_DEBUG("SetTimedTriggerHigh", "[%u] = %04hu%02hu%02huT%02hu:%02hu:%02hu.%03hu.%03hu.%03hu", index,
                   date.year, date.month, date.day, date.hour, date.minute, date.second, date.millisecond,
                   date.microsecond, date.nanosecond);
    date.year = uint16_t(date.year - 2000);
  } else if (LogDebugOn()) {
    LogPrintf("%s: [%u] = 0", "SetTimedTriggerHigh", index);
  }
  timedTriggers[index] = entry;
  return DeviceTimedTrigger(index, date);
}

HRESULT PlBase::SetSelfTrigger(const VaskcamSelfTrigger& s) {
  constexpr const char* kName = "SetSelfTrigger";
  if (LogDebugOn()) {
    LogPrintf("%s: sensing = [%u, %u, %u, %u]", kName, s.x, s.y, s.width, s.height);
    LogPrintf("%s: threshold = [%u, %u], count = [%u, %u]", kName, s.threshold[0], s.threshold[1], unsigned(s.count[0]),
              unsigned(s.count[1]));
    LogPrintf("%s: expoTime = %u, expoGain = %hu", kName, s.expoTime, s.expoGain);
  }
  uint32_t w = 0, h = 0;
  CurrentFrameSize(w, h);
  const bool inside = uint64_t(s.x) + s.width <= w && uint64_t(s.y) + s.height <= h;
  const bool expo = s.expoTime >= expoMin && s.expoTime <= expoMax;
  const bool gain = s.expoGain >= Row().gain_min && s.expoGain <= Row().gain_max;
  const bool counts =
      s.count[0] >= 1 && s.count[0] <= kSelfTriggerCountMax && s.count[1] >= 1 && s.count[1] <= kSelfTriggerCountMax;
  if (!inside || !expo || !gain || !counts) {
    if (LogDebugOn() || LogErrorOn()) LogPrintf("%s: invalidarg", kName);
    return BRISOMATCAM_E_INVALIDARG;
  }
  if (selfTriggerSet && std::memcmp(&selfTrigger, &s, sizeof s) == 0) {
    BCAM_LOG_DEBUG(kName, "sfalse");
    return BRISOMATCAM_S_FALSE;
  }
  // A record the device refused is not the one in effect: the same record
  // given again goes to the device again.
  const VaskcamSelfTrigger before = selfTrigger;
  const uint8_t wasSet = selfTriggerSet;
  selfTrigger = s;
  selfTriggerSet = 1;
  const HRESULT hr = DeviceSelfTrigger(s);
  if (hr < 0) {
    selfTrigger = before;
    selfTriggerSet = wasSet;
  }
  return hr;
}

HRESULT PlBase::DeviceTimedTriggerNum(uint32_t) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT PlBase::DeviceTimedTrigger(uint32_t, const DateTime&) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT PlBase::DeviceSelfTrigger(const VaskcamSelfTrigger&) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT PlBase::DeviceMotorNumber(uint32_t) { return BRISOMATCAM_E_NOTIMPL; }
HRESULT PlBase::DeviceMotorPos(uint32_t, int32_t) { return BRISOMATCAM_E_NOTIMPL; }

}  // namespace bcam
