#include "tl/camera/camera_description.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "tl/access/primitives.h"
#include "tl/camera/row_store.h"

namespace bcam {
namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The identity texts, in the order they are read.
struct IdentityText {
  const char* feature;
  std::string TLCamXml::*member;
};
constexpr IdentityText kIdentityTexts[] = {
    {"FPGAVersion", &TLCamXml::fpga},     {"DeviceModelName", &TLCamXml::model},
    {"ClsName", &TLCamXml::cls},          {"HardwareVersion", &TLCamXml::hardware},
    {"DeviceID", &TLCamXml::deviceid},    {"DeviceUserID", &TLCamXml::userid},
    {"ProductionDate", &TLCamXml::pdate},
};

// SensorType entry names and their flag bits; any other name is bit 0.
struct SensorTypeBits {
  const char* name;
  uint64_t bits;
};
constexpr SensorTypeBits kSensorTypes[] = {
    {"GlobalShutterCMOS", MODEL_FLAG_SENSOR0 | MODEL_FLAG_BIT36},
    {"ProgressiveCCD", MODEL_FLAG_SENSOR1},
    {"InterlacedCCD", MODEL_FLAG_SENSOR2},
};

// rawflag: sample depth -> raw-format code, flag bit and its log line.
struct DepthFormat {
  unsigned depth;
  uint8_t code;
  uint64_t bit;
};
constexpr DepthFormat kDepthFormats[] = {
    {8, kRaw8, MODEL_FLAG_RAW8},    {10, kRaw10, MODEL_FLAG_RAW10}, {12, kRaw12, MODEL_FLAG_RAW12},
    {14, kRaw14, MODEL_FLAG_RAW14}, {16, kRaw16, MODEL_FLAG_RAW16},
};
constexpr uint64_t kPackedOtherBit = ModelBit(57);

// Nodes whose presence is a capability bit.
struct CapBit {
  const char* node;
  unsigned bit;
};
constexpr CapBit kFeatureCaps[] = {
    {"SoftwareTriggerAlwaysEnable", 1},
    {"Sharpen", 3},
    {"TailLight", 4},
    {"DenoiseLevel", 5},
    {"AntiShutter", 8},
    {"GlobalReset", 10},
    {"LowPower", 12},
    {"ReadoutMode", 13},
    {"FPNCEnable", 15},
    {"DPCEnable", 16},
    {"ExpoActiveMode", 18},
    {"OemID", 19},
    {"CDS", 20},
    {"ResetSeqTimestamp", 23},
    {"MechanicalShutter", 25},
    {"Uptime", 26},
    {"BitRange", 27},
    {"SequencerMode", 28},
    {"UARTEnable", 29},
    {"BlacklevelAutoadjust", 32},
    {"AEMode", 34},
};

// Nodes whose presence is a model flag bit.
constexpr CapBit kPresenceBits[] = {
    {"LowNoise", 40},          {"OffsetX", 3},      {"OffsetY", 3}, {"SoftwareTrigger", 19},
    {"SensorTemperature", 10}, {"LightSource", 43},
};

struct FlashZoneName {
  uint32_t zone;
  const char* entry;
};
constexpr FlashZoneName kFlashZones[] = {{0, "Sensor"}, {1, "Defect"}, {2, "User"}, {3, "Gold"}, {255, "Code"}};

constexpr char kAverage[] = "Average";

// "010203040506" -> "1.2.03040506": dots after the 4th and the 2nd
// character, then a leading zero of the second and of the first field cut.
void ReformatFpga(std::string& fpga) {
  if (fpga.size() != 12) return;
  fpga.insert(4, 1, '.');
  fpga.insert(2, 1, '.');
  if (fpga[3] == '0') fpga.erase(3, 1);
  if (fpga[0] == '0') fpga.erase(0, 1);
}

bool InRange(int32_t min, int32_t value, int32_t max) { return min <= value && value <= max; }

}  // namespace

int BayerPatternOf(char first, char second) {
  struct Pair {
    char a, b;
    int code;
  };
  static constexpr Pair kPairs[] = {{'G', 'B', 0}, {'R', 'G', 1}, {'B', 'G', 2}, {'G', 'R', 3}};
  for (const Pair& p : kPairs)
    if (p.a == first && p.b == second) return p.code;
  return -1;
}

TLCamXml::TLCamXml(std::string_view text, const PortReadFn& port) : TLXml(text, CameraFeatureList) {
  if (status() == BRISOMATCAM_S_OK) init(port);
}

void TLCamXml::init(const PortReadFn& port) {
  if (!HasNode("ClsName")) {
    BCAM_LOG_DEBUG("init", "no cls");
    SetStatus(BRISOMATCAM_E_NOTIMPL);
    return;
  }
  bool fpgaRead = false;
  for (const IdentityText& t : kIdentityTexts) {
    if (!HasNode(t.feature)) continue;
    const HRESULT hr = TLReadString(port, this, t.feature, this->*t.member);
    if (t.member == &TLCamXml::fpga) fpgaRead = hr == BRISOMATCAM_S_OK;
  }
  // Only a version the camera sent is reformatted (not the NULs of a failed read).
  if (fpgaRead) ReformatFpga(fpga);
  BCAM_LOG_DEBUG("init", "model = %s(%s), fpga = %s, hardware = %s, deviceid = %s, userid = %s, pdate = %s",
                 model.c_str(), cls.c_str(), fpga.c_str(), hardware.c_str(), deviceid.c_str(), userid.c_str(),
                 pdate.c_str());
  if (model.empty()) {
    SetStatus(BRISOMATCAM_E_INVALIDARG);
    return;
  }
  uint32_t width = 0, height = 0;
  HRESULT hr = TLReadIntegral<uint32_t>(port, this, "SensorWidth", &width, 0);
  if (hr == BRISOMATCAM_S_OK) hr = TLReadIntegral<uint32_t>(port, this, "SensorHeight", &height, 0);
  if (hr != BRISOMATCAM_S_OK) {
    SetStatus(hr);
    return;
  }
  BCAM_LOG_DEBUG("init", "sensorwidth = %u, sensorheight = %u", width, height);
  if (width == 0 || height == 0) {
    SetStatus(BRISOMATCAM_E_INVALIDARG);
    return;
  }
  resolutions[0] = {width, height, 0, 1, 1};
  if (!initmodel()) {
    SetStatus(BRISOMATCAM_E_INVALIDARG);
    return;
  }
  if (const TLNode* w = FindNode("PhysicalPixelWidth")) row.model.pixelwidth = w->floating.value;
  const TLNode* h = FindNode("PhysicalPixelHeight");
  row.model.pixelheight = h != nullptr ? h->floating.value : row.model.pixelwidth;
  const std::pair<const char*, uint32_t*> strides[] = {{"MultiROIInc", &multiRoiInc},
                                                       {"SequencerInc", &sequencerInc},
                                                       {"IOInc", &ioInc},
                                                       {"FlashZoneInc", &flashZoneInc}};
  for (const auto& [name, stride] : strides)
    if (const TLNode* n = FindNode(name)) *stride = uint32_t(n->integer.value);
  BCAM_LOG_DEBUG("init", "ok");
}

void TLCamXml::rawflag(unsigned depth) {
  for (const DepthFormat& f : kDepthFormats) {
    if (f.depth != depth) continue;
    if (std::find(rawFormats.begin(), rawFormats.end(), f.code) != rawFormats.end()) {
      BCAM_LOG_DEBUG("rawflag", "duplicated raw%u", depth);
      return;
    }
    rawFormats.push_back(f.code);
    row.model.flag |= f.bit;
    return;
  }
}

void TLCamXml::PixelFormats(const TLNode& node) {
  const auto& e = node.enumeration;
  const uint32_t count = std::min<uint32_t>(e.count, uint32_t(e.entryNames.size()));
  const bool bayer = count > 0 && e.entryNames[0].rfind("Bayer", 0) == 0;
  if (!bayer) {
    row.bayer = 4;
    row.model.flag |= MODEL_FLAG_MONO;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const char* name = e.entryNames[i].c_str();
    char a = 0, b = 0;
    unsigned depth = 0;
    if (EndsWith(e.entryNames[i], "Packed")) {
      const bool read = bayer ? std::sscanf(name, "Bayer%c%c%uPacked", &a, &b, &depth) == 3
                              : std::sscanf(name, "Mono%u", &depth) == 1;
      if (!read) continue;
      const uint8_t code = depth == 12 ? kRaw12Packed : kRawOtherPacked;
      if (std::find(rawFormats.begin(), rawFormats.end(), code) != rawFormats.end()) {
        BCAM_LOG_DEBUG("initmodel", "duplicated raw%upack", depth);
        continue;
      }
      rawFormats.push_back(code);
      row.model.flag |= code == kRaw12Packed ? MODEL_FLAG_RAW12PACK : kPackedOtherBit;
    } else if (bayer ? std::sscanf(name, "Bayer%c%c%u", &a, &b, &depth) == 3
                     : std::sscanf(name, "Mono%u", &depth) == 1) {
      rawflag(depth);
    } else {
      continue;
    }
    if (bayer) {
      const int pattern = BayerPatternOf(a, b);
      if (pattern >= 0) row.bayer = uint8_t(pattern);
    }
  }
}

void TLCamXml::Limits() {
  auto& flag = row.model.flag;
  if (const TLNode* n = FindNode("ExposureTime")) {
    const auto& v = n->integer;
    row.expo_min = uint32_t(v.min);
    row.expo_max = uint32_t(v.max);
    row.expo_def = InRange(v.min, v.def, v.max) ? uint32_t(v.def) : 10000;
  }
  if (const TLNode* n = FindNode("Gain")) {
    const auto& v = n->integer;
    row.gain_min = uint16_t(v.min);
    row.gain_max = uint16_t(v.max);
    row.gain_def = uint16_t(InRange(v.min, v.def, v.max) ? v.def : v.min);
  }
  if (const TLNode* n = FindNode("DenoiseLevel")) {
    row.denoise_def = uint8_t(n->integer.def);
    row.denoise_max = uint8_t(n->integer.max);
  }
  if (const TLNode* n = FindNode("Sharpen")) {
    row.usm_def = uint16_t(n->integer.def);
    row.sharpen_max = uint16_t(n->integer.max);
  }
  if (const TLNode* n = FindNode("Heat")) {
    flag |= MODEL_FLAG_HEAT;
    row.heat_max = uint16_t(n->integer.max);
    row.heat_def = uint16_t(n->integer.def);
  }
  if (const TLNode* n = FindNode("Fan")) {
    flag |= MODEL_FLAG_FAN;
    row.model.maxfanspeed = uint32_t(n->integer.max);
    row.fan_speed_def = uint16_t(n->integer.def);
  }
  if (const TLNode* n = FindNode("TECEnable")) {
    flag |= MODEL_FLAG_TEC_CONTROL | MODEL_FLAG_TEC;
    row.tec_on_def = n->boolean.def != 0;
  }
  if (const TLNode* n = FindNode("CDS")) {
    row.cds_def = uint8_t(n->integer.def);
    row.cds_max = uint8_t(n->integer.max);
  }
  if (const TLNode* n = FindNode("Lane")) laneCount = uint8_t(n->enumeration.count);
  if (const TLNode* n = FindNode("AntiBlooming")) {
    row.anti_blooming_max = uint8_t(n->integer.max);
    row.anti_blooming_def = uint8_t(n->integer.def);
  }
  if (const TLNode* n = FindNode("BlacklevelAutoadjust")) row.black_level_auto_def = n->boolean.def != 0;
  if (flag & MODEL_FLAG_TEC) {
    if (const TLNode* n = FindNode("TECTarget")) {
      row.tec_target_min = n->integer.min;
      row.tec_target_max = n->integer.max;
      row.tec_target_def = n->integer.def;
    }
    if (const TLNode* n = FindNode("TecVoltage")) {
      row.tec_voltage_max = uint16_t(n->integer.max);
      row.tec_voltage_min = uint16_t(n->integer.min);
      tecVoltageRange = uint32_t(uint16_t(n->integer.max)) << 16 | uint16_t(n->integer.min);
    }
  }
  if (const TLNode* n = FindNode("ConversionGain")) {
    flag |= MODEL_FLAG_CG;
    const auto& names = n->enumeration.entryNames;
    if (std::find(names.begin(), names.end(), "HDR") != names.end()) flag |= MODEL_FLAG_CGHDR;
    row.cg_def = uint8_t(n->enumeration.def);
  }
}

void TLCamXml::Binning() {
  const TLNode* bin = FindNode("Binning");
  if (bin == nullptr || bin->enumeration.count <= 1) return;
  const auto& names = bin->enumeration.entryNames;
  for (size_t i = 0; i < names.size(); ++i) {
    if (binNames.size() == kMaxBinNames) {
      BCAM_LOG_DEBUG("initmodel", "bin, %zu names, %zu kept", names.size(), kMaxBinNames);
      break;
    }
    binNames.push_back(names[i]);
    BCAM_LOG_DEBUG("initmodel", "bin[%u] = %s", unsigned(i), names[i].c_str());
  }
  const TLNode* mode = FindNode("BinningMode");
  if (mode == nullptr || mode->enumeration.count <= 1) {
    binModeNames.push_back(kAverage);
    return;
  }
  const auto& modes = mode->enumeration.entryNames;
  if (modes.size() > kMaxBinNames)
    BCAM_LOG_DEBUG("initmodel", "binmode, %zu names, %zu kept", modes.size(), kMaxBinNames);
  for (size_t i = 0; i < modes.size() && i < kMaxBinNames; ++i) binModeNames.push_back(modes[i]);
}

bool TLCamXml::initmodel() {
  auto& flag = row.model.flag;
  const TLNode* sensor = FindNode("SensorType");
  if (sensor == nullptr) return false;
  const auto& se = sensor->enumeration;
  if (se.value < 0 || uint32_t(se.value) >= se.count || size_t(se.value) >= se.entryNames.size()) {
    BCAM_LOG_DEBUG("initmodel", "sensortype %d of %u entries", int(se.value), unsigned(se.count));
    flag |= MODEL_FLAG_SENSOR0;
  } else {
    const std::string& type = se.entryNames[size_t(se.value)];
    uint64_t bits = MODEL_FLAG_SENSOR0;
    for (const SensorTypeBits& t : kSensorTypes)
      if (type == t.name) bits = t.bits;
    flag |= bits;
  }
  const TLNode* pixel = FindNode("PixelFormat");
  if (pixel == nullptr) return false;
  PixelFormats(*pixel);
  if (rawFormats.empty()) {
    BCAM_LOG_ERROR("initmodel", "pixelformat empty");
    return false;
  }
  row.default_pixel_format = rawFormats[0];
  const int32_t def = pixel->enumeration.def;
  if (def != 0 && std::find(rawFormats.begin(), rawFormats.end(), def) != rawFormats.end())
    row.default_pixel_format = uint8_t(def);

  // As texts: a string whose read failed holds only NULs and counts as empty.
  const std::string_view clsText = cls.c_str(), modelText = model.c_str();
  const KeptRowTexts kept = KeepRowTexts(clsText.empty() ? modelText : clsText, modelText, resolutions);
  row.model.name = kept.name;
  row.model_class = kept.modelClass;
  row.res = kept.resolutions;
  row.hdr_k_def = 1;
  row.hdr_b_def = 0;
  row.hdr_threshold_def = 0;

  Limits();
  for (const CapBit& p : kPresenceBits)
    if (HasNode(p.node)) flag |= ModelBit(p.bit);
  if (const TLNode* io = FindNode("IOLine")) {
    flag |= MODEL_FLAG_TRIGGER_EXTERNAL;
    row.model.ioctrol = io->enumeration.count;
  }
  const TLNode* hRoi = FindNode("HorizontalMultiROINumber");
  const TLNode* vRoi = FindNode("VerticalMultiROINumber");
  if (hRoi != nullptr && vRoi != nullptr) {
    const int64_t product = int64_t(hRoi->integer.max) * vRoi->integer.max;
    row.roi_count = uint16_t(std::clamp<int64_t>(product, 0, UINT16_MAX));
    flag |= MODEL_FLAG_ROI_HARDWARE;
  }
  const TLNode* step = FindNode("AutoExposureStep");
  row.ae_step = step != nullptr ? uint32_t(step->integer.value) : 3;
  row.model.preview = 1;
  row.model.maxspeed = 9;
  row.speed_def = 9;
  flag |= MODEL_FLAG_BIT24 | MODEL_FLAG_DDR | MODEL_FLAG_PRECISE_FRAMERATE;
  flag |= HasNode("ClConfiguration") ? ModelBit(51) : ModelBit(52);
  if (const TLNode* n = FindNode("VoltageBias")) {
    row.voltage_bias_def = uint16_t(n->integer.def);
    row.voltage_bias_min = uint16_t(n->integer.min);
    row.voltage_bias_max = uint16_t(n->integer.max);
  }
  Binning();
  BCAM_LOG_DEBUG("initmodel", "ok");
  return true;
}

uint64_t TLCamXml::FeatureCaps() const {
  uint64_t caps = 0;
  for (const CapBit& c : kFeatureCaps)
    if (HasNode(c.node)) caps |= ModelBit(c.bit);
  if (HasNode("DynamicDefectT1") && HasNode("DynamicDefectT2")) caps |= ModelBit(33);
  return caps;
}

uint16_t TLCamXml::LaneValues(uint8_t (&values)[kMaxLaneValues]) const {
  const TLNode* lane = FindNode("Lane");
  if (lane == nullptr) return 0;
  const auto& v = lane->enumeration.entryValues;
  if (v.size() > kMaxLaneValues) BCAM_LOG_DEBUG("LaneValues", "%zu lanes, %zu kept", v.size(), kMaxLaneValues);
  uint16_t n = 0;
  for (; n < v.size() && n < kMaxLaneValues; ++n) values[n] = uint8_t(v[n]);
  return n;
}

uint32_t TLCamXml::UserSetCount() const {
  const TLNode* sets = FindNode("UserSetSelector");
  return sets != nullptr ? sets->enumeration.count : 0;
}

int32_t TLCamXml::FlashZone(uint32_t zone) const {
  const TLNode* selector = FindNode("FlashZoneSelector");
  for (const FlashZoneName& z : kFlashZones) {
    if (z.zone != zone || selector == nullptr) continue;
    const auto& e = selector->enumeration;
    for (size_t i = 0; i < e.entryNames.size() && i < e.entryValues.size(); ++i)
      if (e.entryNames[i] == z.entry) return e.entryValues[i];
  }
  BCAM_LOG_DEBUG("FlashZone", "bad zone, %u", zone);
  return -1;
}

namespace {

// The register offset of a flash zone's entries; false when it is none.
bool ZoneOffset(int32_t zoneValue, uint32_t stride, uint32_t* offset) {
  const int64_t at = int64_t(zoneValue) * int64_t(stride);
  if (at < 0 || at > int64_t(UINT32_MAX)) return false;
  *offset = uint32_t(at);
  return true;
}

}  // namespace

HRESULT TLCamXml::FlashCheckSize(int32_t zoneValue, uint32_t address, uint32_t length, const PortReadFn& read) const {
  uint32_t offset = 0;
  if (!ZoneOffset(zoneValue, flashZoneInc, &offset)) {
    BCAM_LOG_DEBUG("FlashCheckSize", "invalidarg, zone = %d", int(zoneValue));
    return BRISOMATCAM_E_INVALIDARG;
  }
  int32_t size = 0;
  const HRESULT hr = TLReadIntegral<int32_t>(read, this, "FlashZoneSize", &size, offset);
  if (hr != BRISOMATCAM_S_OK) return hr;
  if (size < 0) return size;
  const uint64_t end = uint64_t(address) + length;
  if (address < uint32_t(size) && length <= uint32_t(size) && end <= uint64_t(size)) return BRISOMATCAM_S_OK;
  BCAM_LOG_DEBUG("FlashCheckSize", "invalidarg, size = %d, addr = %u, len = %u", int(size), address, length);
  return BRISOMATCAM_E_INVALIDARG;
}

HRESULT TLCamXml::FlashEraseZone(const PortReadFn& read, const PortWriteFn& write, int32_t zoneValue, uint32_t offset,
                                 uint32_t size) const {
  uint32_t zoneOffset = 0;
  if (!ZoneOffset(zoneValue, flashZoneInc, &zoneOffset)) {
    BCAM_LOG_DEBUG("FlashEraseZone", "invalidarg, zone = %d", int(zoneValue));
    return BRISOMATCAM_E_INVALIDARG;
  }
  uint32_t zoneAddress = 0;
  HRESULT hr = TLReadIntegral<uint32_t>(read, this, "FlashZoneAddress", &zoneAddress, zoneOffset);
  if (hr != BRISOMATCAM_S_OK) return hr;
  const std::pair<const char*, uint32_t> writes[] = {{"FlashEraseAddress", zoneAddress + offset},
                                                     {"FlashEraseSize", size}};
  for (const auto& [name, value] : writes) {
    const TLNode* node = FindNode(name);
    if (node == nullptr) {
      BCAM_LOG_DEBUG("TLWriteIntegral", "notimpl, %s", name);
      return BRISOMATCAM_E_NOTIMPL;
    }
    hr = WriteIntegral<uint32_t>(write, *node, value, 0);
    if (hr < 0) return hr;
  }
  const TLNode* erase = FindNode("FlashErase");
  if (erase == nullptr) {
    BCAM_LOG_DEBUG("TLWriteCommand", "notimpl, %s", "FlashErase");
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (erase->kind != NodeKind::Command) {
    BCAM_LOG_DEBUG("TLWriteCommand", "invalidarg, %s", "FlashErase");
    return BRISOMATCAM_E_INVALIDARG;
  }
  return WriteIntegral<uint32_t>(write, *erase, uint32_t(erase->command.commandValue), 0);
}

}  // namespace bcam
