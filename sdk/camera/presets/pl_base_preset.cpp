// The parameter layer's preset records: the stored list (load, save, one
// record by index), the default record, a capture of the current settings,
// the validation that brings a record within this camera's limits, and the
// apply.
#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "camera/profiles/profile.h"
#include "camera/stream/active_pipeline.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "pipeline/runs/api.h"
#include "pipeline/runs/settings_store.h"
#include "usb/device/cam.h"

namespace bcam {

// Get, Put and the block copies move host bytes as they are, so the offsets and widths below match
// stored records only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "preset records are stored little-endian");

namespace {

// Record offsets (the pipeline block is the 192 bytes at 256).
enum : size_t {
  // The name fills the bytes before the block, as UTF-16 units. The 192-byte block ends at 448,
  // where the single fields start.
  kBlock = 256,
  kFrameRate = 448,
  kSkip = 449,
  kLightFrequency = 450,
  kFan = 451,
  kCooling = 452,
  // Bit 7 is a flag that validation keeps; the low four bits hold the factor, 1 to 8.
  kBinning = 453,
  kBlackLevel = 454,
  kTecTarget = 456,
  kTriggerTime = 460,
  kVideoTime = 464,
  kAeMaxTime = 468,
  kAeMaxGain = 472,
  kPrecise = 476,
  kBandwidth = 480,
  kDenoise = 481,
  kHeat = 482,
  // Bit 0 is global reset and bit 1 is automatic black level.
  kSwitches = 483,
  kUsmStrength = 484,
  kUsmRadius = 486,
  kUsmThreshold = 487,
  kLevelRangeMode = 488,
  kLightSource = 489,
  kHighFullwell = 490,
  kHdrK = 492,
  kHdrB = 494,
  kHdrThreshold = 496,
  kOverclock = 498,
  kLowPower = 499,
  kReadout = 500,
  kCds = 501,
  kTriggerCancel = 502,
  kBitRange = 503,
  kLowPowerTime = 504,
  // Stored inverted, so a zeroed record means the tail light is on.
  kTailLightOff = 508,
  kLane = 509,
  kVoltageBias = 510,
  kAntiBlooming = 512,
};

constexpr uint32_t kTriggerTimeCap = 5000000;
// A record with this mark holds its pixel format in recordFormat. Without it, ApplyPreset takes
// the format from bits 16 to 19 of the block's flags.
constexpr uint8_t kFormatMark = 'F';

// Copying through memcpy avoids alignment and aliasing trouble in the byte array. V must have
// exactly the stored width, because nothing else records it: Get<uint16_t> at kBlackLevel reads
// bytes 454 and 455.
template <class V>
V Get(const PresetRecord& r, size_t at) {
  V v;
  std::memcpy(&v, r.bytes + at, sizeof v);
  return v;
}
template <class V>
void Put(PresetRecord& r, size_t at, V v) {
  std::memcpy(r.bytes + at, &v, sizeof v);
}

// Returns a copy, so a change to it reaches the record only through PutBlock.
PlSettings BlockOf(const PresetRecord& r) {
  PlSettings b;
  std::memcpy(&b, r.bytes + kBlock, sizeof b);
  return b;
}
void PutBlock(PresetRecord& r, const PlSettings& b) { std::memcpy(r.bytes + kBlock, &b, sizeof b); }

// The black-level bound of the model's deepest raw format.
uint32_t BlackLevelCap(uint64_t flags) {
  // The bounds are the 8-bit bound 31 scaled by the extra bits: 31 * 4 = 124 for 10 bits, 31 * 16
  // = 496 for 12 bits, 31 * 256 = 7936 for 16 bits.
  if (flags & (MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK)) return 124;
  if (flags & MODEL_FLAG_RAW11) return 248;
  if (flags & (MODEL_FLAG_RAW12 | MODEL_FLAG_GMCY12 | MODEL_FLAG_RAW12PACK)) return 496;
  if (flags & MODEL_FLAG_RAW14) return 1984;
  if (flags & MODEL_FLAG_RAW16) return 7936;
  return 31;
}

// The default black level in units of the deepest raw format (GMCY12
// counts as 12-bit here).
uint32_t DefaultBlackLevel(uint16_t level8, uint64_t flags) {
  // A model without black-level support gets the 8-bit level unscaled, and FixPresetRecord later
  // sets it to 0. With support, a level of 3 on a RAW12 model becomes 3 * 16 = 48.
  if (!(flags & MODEL_FLAG_BLACKLEVEL)) return level8;
  if (flags & (MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK)) return level8 * 4u;
  if (flags & MODEL_FLAG_RAW11) return level8 * 8u;
  if (flags & (MODEL_FLAG_RAW12 | MODEL_FLAG_GMCY12 | MODEL_FLAG_RAW12PACK)) return level8 * 16u;
  if (flags & MODEL_FLAG_RAW14) return level8 * 64u;
  if (flags & MODEL_FLAG_RAW16) return level8 * 256u;
  return level8;
}

}  // namespace

// ---- The stored list ----

int PlBase::LoadPgt() {
  // Clearing first means that every failure return leaves an empty list, not the previous one.
  presets.clear();
  if (presetStore == nullptr) return kPgtNoBlob;
  // The two white-balance modes use separate keys, because wbTemp and wbTint hold packed RGB gains
  // in one mode and temperature and tint in the other.
  const std::vector<uint8_t> blob = presetStore->GetBlob(presetStore->temptint ? "pgt" : "pgt@WBRGB");
  if (blob.empty()) return kPgtNoBlob;
  std::vector<PresetRecord> records;
  const int result = PgtParse(blob.data(), blob.size(), cameraName, records);
  // Records are parsed into a local list and moved over only on success. Other results go back to
  // the caller unchanged.
  if (result == 0) presets = std::move(records);
  return result;
}

int PlBase::SavePgt() {
  if (presetStore == nullptr) return 0;
  const char* key = presetStore->temptint ? "pgt" : "pgt@WBRGB";
  // An empty list is written as a zero-length blob, not as a frame without records.
  if (presets.empty()) {
    presetStore->PutBlob(key, nullptr, 0);
    return 0;
  }
  const std::vector<uint8_t> blob = PgtBuild(presets, cameraName);
  if (blob.empty()) return -1;
  presetStore->PutBlob(key, blob.data(), blob.size());
  return 0;
}

// An index past the end gives an all-zero record. Its empty name is what makes ApplyPreset refuse
// it.
PresetRecord PlBase::GetPresetRecord(uint32_t index) const {
  PresetRecord r{};
  if (index < presets.size()) r = presets[index];
  return r;
}

// ---- Default record, capture, validation ----

void PlBase::DefaultPreset(PresetRecord& r) {
  // Fields not set below stay zero and rely on that meaning: bandwidth 0 becomes 100 in
  // FixPresetRecord, and tail-light-off 0 means on.
  std::memset(r.bytes, 0, sizeof r.bytes);
  const ModelRow& row = Row();
  const uint64_t flags = model->flag;
  // Without a device no capability bit is set, so the fields that depend on one keep their zero.
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  PlSettings b{};
  OnActivePipeline(*this, [&](auto& p) { PL_InitAeDefaults(&p, &b); });
  // These assignments must follow PL_InitAeDefaults, which gets the whole block and could
  // otherwise replace them.
  b.expoTimeDamp = 0;
  b.expoGainDamp = 0;
  b.aeThreshold = 5;
  b.aeThldTrigger = 5;
  b.recordFormat = ValidDefaultFormat();
  b.recordFormatMark = kFormatMark;
  PutBlock(r, b);
  // ApplyPreset refuses a record whose first name unit is zero, so the default record needs a name
  // too. The cleared bytes supply the terminator.
  const char16_t name[] = u"default";
  for (size_t i = 0; name[i] != 0; ++i) Put<char16_t>(r, 2 * i, name[i]);

  r.bytes[kFrameRate] = uint8_t(row.speed_def);
  if (flags & MODEL_FLAG_BINSKIP) r.bytes[kSkip] = row.skip_def != 0 ? 1 : 0;
  // The light frequency is held twice, in the block and in its own byte. ApplyPreset uses the
  // byte.
  r.bytes[kLightFrequency] = b.lightFrequency;
  r.bytes[kFan] = uint8_t(row.fan_speed_def);
  if (flags & MODEL_FLAG_TEC) r.bytes[kCooling] = row.tec_on_def != 0 ? 1 : 0;
  r.bytes[kBinning] = 1;
  Put<uint16_t>(r, kBlackLevel, uint16_t(DefaultBlackLevel(row.black_level_def, flags)));
  // A configured target wins over the model's, unless it lies below kTecTargetUnsetBelow, which
  // counts as not configured.
  const int32_t defTec = Settings().DefTecTarget;
  Put<int32_t>(r, kTecTarget, defTec >= kTecTargetUnsetBelow ? defTec : row.tec_target_def);
  Put<uint32_t>(r, kTriggerTime, std::min(expoMax, kTriggerTimeCap));
  Put<uint32_t>(r, kVideoTime, expoDef);
  Put<uint32_t>(r, kAeMaxTime, kAeMaxTimeDefault);
  Put<uint32_t>(r, kAeMaxGain, kAeMaxGainDefault);
  r.bytes[kDenoise] = row.denoise_def;
  r.bytes[kHeat] = uint8_t(row.heat_def);
  if ((caps & CAM_CAP_BLACKLEVEL_AUTO) && row.black_level_auto_def != 0) r.bytes[kSwitches] |= 2;
  Put<uint16_t>(r, kUsmStrength, row.usm_def);
  r.bytes[kUsmRadius] = 2;
  // Starts at the middle of the range, rounded down: a maximum of 5 gives 2.
  r.bytes[kLightSource] = uint8_t(row.light_source_max / 2);
  r.bytes[kHighFullwell] = row.high_fullwell_def != 0 ? 1 : 0;
  Put<uint16_t>(r, kHdrK, row.hdr_k_def);
  Put<uint16_t>(r, kHdrB, row.hdr_b_def);
  Put<uint16_t>(r, kHdrThreshold, row.hdr_threshold_def);
  r.bytes[kLowPower] = row.low_power_def != 0 ? 1 : 0;
  r.bytes[kReadout] = row.readout_def;
  if (caps & CAM_CAP_CDS) r.bytes[kCds] = row.cds_def;
  r.bytes[kTriggerCancel] = row.trigger_cancel_mode_def;
  Put<uint32_t>(r, kLowPowerTime, row.low_power_time);
  r.bytes[kLane] = row.lane_def;
  // Models without a bias range keep 0. Otherwise a nonzero voltageBiasDefault takes precedence
  // over the table's default.
  if (row.voltage_bias_max != 0)
    Put<uint16_t>(r, kVoltageBias, voltageBiasDefault != 0 ? voltageBiasDefault : row.voltage_bias_def);
  r.bytes[kAntiBlooming] = row.anti_blooming_def;
}

// Reads the block from the active pipeline and the remaining fields from this object. Fields the
// model or device does not support are mostly left at zero, and the name is left empty for the
// caller to fill in.
void PlBase::CapturePreset(PresetRecord& r) {
  std::memset(r.bytes, 0, sizeof r.bytes);
  const ModelRow& row = Row();
  const uint64_t flags = model->flag;
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  PlSettings b{};
  const bool withPipeline = OnActivePipeline(*this, [&](auto& p) {
    {
      // ApplyPreset replaces the settings under this same lock, so the copy cannot mix old and new
      // values.
      std::lock_guard<std::mutex> lock(p.ae.lock);
      b = p.settings;
    }
    // Rectangles held in pixels travel as ratios of the frame.
    const uint8_t set[3] = {p.aeRectSet, p.awbRectSet, p.abbRectSet};
    // The three arrays run in parallel: exposure, white balance, black balance. A rectangle whose
    // flag is zero keeps the ratios already in the settings.
    const PlRect* pixels[3] = {&p.aeRect, &p.awbRect, &p.abbRect};
    PlRatioRect* ratios[3] = {&b.aeRect, &b.awbRect, &b.abbRect};
    for (int k = 0; k < 3; ++k)
      if (set[k]) *ratios[k] = RoiToRatio(*pixels[k], p.width, p.height);
    // In RGB mode the gains travel in the temperature and tint fields: the first in the low half
    // of wbTemp, the second in its high half, the third in wbTint. Gains 10, 20 and 30 give wbTemp
    // 20 * 65536 + 10 = 1310730 and wbTint 30.
    if (presetStore != nullptr && !presetStore->temptint) {
      // The exposure lock is already released here, so the two locks are never held together.
      std::lock_guard<std::mutex> lock(p.wbMutex);
      b.wbTemp = int32_t((uint32_t(p.wbGain[0]) & 0xFFFF) | uint32_t(p.wbGain[1]) << 16);
      b.wbTint = p.wbGain[2];
    }
  });
  // With no active pipeline the block stays all zero and carries no format mark.
  if (withPipeline) {
    b.recordFormat = pixelFormat;
    b.recordFormatMark = kFormatMark;
    PutBlock(r, b);
  }
  r.bytes[kFrameRate] = uint8_t(SpeedLevelNow());
  r.bytes[kSkip] = SkipNow() != 0 ? 1 : 0;
  // Reads back from the block written above, so it must come after PutBlock.
  r.bytes[kLightFrequency] = r.bytes[kBlock + offsetof(PlSettings, lightFrequency)];
  r.bytes[kFan] = uint8_t(std::min<uint32_t>(fanSpeed, model->maxfanspeed));
  r.bytes[kCooling] = tecOn != 0 ? 1 : 0;
  r.bytes[kBinning] = device != nullptr ? device->binning : 1;
  if (flags & MODEL_FLAG_BLACKLEVEL) Put<uint16_t>(r, kBlackLevel, blackLevel);
  // std::clamp needs an upper bound that is not below the lower one; the std::max guarantees it
  // even if the limits are reversed.
  Put<int32_t>(r, kTecTarget, std::clamp(tecTarget, TecTargetMin(), std::max(TecTargetMin(), TecTargetMax())));
  Put<uint32_t>(r, kTriggerTime, triggerModeExpoTime);
  Put<uint32_t>(r, kVideoTime, videoModeExpoTime);
  Put<uint32_t>(r, kAeMaxTime, aeMaxTime);
  Put<uint32_t>(r, kAeMaxGain, aeMaxGain);
  Put<uint32_t>(r, kPrecise, preciseFrameRateValue);
  r.bytes[kBandwidth] = bandwidth;
  r.bytes[kDenoise] = denoise;
  if (flags & MODEL_FLAG_HEAT) r.bytes[kHeat] = uint8_t(heat);
  if ((caps & CAM_CAP_GLOBAL_RESET) && globalReset) r.bytes[kSwitches] |= 1;
  if ((caps & CAM_CAP_BLACKLEVEL_AUTO) && blackLevelAuto) r.bytes[kSwitches] |= 2;
  Put<uint16_t>(r, kUsmStrength, sharpenStrength);
  r.bytes[kUsmRadius] = sharpenRadius;
  r.bytes[kUsmThreshold] = sharpenThreshold;
  if (flags & MODEL_FLAG_LEVELRANGE_HARDWARE) r.bytes[kLevelRangeMode] = uint8_t(levelRangeMode);
  if (flags & MODEL_FLAG_LIGHTSOURCE) r.bytes[kLightSource] = uint8_t(lightSource);
  r.bytes[kHighFullwell] = highFullwell != 0 ? 1 : 0;
  Put<uint16_t>(r, kHdrK, hdrK);
  Put<uint16_t>(r, kHdrB, hdrB);
  Put<uint16_t>(r, kHdrThreshold, hdrThreshold);
  r.bytes[kOverclock] = overclock;
  r.bytes[kLowPower] = lowPower != 0 ? 1 : 0;
  r.bytes[kReadout] = readoutMode;
  r.bytes[kCds] = cds;
  r.bytes[kTriggerCancel] = triggerCancelMode;
  r.bytes[kBitRange] = bitRange;
  Put<uint32_t>(r, kLowPowerTime, lowPowerExpoTime);
  // Only a light that is off gets recorded, in line with the inverted meaning of the field.
  if ((caps & CAM_CAP_TAIL_LIGHT) && tailLight == 0) r.bytes[kTailLightOff] = 1;
  r.bytes[kLane] = lane;
  Put<uint16_t>(r, kVoltageBias, voltageBias);
  r.bytes[kAntiBlooming] = antiBlooming;
  (void)row;
}

// Works in place: the block is corrected in a copy and written back, then the single fields are
// corrected in the record. The resolution is a parameter because a format can be usable at one
// resolution and not at another.
void PlBase::FixPresetRecord(PresetRecord& r, uint8_t resolution) {
  const ModelRow& row = Row();
  const uint64_t flags = model->flag;
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  PlSettings b = BlockOf(r);
  b.aeTarget = std::clamp<uint8_t>(b.aeTarget, 16, 220);
  b.hue = std::clamp(b.hue, -180, 180);
  b.saturation = std::clamp(b.saturation, 0, 255);
  b.brightness = std::clamp(b.brightness, -255, 255);
  b.contrast = std::clamp(b.contrast, -255, 255);
  const int32_t maxGamma = Settings().MaxGamma;
  if (b.gamma < 20) b.gamma = 20;
  if (b.gamma > maxGamma) b.gamma = maxGamma;
  // Only real temperature and tint values are limited. In RGB mode the same fields hold packed
  // gains, which a clamp would scramble.
  if (presetStore != nullptr && presetStore->temptint) {
    b.wbTemp = std::clamp(b.wbTemp, 2000, 15000);
    b.wbTint = std::clamp(b.wbTint, 200, 2500);
  }
  // Damping values out of range fall to 0, not to the limit: 1000 stays, 1001 becomes 0. PgtParse
  // treats loaded records the same way.
  if (b.expoTimeDamp > 1000) b.expoTimeDamp = 0;
  if (b.lightFrequency > 2) b.lightFrequency = 2;
  if (b.expoGainDamp > 1000) b.expoGainDamp = 0;
  // Policy 0 is forced where gain is not supported; elsewhere an unknown policy above 3 becomes 1.
  if (!GainSupported())
    b.aePolicy = 0;
  else if (b.aePolicy > 3)
    b.aePolicy = 1;
  // Out-of-range thresholds return to 5 instead of the nearest bound: 15 stays, 16 becomes 5.
  if (b.aeThreshold < 2 || b.aeThreshold > 15) b.aeThreshold = 5;
  if (b.aeThldTrigger < 2 || b.aeThldTrigger > 64) b.aeThldTrigger = 5;
  // Bits 24 to 30 must be clear, while bit 31 may be set: 0x80FF0000 is kept, 0x01FF0000 becomes
  // 0.
  for (uint32_t* colour : {&b.pseudoStart, &b.pseudoEnd})
    if (*colour & 0x7F000000u) *colour = 0;
  // The range test must come first, since the format then indexes formatOffered.
  if (b.recordFormat >= kPixelFormatCount || !formatOffered[b.recordFormat] ||
      !IsFormatUsable(b.recordFormat, resolution))
    b.recordFormat = ValidDefaultFormat();
  if (flags & MODEL_FLAG_MONO) b.awbContinuous = 0;
  b.defectT1 = std::min<uint8_t>(b.defectT1, 100);
  b.defectT2 = std::min<uint8_t>(b.defectT2, 100);
  PutBlock(r, b);

  const uint8_t maxFan = uint8_t(std::min<uint32_t>(model->maxfanspeed, 255));
  if (r.bytes[kFan] > maxFan) r.bytes[kFan] = maxFan;
  // Cooling must not run with the fan stopped, so a record that asks for both gets full fan speed.
  // On a model whose maximum is 0 it stays 0.
  if (r.bytes[kCooling] != 0 && r.bytes[kFan] == 0) r.bytes[kFan] = maxFan;
  uint8_t& bin = r.bytes[kBinning];
  // The flag bit survives, the factor is held to 1 to 8 and bits 4 to 6 are dropped: 0x80 becomes
  // 0x81, 0x8C becomes 0x88, 0xF3 becomes 0x83. Without the flag, 0 becomes 1 and 12 becomes 8.
  if (bin & 0x80)
    bin = (bin & 0x0F) == 0 ? 0x81 : uint8_t(0x80 | std::min(bin & 0x0F, 8));
  else
    bin = bin == 0 ? 1 : std::min<uint8_t>(bin, 8);
  const uint16_t black = Get<uint16_t>(r, kBlackLevel);
  Put<uint16_t>(r, kBlackLevel,
                (flags & MODEL_FLAG_BLACKLEVEL) ? uint16_t(std::min<uint32_t>(black, BlackLevelCap(flags))) : 0);
  const int32_t tecMin = TecTargetMin(), tecMax = std::max(TecTargetMin(), TecTargetMax());
  Put<int32_t>(r, kTecTarget, std::clamp(Get<int32_t>(r, kTecTarget), tecMin, tecMax));
  // Zero means the limit was never set, so the default replaces it.
  if (Get<uint32_t>(r, kAeMaxTime) == 0) Put<uint32_t>(r, kAeMaxTime, kAeMaxTimeDefault);
  if (Get<uint32_t>(r, kAeMaxGain) == 0) Put<uint32_t>(r, kAeMaxGain, kAeMaxGainDefault);
  // Zero counts as unset and, like anything above 100, gives the full 100.
  if (r.bytes[kBandwidth] == 0 || r.bytes[kBandwidth] > 100) r.bytes[kBandwidth] = 100;
  r.bytes[kDenoise] = std::min<uint8_t>(r.bytes[kDenoise], 100);
  r.bytes[kHeat] = (flags & MODEL_FLAG_HEAT) ? uint8_t(std::min<uint32_t>(r.bytes[kHeat], row.heat_max)) : 0;
  Put<uint16_t>(r, kUsmStrength, std::min<uint16_t>(Get<uint16_t>(r, kUsmStrength), 500));
  uint8_t& radius = r.bytes[kUsmRadius];
  radius = radius == 0 ? 1 : std::min<uint8_t>(radius, 10);
  r.bytes[kLevelRangeMode] =
      (flags & MODEL_FLAG_LEVELRANGE_HARDWARE) ? std::min<uint8_t>(r.bytes[kLevelRangeMode], 2) : 0;
  // The slope must not be zero: 0 becomes 1, and the upper bound is 25500.
  const uint16_t k = Get<uint16_t>(r, kHdrK);
  Put<uint16_t>(r, kHdrK, k == 0 ? 1 : std::min<uint16_t>(k, 25500));
  Put<uint16_t>(r, kHdrThreshold, std::min<uint16_t>(Get<uint16_t>(r, kHdrThreshold), 4094));
  // Without a device the maximum is 0, which also clears the stored overclock.
  const uint8_t overclockMax = device != nullptr ? device->GetOverClockMax() : 0;
  r.bytes[kOverclock] = std::min(r.bytes[kOverclock], overclockMax);
  if (!(caps & CAM_CAP_LOW_POWER)) r.bytes[kLowPower] = 0;
  r.bytes[kCds] = (caps & CAM_CAP_CDS) ? std::min(r.bytes[kCds], row.cds_max) : 0;
  if (!(caps & CAM_CAP_LOW_POWER) || row.low_power_time == 0) Put<uint32_t>(r, kLowPowerTime, 0);
  r.bytes[kTailLightOff] = (caps & CAM_CAP_TAIL_LIGHT) ? std::min<uint8_t>(r.bytes[kTailLightOff], 1) : 0;
  CamByteList lanes{};
  lanes.count = 0;
  if (device != nullptr) device->GetLanes(&lanes);
  // A lane index past the reported list falls back to the last lane: with 4 lanes, a stored 6
  // becomes 3. With no lanes reported the index is 0.
  const uint16_t laneCount = std::min<uint16_t>(lanes.count, 8);
  if (laneCount == 0)
    r.bytes[kLane] = 0;
  else if (r.bytes[kLane] >= laneCount)
    r.bytes[kLane] = uint8_t(laneCount - 1);
  Put<uint16_t>(r, kVoltageBias,
                std::clamp(Get<uint16_t>(r, kVoltageBias), row.voltage_bias_min,
                           std::max(row.voltage_bias_min, row.voltage_bias_max)));
  r.bytes[kAntiBlooming] = std::min(r.bytes[kAntiBlooming], row.anti_blooming_max);
}

// ---- Apply ----

int PlBase::ApplyPreset(int32_t index) {
  // Index -1 selects the default record. Any other negative index leaves the record empty and is
  // refused by the name check below.
  if (!HasActivePipeline()) return -1;
  const bool byDefault = index == -1;
  // The default record is checked against the model's default resolution, a stored one against the
  // current resolution.
  const uint8_t resolution = byDefault ? Row().default_res : resolutionIndex;
  PresetRecord r{};
  if (byDefault)
    DefaultPreset(r);
  else if (index >= 0)
    r = GetPresetRecord(uint32_t(index));
  // One test covers an index past the end, a negative index other than -1 and a record without a
  // name. It comes before anything is changed.
  if (Get<char16_t>(r, 0) == 0) return -1;

  const uint64_t flags = model->flag;
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  {
    PlSettings b = BlockOf(r);
    // Unmarked records carry the format in the block's flags: 0x00030000 gives format 3. This must
    // happen before FixPresetRecord, which validates recordFormat.
    if (b.recordFormatMark != kFormatMark) {
      b.recordFormat = uint8_t((b.flags >> 16) & 0xF);
      PutBlock(r, b);
    }
  }
  // Only the local copy is corrected; the stored list keeps the record as it was.
  FixPresetRecord(r, resolution);
  PlSettings h = BlockOf(r);
  const uint8_t format = h.recordFormat;
  if (store != nullptr) {
    char key[32];
    // Where the usable formats vary by resolution, each resolution has its own key: index 2 uses
    // "PixelFormat2".
    if (DeviceExcludesFormats())
      std::snprintf(key, sizeof key, "PixelFormat%u", unsigned(resolutionIndex));
    else
      std::snprintf(key, sizeof key, "PixelFormat");
    store->PutU8(key, format);
  }

  h.lightFrequency = r.bytes[kLightFrequency];
  h.aeTarget = std::clamp<uint8_t>(h.aeTarget, 16, 220);
  // Mono models take these fixed colour values whatever the record holds.
  if (flags & MODEL_FLAG_MONO) {
    h.hue = 0;
    h.saturation = 128;
    h.brightness = 0;
    h.wbTemp = 6503;
    h.wbTint = 1000;
    h.mono = 1;
  }
  h.gamma = h.gamma > 19 ? std::min(h.gamma, Settings().MaxGamma) : 20;
  // FixPresetRecord does not limit the vignetting values, so they are limited here.
  h.vignetAmount = std::clamp(h.vignetAmount, -100.0, 100.0);
  h.vignetMidPoint = std::clamp(h.vignetMidPoint, 0.0, 0.25);
  // An empty or reversed rectangle is replaced by the default one. This includes the all-zero
  // rectangle of a record that never set it.
  if (h.abbRect.left >= h.abbRect.right || h.abbRect.top >= h.abbRect.bottom)
    h.abbRect = {kPlRectDefaultLow, kPlRectDefaultLow, kPlRectDefaultHigh, kPlRectDefaultHigh};
  OnActivePipeline(*this, [&](auto& p) {
    {
      // The settings, the current exposure and gain, and the auto-exposure state change under one
      // lock, so a holder of it never sees half a preset. Zeroing step and frames drops progress
      // made under the old settings.
      std::lock_guard<std::mutex> lock(p.ae.lock);
      p.settings = h;
      p.expoTime = h.expoTime;
      p.aGain = int16_t(h.aGain);
      p.ae.step = 0;
      p.ae.frames = 0;
      p.ae.threshold = h.aeThreshold;
    }
    // Both calls come after the new settings are in place and outside the lock.
    PL_UpdateRects(p, true);
    PL_SaveCfg(p);
  });

  SetMaxAutoExpoTimeGain(Get<uint32_t>(r, kAeMaxTime), uint16_t(Get<uint32_t>(r, kAeMaxGain)));
  SaveBlackBalance(h.blackLevel, format);
  // Correction is on only if the configuration permits it and the record asks for it.
  if ((caps & CAM_CAP_DEVICE_DEFECT) && device != nullptr)
    device->bSetDefectCorrection((Settings().EnableDefect & 1) && (h.flags & kPlFlagDefect) ? 1 : 0);

  // Each setter checks and logs its own refusals; none stops the apply.
  if (device != nullptr && device->GetOverClockMax() != 0) SetOverclock(r.bytes[kOverclock]);
  PutLightFrequency(r.bytes[kLightFrequency]);
  CallExpoBoth();
  tSetSpeed(r.bytes[kFrameRate], false);
  SetBinSkipMode(r.bytes[kSkip]);
  SetFan(r.bytes[kFan]);
  SetTec(r.bytes[kCooling]);
  SetTecTarget(Get<int32_t>(r, kTecTarget));
  SetHeat(r.bytes[kHeat]);
  SetLightSource(r.bytes[kLightSource]);
  if (caps & CAM_CAP_DENOISE) SetDenoise(r.bytes[kDenoise]);
  SetAePercent(h.aePercent);
  if (caps & CAM_CAP_ANTI_SHUTTER) SetAntiShutter(h.antiShutter);
  SetUSM(Get<uint16_t>(r, kUsmStrength), r.bytes[kUsmRadius], r.bytes[kUsmThreshold], false);
  if (caps & CAM_CAP_HDR) {
    PSetHdrKb(Get<uint16_t>(r, kHdrK), Get<uint16_t>(r, kHdrB));
    SetHdrThreshold(Get<uint16_t>(r, kHdrThreshold));
  }
  triggerModeExpoTime = Get<uint32_t>(r, kTriggerTime);
  videoModeExpoTime = Get<uint32_t>(r, kVideoTime);
  SetBlackLevelNative(Get<uint16_t>(r, kBlackLevel));
  // The two flags form a number from 0 to 3: kPlFlagCg1 counts 2 and kPlFlagCg0 counts 1.
  PL_SetCG(uint8_t(((h.flags & kPlFlagCg1) ? 2 : 0) | ((h.flags & kPlFlagCg0) ? 1 : 0)));
  PL_SetLowNoise((h.flags & kPlFlagLowNoise) ? 1 : 0, 0);
  if (caps & CAM_CAP_LOW_POWER) {
    // The exposure time is stored before SetLowPower, so it is in place when the mode is switched.
    if (Row().low_power_time != 0) lowPowerExpoTime = Get<uint32_t>(r, kLowPowerTime);
    SetLowPower(r.bytes[kLowPower] != 0 ? 1 : 0);
  }
  if (caps & CAM_CAP_READOUT_MODE) SetReadoutMode(r.bytes[kReadout]);
  if (caps & CAM_CAP_TRIGGER_CANCEL) SetTriggerCancelMode(r.bytes[kTriggerCancel]);
  if (caps & CAM_CAP_BIT_RANGE) SetBitRange(r.bytes[kBitRange]);
  if (device != nullptr) device->binning = r.bytes[kBinning];
  if (flags & MODEL_FLAG_PRECISE_FRAMERATE) {
    uint8_t bw = r.bytes[kBandwidth];
    if (bw == 0 || bw > 100) bw = 100;
    r.bytes[kBandwidth] = bw;
    // Grabber models skip the bandwidth but still get the precise frame rate below.
    if (!(flags & MODEL_FLAGS_GRABBER)) {
      SetBandwidth(bw, false);
      if (store != nullptr) store->PutU8("Bandwidth", bw);
    }
    const uint32_t precise = FixPrecise(Get<uint32_t>(r, kPrecise));
    SetPrecise(precise);
    if (store != nullptr) store->PutPrecise(int32_t(precise), resolutionIndex, pixelFormat);
  }
  if (flags & MODEL_FLAG_LEVELRANGE_HARDWARE) {
    uint16_t low[4], high[4];
    for (int c = 0; c < 4; ++c) {
      low[c] = h.levelLow[c];
      high[c] = h.levelHigh[c];
    }
    SetLevelRangeV2(r.bytes[kLevelRangeMode], nullptr, low, high);
  }
  // A stored value of 2 turns global reset off and automatic black level on.
  if (caps & CAM_CAP_GLOBAL_RESET) SetGlobalReset(r.bytes[kSwitches] & 1);
  if (caps & CAM_CAP_BLACKLEVEL_AUTO) SetBlacklevelAuto((r.bytes[kSwitches] >> 1) & 1);
  if (caps & CAM_CAP_CDS) SetCDS(r.bytes[kCds]);
  if ((caps & CAM_CAP_TAIL_LIGHT) && device != nullptr) {
    const uint8_t on = r.bytes[kTailLightOff] == 0 ? 1 : 0;
    // The device is written only when the state differs from the current one.
    if (on != tailLight) {
      tailLight = on;
      device->bSetTailLight(on);
    }
  }
  if (device != nullptr) {
    CamByteList lanes{};
    lanes.count = 0;
    device->GetLanes(&lanes);
    if (lanes.count != 0) SetLane(r.bytes[kLane]);
  }
  if (Row().anti_blooming_max != 0) SetAntiBlooming(r.bytes[kAntiBlooming]);
  if (Row().voltage_bias_max != 0) SetVoltageBias(Get<uint16_t>(r, kVoltageBias));
  // Set only at the end, after the setters have run; refusals inside them do not change the result
  // 0.
  pixelFormat = format;
  return 0;
}

}  // namespace bcam
