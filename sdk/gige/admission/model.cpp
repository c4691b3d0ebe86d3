// The model-table row of a GigE camera, filled from its description.
//
// Row items without a fixed meaning on the host side are kept as follows:
// aux1-aux3 are the model's default white-balance gains, aux4-aux6 (cut to
// 16 bits) its three trigger wait values, aux7 its low-power time.
#include "gige/admission/model.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/models/table.h"
#include "gige/admission/flags.h"
#include "gige/admission/record.h"

namespace bcam {

namespace {

// What a row points to: made once per model text, never freed.
struct ModelStorage {
  std::string modelClass;
  std::basic_string<BrisomatcamChar> name;
  std::vector<ResolutionEntry> res;
  const VaskcamModelV2* record = nullptr;
  std::vector<uint8_t> image;  // the row's bytes as the first description made them
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, ModelStorage> models;  // nodes never move
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every row that points into it
  return *registry;
}

// Para ids with a row item.
enum : uint32_t {
  kExpoTime = 11,
  kExpoGain = 12,
  kSpeed = 15,
  kBlackLevel = 18,
  kConvGain = 19,
  kDenoise = 21,
  kLowNoise = 22,
  kBinSkip = 25,
  kAntiShutter = 26,
  kHeat = 32,
  kLightSource = 33,
  kHighFullwell = 53,
  kHdrK = 54,
  kHdrB = 55,
  kHdrThreshold = 56,
  kLowPower = 67,
  kReadout = 71,
  kCds = 81,
  kTriggerCancel = 85,
  kLane = 90,
  kVoltageBias = 91,
  kAntiBlooming = 95,
  kFan = 4124,
  kTecOn = 4125,
  kTecTarget = 4126,
  kTecVoltage = 4127,
};

// Largest multi-ROI count: the extra ROIs of a start packet fill at most
// 1500 bytes.
constexpr uint16_t kMaxRoiCount = 185;
constexpr uint8_t kSpeedLevelsPrecise = 9;

uint8_t Switch(const GigeParaDesc* p) { return p != nullptr && p->def != 0 ? 1 : 0; }
uint8_t Byte(const GigeParaDesc* p) { return p != nullptr ? uint8_t(p->def) : 0; }

ModelRow RowImage(const GigeDescription& d, const ModelStorage& s) {
  auto para = [&d](uint32_t id) { return d.FindPara(id); };
  const uint64_t f = d.flags;
  ModelRow row = ModelRowDefaults();
  VaskcamModelV2& m = row.model;
  m.name = s.name.c_str();
  m.flag = f;
  const GigeParaDesc* speed = para(kSpeed);
  const bool precise = (f & MODEL_FLAG_PRECISE_FRAMERATE) != 0;
  m.maxspeed = precise ? kSpeedLevelsPrecise : (speed ? uint32_t(speed->max) : 0);
  m.preview = uint32_t(std::min(s.res.size(), kModelMaxResolutions));
  m.still = 0;
  const GigeParaDesc* fan = para(kFan);
  m.maxfanspeed = fan ? uint32_t(fan->max) : 0;
  m.ioctrol = d.ioctrol;
  m.pixelwidth = d.xpixsz;
  m.pixelheight = d.ypixsz;
  row.model_class = s.modelClass.c_str();
  row.res = s.res.data();
  row.default_res = d.defres;
  row.default_pixel_format = d.deffmt;
  row.bayer = d.bayer;
  row.curve = !(f & MODEL_FLAG_MONO) && (d.flags2 & GIGE_FLAG2_CURVE) ? 1 : 0;
  row.low_power_time = d.aux7;
  std::copy(std::begin(d.ccm), std::end(d.ccm), row.color_matrix);
  row.wb_gain[0] = d.aux1;
  row.wb_gain[1] = d.aux2;
  row.wb_gain[2] = d.aux3;
  row.trigger_wait[0] = uint16_t(d.aux4);
  row.trigger_wait[1] = uint16_t(d.aux5);
  row.trigger_wait[2] = uint16_t(d.aux6);
  row.roi_count = d.auxlist1.size() == 5 ? std::min(d.auxlist1[0], kMaxRoiCount) : kMaxRoiCount;
  row.speed_def = precise ? kSpeedLevelsPrecise : Byte(speed);
  row.fan_speed_def = fan ? uint16_t(fan->def) : 0;
  if (const GigeParaDesc* g = para(kExpoGain)) {
    row.gain_min = uint16_t(g->min);
    row.gain_max = uint16_t(g->max);
    row.gain_def = uint16_t(g->def);
  } else {
    row.gain_min = row.gain_max = row.gain_def = 100;
  }
  if (const GigeParaDesc* e = para(kExpoTime)) {
    row.expo_min = uint32_t(e->min);
    row.expo_max = uint32_t(e->max);
    row.expo_def = uint32_t(e->def);
  }
  if (const GigeParaDesc* h = para(kHeat); h && (f & MODEL_FLAG_HEAT)) {
    row.heat_max = uint16_t(h->max);
    row.heat_def = uint16_t(h->def);
  }
  if (const GigeParaDesc* l = para(kLightSource); l && (f & MODEL_FLAG_LIGHTSOURCE))
    row.light_source_max = uint16_t(l->max);
  if (f & MODEL_FLAG_TEC) {
    if (const GigeParaDesc* t = para(kTecTarget)) {
      row.tec_target_def = t->def;
      row.tec_target_min = t->min;
      row.tec_target_max = t->max;
    }
    const GigeParaDesc* on = para(kTecOn);
    row.tec_on_def = on ? Switch(on) : Switch(fan);
    if (const GigeParaDesc* v = para(kTecVoltage)) {
      row.tec_voltage_def = uint16_t(v->max);
      row.tec_voltage_min = uint16_t(v->min);
      row.tec_voltage_max = uint16_t(v->max);
    }
  }
  const GigeParaDesc* binskip = para(kBinSkip);
  row.skip_def = (f & MODEL_FLAG_BINSKIP) && binskip ? Switch(binskip) : 1;
  row.low_noise_def = Switch(para(kLowNoise));
  row.high_fullwell_def = Switch(para(kHighFullwell));
  row.low_power_def = Switch(para(kLowPower));
  row.denoise_def = Switch(para(kDenoise));
  row.anti_shutter_def = Switch(para(kAntiShutter));
  row.cg_def = Byte(para(kConvGain));
  row.readout_def = Byte(para(kReadout));
  row.trigger_cancel_mode_def = Byte(para(kTriggerCancel));
  const GigeParaDesc* cds = para(kCds);
  row.cds_def = Byte(cds);
  row.cds_max = cds ? uint8_t(cds->max) : 0;
  const GigeParaDesc* ab = para(kAntiBlooming);
  row.anti_blooming_max = ab && ab->max > 0 ? uint8_t(ab->max) : 0;
  row.anti_blooming_def = ab && ab->max > 0 ? uint8_t(ab->def) : 0;
  const GigeParaDesc* lane = para(kLane);
  row.lane_def = lane && lane->def >= 0 && size_t(lane->def) < d.auxlist2.size() ? uint8_t(lane->def) : 0;
  const GigeParaDesc* k = para(kHdrK);
  const GigeParaDesc* b = para(kHdrB);
  const GigeParaDesc* t = para(kHdrThreshold);
  if (k && b && t) {
    row.hdr_k_def = uint16_t(k->def);
    row.hdr_b_def = uint16_t(b->def);
    row.hdr_threshold_def = uint16_t(t->def);
  }
  if (const GigeParaDesc* bl = para(kBlackLevel); bl && (f & MODEL_FLAG_BLACKLEVEL))
    row.black_level_def = uint16_t(bl->def);
  if (const GigeParaDesc* vb = para(kVoltageBias)) {
    row.voltage_bias_min = uint16_t(vb->min);
    row.voltage_bias_max = uint16_t(vb->max);
    row.voltage_bias_def = uint16_t(vb->def);
  }
  return row;
}

std::vector<ResolutionEntry> ResolutionsOf(const GigeDescription& d) {
  std::vector<ResolutionEntry> res;
  const size_t n = std::min(d.res.size(), kModelMaxResolutions);
  for (size_t i = 0; i < n; ++i) {
    const GigeResDesc& r = d.res[i];
    res.push_back(ResolutionEntry{r.width, r.height, r.maxframerate, r.num, r.den});
  }
  return res;
}

// The row of `d` over the storage `s` as bytes: the image a later
// description of the model is compared with.
std::vector<uint8_t> RowBytes(const GigeDescription& d, const ModelStorage& s) {
  const ModelRow row = RowImage(d, s);
  std::vector<uint8_t> bytes(sizeof(ModelRow), 0);
  std::memcpy(bytes.data(), &row, sizeof row);
  return bytes;
}

bool SameResolutions(const std::vector<ResolutionEntry>& a, const std::vector<ResolutionEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ResolutionEntry& x, const ResolutionEntry& y) {
    return x.width == y.width && x.height == y.height && x.framerate == y.framerate && x.ratio_num == y.ratio_num &&
           x.ratio_den == y.ratio_den;
  });
}

bool ListsDeepFormat(const GigeDescription& d) {
  return std::any_of(d.pixfmts.begin(), d.pixfmts.end(), [](uint8_t c) { return c >= 14 && c <= 18; });
}

}  // namespace

const VaskcamModelV2* RegisterGigeModel(const GigeDescription& d) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto [it, added] = registry.models.try_emplace(d.model);
  ModelStorage& s = it->second;
  if (s.record != nullptr) return s.record;
  if (added) {
    s.modelClass = d.model;
    s.name = GigeWiden(d.oem.empty() ? d.model : d.oem);
    s.res = ResolutionsOf(d);
    s.image = RowBytes(d, s);
  }
  s.record = FindOrAddModelByClass(s.modelClass.c_str(), RowImage(d, s), ListsDeepFormat(d));
  return s.record;
}

bool GigeModelRowFits(const GigeDescription& d) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto it = registry.models.find(d.model);
  if (it == registry.models.end()) return true;
  const ModelStorage& s = it->second;
  return SameResolutions(s.res, ResolutionsOf(d)) && s.image == RowBytes(d, s);
}

}  // namespace bcam
