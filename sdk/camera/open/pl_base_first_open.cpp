// The parameter layer's part of a camera's first open: the device's extra
// formats and pixel offsets (step 1), then the settings the configuration
// store remembers, the pixel format and the pipeline (step 2).
//
// Store reads come in three forms: clamped (a stored value outside the range
// becomes the nearer bound), in-range (a stored value outside the range is
// ignored) and plain (taken as stored). Without store content every read
// gives its default, so the layer keeps its values.
#include <algorithm>
#include <cstdio>

#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "pipeline/core/pipeline_settings.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "usb/device/cam.h"

namespace bcam {

namespace {

// The device binning byte of a stored "Binning" value: bit 7 = averaging,
// the low bits the factor 1..8; anything else falls back to plain 1 or
// averaging 1.
uint8_t MapBinning(int32_t v) {
  // Without bit 7 the value is the plain factor: 3 stays 3, while 0 and 9 become 1.
  if ((v & 0x80) == 0) return (v >= 1 && v <= 8) ? uint8_t(v) : 1;
  const int32_t factor = v & 0x7F;
  // Bit 7 is kept in the result: 0x83 stays 0x83, averaging by 3, while 0x80 and 0x89 have factors
  // outside 1..8 and become 0x81.
  return (factor >= 1 && factor <= 8) ? uint8_t(v) : 0x81;
}

}  // namespace

// Needs an opened device, since it queries it, and must run before PlbFirstOpen2: the formats
// marked as offered here decide which stored pixel format that step accepts.
void PlBase::PlbFirstOpen1() {
  if (LogDebugOn()) LogText("PlbFirstOpen1");
  const ModelRow& row = Row();
  if (device == nullptr) return;
  CamFormatList extra{};
  extra.count = 0;
  device->GetExtraFormats(&extra);
  // The top bit of count is not part of the number, and no more than 8 codes are read.
  for (uint16_t i = 0; i < (extra.count & 0x7FFF) && i < 8; ++i) {
    const uint8_t code = extra.code[i];
    // The code comes from the device and indexes formatOffered, so it has to be checked first.
    if (code >= kPixelFormatCount) continue;
    // A format already offered, or listed twice, is not counted again. formatCount stays the
    // number of distinct formats, which PlbRestorePixelFormat compares with 1.
    if (!formatOffered[code]) {
      formatOffered[code] = 1;
      ++formatCount;
    }
    // The row's default format may be among the device's extra ones; it then becomes the current
    // format, and the default for the stored one.
    if (code == row.default_pixel_format) pixelFormat = code;
  }
  if (IsUsbModelFlag(model->flag) && voltageBiasDefault != row.voltage_bias_def && LogDebugOn())
    LogPrintf("%s: voltage bias, def = %hu", "PlbFirstOpen1", voltageBiasDefault);
  if (model->flag & MODEL_FLAG_ISP) {
    CamWordList offsets{};
    offsets.count = 0;
    device->GetIspTable(&offsets);
    // The first call went in with count 0 to learn the size; the second goes in with that size to
    // fetch the words.
    if ((offsets.count & 0x7FFF) != 0) {
      device->GetIspTable(&offsets);
      const uint16_t n = std::min<uint16_t>(offsets.count & 0x7FFF, 40);
      bool nonZero = false;
      for (uint16_t i = 0; i < n; ++i) nonZero = nonZero || offsets.word[i] != 0;
      // A table of zeros, or of fewer than two words, leaves deviceOffsets as it was.
      if (n >= 2 && nonZero) deviceOffsets = 1;
    }
  }
  // When the defect set-up is marked as late, this step leaves it out.
  if (!IsDefectLate()) InitDefect();
}

void PlBase::PlbFirstOpen2() {
  Implcfg* s = store;
  // The order below matters: the resolution comes first because the pixel-format key can depend on
  // it, then the format, then the pipeline built for it. The precise frame rate comes last since
  // it is looked up by both format and resolution.
  const bool content = s != nullptr && s->HasTree();
  const uint64_t caps = device != nullptr ? device->GetCaps() : 0;
  if (content) PlbRestoreBinning(*s);
  BCAM_LOG_DEBUG("PlbFirstOpen2", "res = %hhu, bin = %hhux%hhu", resolutionIndex,
                 device != nullptr ? device->binH : uint8_t(1), device != nullptr ? device->binV : uint8_t(1));

  // Read once and used twice, so the settings are bounded on restore and sent by the same lane
  // list.
  const FirstOpenLimits limits = PlbDeviceLimits();
  if (content) PlbRestoreSettings(*s, caps, limits);
  PlbRestorePixelFormat();
  // Has to come before the black balance is restored, because that writes into the active settings
  // and is skipped when there are none.
  PLNew(nullptr);  // the pipeline of that format
  if (content) PlbRestoreRateAndBalance(*s);
  // Network and grabber devices take their settings now; USB devices get
  // them from the start-time set-up.
  const uint64_t flags = model->flag;
  if ((flags & (MODEL_FLAGS_NETWORK | MODEL_FLAGS_GRABBER)) != 0 && device != nullptr) PlbSendSettings(caps, limits);
}

// The resolution and the hardware binning.
void PlBase::PlbRestoreBinning(Implcfg& cfg) {
  Implcfg* s = &cfg;
  if (model->preview > 1)
    resolutionIndex = uint8_t(s->GetUintRange("PreviewSize", resolutionIndex, 0, model->preview - 1));
  if (device != nullptr) {
    CamTextList values{};
    values.count = 0;
    device->GetBinValues(&values);
    // With a single binning value there is nothing to choose, so value, factors and method all
    // stay as they are.
    if (values.count > 1) {
      const uint32_t n = std::min<uint32_t>(values.count, 64);
      // Stored as an index into the device's list, not as a factor: three values allow 0..2. The
      // list is cut at 64 entries, so the index never passes 63.
      device->binValue = s->GetU8("BinValue", 0, 0, uint8_t(std::min<uint32_t>(n - 1, 255)));
      uint8_t bh = 1, bv = 1;
      // "2x2" sets both factors to 2. A text of another form, or with a zero factor, leaves binH
      // and binV unchanged, though binValue keeps the index.
      if (std::sscanf(values.text[device->binValue], "%hhux%hhu", &bh, &bv) == 2 && bh != 0 && bv != 0) {
        device->binH = bh;
        device->binV = bv;
      }
      CamTextList methods{};
      methods.count = 0;
      device->GetBinMethods(&methods);
      if (methods.count > 1)
        device->binMethod =
            s->GetU8("BinMethod", 0, 0, uint8_t(std::min<uint32_t>(std::min<uint32_t>(methods.count, 64) - 1, 255)));
    }
  }
}

// The device's lanes and overclock maximum, which bound remembered settings.
PlBase::FirstOpenLimits PlBase::PlbDeviceLimits() const {
  // Without a device the lane count and the overclock maximum stay 0, which turns off both the
  // reads and the sends that depend on them.
  FirstOpenLimits l{};
  l.lanes.count = 0;
  if (device != nullptr) device->GetLanes(&l.lanes);
  l.laneCount = std::min<uint16_t>(l.lanes.count, 8);
  l.overclockMax = device != nullptr ? device->GetOverClockMax() : 0;
  return l;
}

// The remembered settings, in key order.
void PlBase::PlbRestoreSettings(Implcfg& cfg, uint64_t caps, const FirstOpenLimits& limits) {
  Implcfg* s = &cfg;
  const ModelRow& row = Row();
  const uint64_t flags = model->flag;
  const uint16_t laneCount = limits.laneCount;
  const uint8_t overclockMax = limits.overclockMax;
  if (flags & (MODEL_FLAG_TRIGGER_SOFTWARE | MODEL_FLAG_TRIGGER_EXTERNAL)) {
    ReadModeExpoTime(false, videoModeExpoTime);
    ReadModeExpoTime(true, triggerModeExpoTime);
  }
  // "FrameRate" holds the speed level. The maximum is capped before it is narrowed to 16 bits;
  // otherwise 65536 would turn into 0 and forbid every other level.
  StoreSpeedLevel(s->GetU16("FrameRate", speedLevel, 0, uint16_t(std::min<uint32_t>(model->maxspeed, 65535))));
  if (flags & MODEL_FLAG_BINSKIP) StoreSkip(uint32_t(s->GetIntRange("Skip", int32_t(skip), 0, 1)));
  // The range alone lets through values such as 9; MapBinning turns those into a factor the device
  // byte can hold.
  const uint8_t binning = MapBinning(s->GetIntRange("Binning", 1, 1, 255));
  if (device != nullptr) device->binning = binning;
  if (flags & MODEL_FLAG_FAN)
    fanSpeed = s->GetU16("Fan", fanSpeed, 0, uint16_t(std::min<uint32_t>(model->maxfanspeed, 65535)));
  if (flags & MODEL_FLAG_TEC) {
    tecOn = uint32_t(s->GetIntRange("TEC", int32_t(tecOn), 0, 1));
    const DllSettings& g = Settings();
    // Each bound set by the host replaces the row's bound on its own. With only MinTecTarget set,
    // the range runs from it to the row's maximum; if the two cross, the stored target is not read
    // and tecTarget keeps its value.
    const int32_t lo = g.MinTecTarget >= kTecTargetUnsetBelow ? g.MinTecTarget : row.tec_target_min;
    const int32_t hi = g.MaxTecTarget >= kTecTargetUnsetBelow ? g.MaxTecTarget : row.tec_target_max;
    if (lo <= hi) tecTarget = s->GetIntRange("TECTarget", tecTarget, lo, hi);
  }
  if (flags & MODEL_FLAG_HEAT) heat = s->GetU16("Heat", heat, 0, row.heat_max);
  if (flags & MODEL_FLAG_LIGHTSOURCE) lightSource = s->GetU16("LightSource", lightSource, 0, row.light_source_max);
  if (flags & MODEL_FLAG_BLACKLEVEL) {
    const uint8_t depth = std::max<uint8_t>(row.max_bit_depth, 8);
    // The limit is 31 at 8 bits and doubles with each further bit: 31 << 4 = 496 at 12 bits, 31 <<
    // 8 = 7936 at 16. Holding the depth to 8..16 keeps the shift within 0..8.
    blackLevel = s->GetU16("BlackLevel", blackLevel, 0, uint16_t(31u << (std::min<uint8_t>(depth, 16) - 8)));
  }
  if (flags & MODEL_FLAG_HIGH_FULLWELL) highFullwell = uint8_t(s->GetUintRange("HighFullwell", highFullwell, 0, 1));
  if (caps & CAM_CAP_LOW_POWER) {
    lowPower = uint8_t(s->GetUintRange("LowPower", lowPower, 0, 1));
    if (row.low_power_time != 0) lowPowerExpoTime = uint32_t(s->GetInt("LowPowerTime", int32_t(lowPowerExpoTime)));
  }
  // Sent at once, for every kind of camera, as PlbSendSettings does not cover it. The device needs
  // no null test here because caps is 0 without one.
  if (caps & CAM_CAP_READOUT_MODE) {
    readoutMode = s->GetU8("ReadoutMode", readoutMode, 0, 1);
    device->bSetReadoutMode(readoutMode);
  }
  if (caps & CAM_CAP_DENOISE) denoise = s->GetU8("Denoise", denoise, 0, 100);
  sharpenStrength = s->GetU16("UsmStrength", sharpenStrength, 0, 500);
  sharpenRadius = s->GetU8("UsmRadius", sharpenRadius, 1, 10);
  sharpenThreshold = s->GetU8("UsmThreshold", sharpenThreshold, 0, 255);
  // Applied again after the reads, so the bounds hold whatever they returned, including a default
  // that was outside them.
  sharpenStrength = std::min<uint16_t>(sharpenStrength, 500);
  sharpenRadius = std::clamp<uint8_t>(sharpenRadius, 1, 10);
  if (caps & CAM_CAP_HDR) {
    hdrK = s->GetU16("HdrK", hdrK, 1, 25500);
    hdrB = s->GetU16("HdrB", hdrB, 0, 65535);
    hdrThreshold = s->GetU16("HdrThreshold", hdrThreshold, 0, 4094);
  }
  // Any stored value other than 0 counts as on.
  if (caps & CAM_CAP_GLOBAL_RESET) globalReset = s->GetInt("GlobalResetMode", globalReset) != 0 ? 1 : 0;
  if (overclockMax != 0) overclock = s->GetU8("Overclock", overclock, 0, overclockMax);
  if (caps & CAM_CAP_BIT_RANGE) bitRange = s->GetU8("BitRange", bitRange, 0, 16);
  if (caps & CAM_CAP_CDS) cds = s->GetU8("CDS", cds, 0, row.cds_max);
  // An index into the device's lane list, not a lane value; PlbSendSettings looks the value up.
  if (laneCount != 0) lane = s->GetU8("Lane", lane, 0, uint8_t(laneCount - 1));
  if (row.anti_blooming_max != 0) antiBlooming = s->GetU8("AntiBlooming", antiBlooming, 0, row.anti_blooming_max);
  // Unlike the other reads here, the default is the model row's value and not the layer's current
  // one.
  if (row.voltage_bias_max != 0)
    voltageBias = s->GetU16("VoltageBias", row.voltage_bias_def, row.voltage_bias_min, row.voltage_bias_max);
  if (caps & CAM_CAP_TAIL_LIGHT) {
    tailLight = s->GetU8("Taillight", tailLight, 0, 1);
    device->bSetTailLight(tailLight);
  }
}

// The pixel format.
void PlBase::PlbRestorePixelFormat() {
  Implcfg* s = store;
  if (formatCount > 1 && s != nullptr) {
    // Where formats depend on the resolution, each resolution remembers its own: index 2 reads
    // "PixelFormat2". The stored format must then also be usable at that resolution.
    if (DeviceExcludesFormats()) {
      char key[32];
      std::snprintf(key, sizeof key, "PixelFormat%u", unsigned(resolutionIndex));
      const uint8_t f = s->GetU8(key, pixelFormat, 0, kMaxFormatCode);
      if (formatOffered[f] && IsFormatUsable(f, resolutionIndex)) pixelFormat = f;
    } else {
      const uint8_t f = s->GetU8("PixelFormat", pixelFormat, 0, kMaxFormatCode);
      // The range check keeps f a valid index; a format the camera does not offer is ignored and
      // the current one stays.
      if (formatOffered[f]) pixelFormat = f;
    }
  }
}

// The frame rate, the bandwidth and the black balance.
void PlBase::PlbRestoreRateAndBalance(Implcfg& cfg) {
  Implcfg* s = &cfg;
  const uint64_t flags = model->flag;
  if (flags & MODEL_FLAG_PRECISE_FRAMERATE) {
    preciseFrameRateValue = uint32_t(s->GetPrecise(pixelFormat, resolutionIndex, int32_t(preciseFrameRateValue)));
    if (!(flags & MODEL_FLAGS_GRABBER)) bandwidth = s->GetU8("Bandwidth", bandwidth, 1, 100);
  }
  uint16_t bb[3];
  // The balance is kept per pixel format. bb has no initial values, so this call has to fill all
  // three before they are logged and copied.
  LoadBlackBalance(pixelFormat, bb);
  if (PlSettings* p = ActiveSettings()) {
    BCAM_LOG_DEBUG("PL_SetBlackBalance", "%d, %d, %d", bb[0], bb[1], bb[2]);
    std::copy(bb, bb + 3, p->blackLevel);
  }
}

// The restored settings sent to a network or grabber device.
void PlBase::PlbSendSettings(uint64_t caps, const FirstOpenLimits& limits) {
  const ModelRow& row = Row();
  const uint64_t flags = model->flag;
  const uint16_t laneCount = limits.laneCount;
  const CamByteList& lanes = limits.lanes;
  if ((flags & (MODEL_FLAGS_NETWORK | MODEL_FLAGS_GRABBER)) == 0 || device == nullptr) return;
  if (limits.overclockMax != 0) device->bSetOverClock(overclock);
  // Low noise is not among the restored settings; the device is always told 0.
  if (flags & MODEL_FLAG_LOW_NOISE) device->bSetLowNoise(0);
  if (caps & CAM_CAP_LOW_POWER) device->bSetLowPower(lowPower);
  if (caps & CAM_CAP_CDS) device->bSetCds(cds);
  if (caps & CAM_CAP_BIT_RANGE) device->bSetBitRange(bitRange);
  if (caps & CAM_CAP_TAIL_LIGHT) device->bSetTailLight(tailLight);
  if (caps & (CAM_CAP_SEQ_TIMESTAMP | CAM_CAP_SEQ_TIMESTAMP2)) device->bSetModeSeqTimestamp(timestampMode);
  // Turns the index into the device's lane value and holds it to the list: with lanes 1, 2 and 4,
  // an index of 5 is cut to 2 and sends 4.
  if (laneCount != 0) device->bSetLane(lanes.value[std::min<uint16_t>(lane, uint16_t(laneCount - 1))]);
  if (row.anti_blooming_max != 0) device->bSetAntiBlooming(antiBlooming);
  if (row.voltage_bias_max != 0) device->bSetVoltageBias(voltageBias);
}

}  // namespace bcam
