// Construction, destruction and the default forms of the virtual operations
// of the parameter layer.
#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"

#include <algorithm>
#include <cstring>

#include "camera/buffers/frame_buffers.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/corrections/defect.h"

namespace bcam {

namespace {

// Model flag of each pixel-format code, in the order the offered list is built.
struct OfferedFormat {
  uint64_t flag;
  // Used as the index into `formatOffered`, so it must stay below that array's 20 entries; 19 is
  // the highest code here.
  uint8_t code;
};
constexpr OfferedFormat kOfferedFormats[] = {
    {MODEL_FLAG_RAW8, 0},       {MODEL_FLAG_RAW10, 1},      {MODEL_FLAG_RAW11, 13}, {MODEL_FLAG_RAW12, 2},
    {MODEL_FLAG_RAW12PACK, 12}, {MODEL_FLAG_RAW10PACK, 19}, {MODEL_FLAG_RAW14, 3},  {MODEL_FLAG_RAW16, 4},
    {MODEL_FLAG_YUV411, 5},     {MODEL_FLAG_VUYY, 6},       {MODEL_FLAG_YUV444, 7}, {MODEL_FLAG_RGB888, 8},
    {MODEL_FLAG_GMCY8, 9},      {MODEL_FLAG_GMCY12, 10},    {MODEL_FLAG_UYVY, 11},
};

// Black-level factor by the deepest raw format a model offers.
struct BlackLevelScale {
  uint64_t anyOf;
  // Two to the power of (depth - 8): 12-bit samples give 16, 16-bit samples 256.
  uint16_t factor;
};
// Sorted from deepest to shallowest because the first match wins: a model with both RAW12 and
// RAW10 gets 16, and would get 4 if the rows were swapped.
constexpr BlackLevelScale kBlackLevelScales[] = {
    {MODEL_FLAG_RAW16, 256},
    {MODEL_FLAG_RAW14, 64},
    {MODEL_FLAG_RAW12 | MODEL_FLAG_RAW12PACK, 16},
    {MODEL_FLAG_RAW11, 8},
    {MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK, 4},
};

constexpr uint32_t kTriggerModeTimeMax = 5000000;
constexpr uint16_t kAeMinGainDefault = 100;

}  // namespace

PlGlobals CurrentPlGlobals() {
  const DllSettings& g = Settings();
  PlGlobals p;
  p.threadPriority = g.ThreadPriority;
  p.realTime = g.RealTime;
  p.zeroPadding = g.ZeroPadding;
  p.thisMatrix = g.ThisMatrix;
  p.defTecTarget = g.DefTecTarget;
  return p;
}

// The product is cut to 16 bits, so with factor 256 `level8` must not exceed 255 (255 x 256 =
// 65280).
uint16_t ScaledBlackLevel(uint16_t level8, uint64_t modelFlags) {
  for (const BlackLevelScale& s : kBlackLevelScales)
    if ((modelFlags & s.anyOf) != 0) return static_cast<uint16_t>(level8 * s.factor);
  return level8;
}

PlBase::PlBase(const VaskcamModelV2* m, Implcfg* cfg, const PlGlobals& globals) : Preset(m, cfg), model(m), store(cfg) {
  // The result is ignored: without a usable stored profile the preset list is simply empty and
  // construction goes on.
  LoadPgt();
  const ModelRow& row = Row();
  const uint64_t flags = m->flag;

  grabPriority = globals.threadPriority;
  realTime = globals.realTime;
  zeroPadding = globals.zeroPadding ? 1 : 0;
  // The default of -2733 lies below the -2730 limit, so the model's own target is used; exactly
  // -2730 already counts as a set value.
  tecTarget = globals.defTecTarget >= kTecTargetUnsetBelow ? globals.defTecTarget : row.tec_target_def;
  if (LogDebugOn()) LogPrintf("PlBase");

  std::copy(row.wb_gain, row.wb_gain + 3, modelWbGain);
  std::memcpy(colorMatrix, globals.thisMatrix ? row.color_matrix : kIdentityMatrix, sizeof colorMatrix);

  // Both the feature flag and the row default are needed: a non-zero `skip_def` on a model without
  // the flag still gives 0.
  skip = (flags & MODEL_FLAG_BINSKIP) && row.skip_def != 0 ? 1 : 0;
  tecOn = (flags & MODEL_FLAG_TEC) && row.tec_on_def != 0 ? 1 : 0;
  preciseFrameRate = (flags & MODEL_FLAG_PRECISE_FRAMERATE) ? 1 : 0;
  preciseMode = preciseFrameRate;
  // A model without the flag keeps the member's initial 0, whatever its row says.
  if (flags & MODEL_FLAG_BLACKLEVEL) blackLevel = ScaledBlackLevel(row.black_level_def, flags);

  aeMaxGain = std::min<uint16_t>(kAeMaxGainDefault, row.gain_max);
  aeMinGain = std::min<uint16_t>(kAeMinGainDefault, row.gain_min);

  for (const OfferedFormat& f : kOfferedFormats) {
    if (flags & f.flag) {
      formatOffered[f.code] = 1;
      ++formatCount;
    }
  }
  pixelFormat = 0;
  // The bound is tested first, so a row value outside the codes never indexes `formatOffered`;
  // such a value, or a format not offered, falls to the search below.
  if (row.default_pixel_format < kPixelFormatCount && formatOffered[row.default_pixel_format]) {
    pixelFormat = row.default_pixel_format;
  } else {
    // Picks by code number, not by table order: with RAW11 (13) and RAW12 (2) offered, the result
    // is 2. With nothing offered, the 0 set above remains.
    for (uint8_t code = 0; code < kPixelFormatCount; ++code) {
      if (formatOffered[code]) {
        pixelFormat = code;
        break;
      }
    }
  }

  resolutionIndex = row.default_res;
  // Limits of the default resolution take precedence; without a table, or with an index not below
  // `preview`, the model-wide limits apply.
  if (row.expo != nullptr && row.default_res < m->preview) {
    const ExposureLimitEntry& e = row.expo[row.default_res];
    expoMin = e.min;
    expoMax = e.max;
    expoDef = e.def;
  } else {
    expoMin = row.expo_min;
    expoMax = row.expo_max;
    expoDef = row.expo_def;
  }
  // Needs `expoMax` from the branch above: a limit of 2000000 is taken as it is, one of 10000000
  // is cut to 5000000.
  triggerModeExpoTime = std::min(expoMax, kTriggerModeTimeMax);
  videoModeExpoTime = expoDef;
  aeMaxTime = std::min(kAeMaxTimeDefault, expoMax);
  aeMinTime = expoMin;

  lowPowerExpoTime = row.low_power_time;
  bayer = row.bayer;
  highFullwell = row.high_fullwell_def;
  denoise = row.denoise_def;
  cds = row.cds_def;
  lane = row.lane_def;
  antiBlooming = row.anti_blooming_def;
  lowPower = row.low_power_def;
  blackLevelAuto = row.black_level_auto_def;
  readoutMode = row.readout_def;
  triggerCancelMode = row.trigger_cancel_mode_def;
  sharpenStrength = row.usm_def;
  fanSpeed = row.fan_speed_def;
  heat = row.heat_def;
  speedLevel = row.speed_def;
  // Each value is stored twice: the `hdrDefaults` copy preserves the model's value when the
  // working one is changed later.
  hdrDefaults[0] = hdrK = row.hdr_k_def;
  hdrDefaults[1] = hdrB = row.hdr_b_def;
  hdrDefaults[2] = hdrThreshold = row.hdr_threshold_def;
  voltageBias = voltageBiasDefault = row.voltage_bias_def;
  tecVoltageMax = row.tec_voltage_def;
  // Starts at half the maximum, rounded down: 255 gives 127.
  lightSource = static_cast<uint16_t>(row.light_source_max / 2);
  // Both defect banks start empty (members are value-initialised).
}

PlBase::~PlBase() {
  if (LogDebugOn()) LogPrintf("~PlBase");
  // The pipeline is stopped and deleted before the defect tables and the snap buffer are freed, so
  // no run can still be using them.
  DeletePipeline();
  DefectClear();
  FreeFrame(snapBuffer);
  snapBuffer = nullptr;
}

const ModelRow& PlBase::Row() const { return *RowOf(model); }

// Entries must come from `new[]`. Resetting each table leaves no stale pointer, so a repeated
// call, such as the one in the destructor, frees nothing twice.
void PlBase::DefectClear() {
  for (auto& bank : defects) {
    for (DefectTable& t : bank) {
      delete[] t.entries;
      t = DefectTable{};
    }
  }
  defectLoaded = 0;
  if (pipeline8 != nullptr) PL_DefectClear(pipeline8);
  if (pipeline16 != nullptr) PL_DefectClear(pipeline16);
}

HRESULT PlBase::OpenDevice() { return BRISOMATCAM_E_NOTIMPL; }

// Answers an error rather than 0, which would mean "none yet" and keep a re-reading caller waiting
// for a frame.
int32_t PlBase::ReadFrame(FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) { return -1; }

void PlBase::InitIsp() {}

bool PlBase::IsDefectLate() { return false; }

void PlBase::PutLightFrequency(int32_t frequency) {}

void PlBase::OnDefectArea(const uint8_t* bytes, uint32_t count) {}

// The default succeeds with an all-zero record, so the result alone does not tell a caller that a
// motor exists.
HRESULT PlBase::GetFocusMotor(VaskcamFocusMotor* motor) {
  if (motor == nullptr) return BRISOMATCAM_E_POINTER;
  *motor = VaskcamFocusMotor{};
  return BRISOMATCAM_S_OK;
}

// Only records the value; this default does not touch a thread that is already running.
void PlBase::SetPriority(int32_t priority) { grabPriority = priority; }

void PlBase::SetRealtime(int32_t mode) { realTime = mode; }

void PlBase::SetReservedEeprom(uint32_t length, uint32_t address) {}

}  // namespace bcam
