// A camera object over the simulated device whose device answers the lists
// the first open asks for (extra and excluded formats, binning values and
// methods, lanes, overclock maximum) and logs every setting the start-time
// set-up sends, device operations and layer settings alike, in one call log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera/object/impl.h"
#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "pipeline/core/pipeline.h"
#include "peers/sim/sim_camera.h"
#include "peers/sim/sim_device.h"
#include "support/library_copy.h"

namespace bcam::test {

// The log lines written while it lives, without their time and thread
// stamps (debug level, a host log file in a scratch folder).
class LogLines {
 public:
  LogLines() : saved_(LogFlagsNow()) {
    LogResetForTest();
    EXPECT_EQ(LogOpenHostFile((dir_.path() / "fo.log").native().c_str()), BRISOMATCAM_S_OK);
    LogFlags = LOG_ERROR | LOG_DEBUG;
  }
  ~LogLines() {
    LogResetForTest();
    LogFlags = saved_;
  }
  bool Has(const std::string& text) const {
    const std::string all = ReadFile(dir_.path() / "fo.log");
    size_t start = 0;
    for (size_t end; (end = all.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = all.substr(start, end - start);
      const size_t at = line.find(']', line.find("][") + 2);
      if ((at == std::string::npos ? line : line.substr(at + 1)) == text) return true;
    }
    return false;
  }

 private:
  TempDir dir_;
  uint32_t saved_;
};

inline std::string Args() { return ""; }
template <class A, class... R>
std::string Args(A a, R... rest) {
  std::string s = std::to_string(static_cast<long long>(a));
  if constexpr (sizeof...(rest) > 0) s += ", " + Args(rest...);
  return s;
}

// What the device answers to the first open's list questions.
struct DeviceLists {
  std::vector<uint8_t> extraFormats;
  std::map<uint8_t, std::vector<uint8_t>> excluded;  // per resolution
  std::vector<std::string> binValues;
  std::vector<std::string> binMethods;
  std::vector<uint8_t> lanes;
  uint8_t overclockMax = 0;
};

class FoDevice : public sim::SimDevice {
 public:
  FoDevice(const sim::SimConfig& c, const VaskcamModelV2* m, const DeviceLists* lists)
      : SimDevice(c, m, nullptr), lists_(lists) {}

#define FO_LOGGED(slot, name, params, ...) \
  HRESULT name params override {           \
    Note(slot, #name, Args(__VA_ARGS__));  \
    return BRISOMATCAM_S_OK;               \
  }
  FO_LOGGED(16, bSetSpeed, (uint16_t v), v)
  FO_LOGGED(20, bSetHighDepth, (uint32_t v), v)
  FO_LOGGED(21, bSetFormatMode, (uint8_t v), v)
  FO_LOGGED(39, bSetLowNoise, (uint8_t v), v)
  FO_LOGGED(58, bSetHwPercent, (uint8_t v), v)
  FO_LOGGED(59, bSetAntiShutter, (uint8_t v), v)
  FO_LOGGED(66, bGlobalReset, (uint8_t v), v)
  FO_LOGGED(76, bSetTestPattern, (uint8_t v), v)
  FO_LOGGED(98, bSetHdr, (uint16_t k, uint16_t b), k, b)
  FO_LOGGED(99, bSetHdrThreshold, (uint16_t v), v)
  FO_LOGGED(103, bSetOverClock, (uint8_t v), v)
  FO_LOGGED(104, bSetBitRange, (uint8_t v), v)
  FO_LOGGED(105, bSetModeSeqTimestamp, (uint8_t v), v)
  FO_LOGGED(116, bSetLowPower, (uint8_t v), v)
  FO_LOGGED(119, bSetDefectCorrection, (uint8_t v), v)
  FO_LOGGED(120, bSetReadoutMode, (uint8_t v), v)
  FO_LOGGED(121, bSetTailLight, (uint8_t v), v)
  FO_LOGGED(127, bSetCds, (uint8_t v), v)
  FO_LOGGED(130, bSetMechanicalShutter, (uint8_t v), v)
  FO_LOGGED(141, bSetLane, (uint8_t v), v)
  FO_LOGGED(143, bSetVoltageBias, (uint16_t v), v)
  FO_LOGGED(155, bSetAntiBlooming, (uint8_t v), v)
  FO_LOGGED(156, bSetDynamicDefect, (uint16_t a, uint16_t b), a, b)
#undef FO_LOGGED

  HRESULT bWriteUart(const void*, uint16_t n) override {
    Note(89, "bWriteUart", Args(n));
    return n;
  }
  HRESULT bReadUart(void*, uint16_t n) override {
    Note(90, "bReadUart", Args(n));
    return n;
  }

  HRESULT bOpen(const FrontBufferExchange&) override {
    ++opens;
    Note(5, "bOpen", "");
    return openAnswer;
  }
  HRESULT PutNamedValue(const char* name, const char*, int32_t number) override {
    Note(126, name, Args(number));
    return BRISOMATCAM_S_OK;
  }
  CamFormatList* GetExcludedFormats(uint8_t r, CamFormatList* list) override {
    list->count = 0;
    auto it = lists_->excluded.find(r);
    if (it != lists_->excluded.end())
      for (uint8_t code : it->second) list->code[list->count++] = code;
    return list;
  }
  CamFormatList* GetExtraFormats(CamFormatList* list) override {
    list->count = 0;
    for (uint8_t code : lists_->extraFormats) list->code[list->count++] = code;
    return list;
  }
  void GetBinValues(CamTextList* list) override { Fill(lists_->binValues, list); }
  void GetBinMethods(CamTextList* list) override { Fill(lists_->binMethods, list); }
  void GetLanes(CamByteList* list) override {
    list->count = 0;
    for (uint8_t v : lists_->lanes) list->value[list->count++] = v;
  }
  uint8_t GetOverClockMax() override { return lists_->overclockMax; }
  uint32_t GetMaxFrameRate() override { return maxFrameRate; }

  uint32_t maxFrameRate = 0;  // the device's maximum precise frame rate
  int opens = 0;
  HRESULT openAnswer = BRISOMATCAM_S_OK;

 private:
  static void Fill(const std::vector<std::string>& from, CamTextList* list) {
    list->count = 0;
    for (const std::string& t : from) std::snprintf(list->text[list->count++], 64, "%s", t.c_str());
  }
  const DeviceLists* lists_;
};

// The layer: the settings whose units come later note their calls.
class FoLayer : public PlBase {
 public:
  using PlBase::PlBase;
  sim::SimDevice& Sim() const { return *dynamic_cast<sim::SimDevice*>(device); }
#define FO_NOTE(name, params, ...) \
  void name params override { Sim().Note(-2, #name, Args(__VA_ARGS__)); }
  FO_NOTE(SetBandwidth, (uint8_t p, bool precise), p, precise)
  FO_NOTE(SetPrecise, (uint32_t v), v)
  FO_NOTE(lSetDenoise, (uint8_t v), v)
  FO_NOTE(SetUSM, (uint16_t s, uint8_t r, uint8_t t, bool force), s, r, t, force)
  FO_NOTE(SetupIsp, ())
  FO_NOTE(InitDefect, ())
  FO_NOTE(ApplyBlackLevel, ())
  FO_NOTE(PlCG, (uint8_t v), v)
  FO_NOTE(SendAuxRects, ())
  FO_NOTE(RestoreLevelRange, ())
  FO_NOTE(RestoreAeMaxima, ())
  FO_NOTE(InitIsp, ())
#undef FO_NOTE
#define FO_NOTE_HR(name, params, ...)         \
  HRESULT name params override {              \
    Sim().Note(-2, #name, Args(__VA_ARGS__)); \
    return BRISOMATCAM_S_OK;                  \
  }
  FO_NOTE_HR(SetAutoExpoEnable, (int32_t v), v)
  FO_NOTE_HR(CallExpoBoth, ())
  FO_NOTE_HR(SetTecTarget, (int32_t v), v)
  FO_NOTE_HR(SetFan, (uint16_t v), v)
  FO_NOTE_HR(SetTec, (uint32_t v), v)
  FO_NOTE_HR(SetHeat, (uint16_t v), v)
  FO_NOTE_HR(SetLightSource, (uint16_t v), v)
#undef FO_NOTE_HR
  bool IsDefectLate() override { return defectLate; }
  HRESULT OpenDevice() override {
    ++opens;
    return openAnswer;
  }
  bool defectLate = false;
  int opens = 0;
  HRESULT openAnswer = BRISOMATCAM_S_OK;
};

using FoCamera = Impl<FoDevice, FoLayer>;

inline IdText ToId(const std::string& s) {
  IdText t;
  for (char c : s) t.push_back(BrisomatcamChar(static_cast<unsigned char>(c)));
  return t;
}

// A test model over the simulated row (RAW8 and RAW12, maximum depth 12,
// two resolutions, software trigger), opened with an ini store in a
// scratch folder.
class FirstOpenTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  // The ini file of the camera's store.
  std::filesystem::path Ini() const { return dir_.path() / "cam.ini"; }
  void WriteIni(const std::string& text) { WriteFile(Ini(), text); }
  std::string ReadIni() const { return ReadFile(Ini()); }

  // Builds the camera object (the device starts closed when `closed`) and
  // runs its first open.
  FoCamera* Open(bool firstOpen = true, bool closed = false) {
    Close();
    sim::SimConfig config;
    config.width = row.row.model.res[0].width;
    config.height = row.row.model.res[0].height;
    config.modelFlags = row.row.model.flag;
    config.caps = caps;
    const IdText options = ToId("ini=" + Ini().string());
    auto* cfg = new Implcfg(CfgModel{"SimCam"}, options.c_str());
    cam = new FoCamera(row.Model(), cfg, config, row.Model(), &lists);
    if (closed) static_cast<FoDevice*>(cam)->hrOpen = BRISOMATCAM_E_UNEXPECTED;
    if (firstOpen) cam->FirstOpen();
    return cam;
  }
  void Close() {
    if (cam != nullptr) Brisomatcam_Close(cam->Handle());
    cam = nullptr;
  }
  // A model with the stored device settings: fan, cooler, heat, light
  // source, black level, high full well, bin/skip, precise frame rate, with
  // their limits, and a device with low power and readout modes.
  void AddStoredFeatures() {
    ModelRow& r = row.row;
    r.model.flag |= MODEL_FLAG_FAN | MODEL_FLAG_TEC | MODEL_FLAG_HEAT | MODEL_FLAG_LIGHTSOURCE | MODEL_FLAG_BLACKLEVEL |
                    MODEL_FLAG_HIGH_FULLWELL | MODEL_FLAG_BINSKIP | MODEL_FLAG_PRECISE_FRAMERATE;
    r.model.maxfanspeed = 3;
    r.heat_max = 10;
    r.light_source_max = 100;
    r.low_power_time = 100;
    r.tec_target_min = -500;
    r.tec_target_max = 300;
    caps |= CAM_CAP_LOW_POWER | CAM_CAP_READOUT_MODE;
  }
  FoLayer& Layer() { return *static_cast<FoLayer*>(cam); }
  FoDevice& Device() { return *static_cast<FoDevice*>(cam); }
  // Names of the logged calls from `from` on, without the capability reads.
  std::vector<std::string> CallNames(size_t from = 0) {
    std::vector<std::string> names;
    const auto calls = Device().Calls();
    for (size_t i = from; i < calls.size(); ++i)
      if (calls[i].slot != 3) names.push_back(calls[i].name + "(" + calls[i].args + ")");
    return names;
  }

  sim::SimRow row;
  DeviceLists lists;
  uint64_t caps = 0;
  FoCamera* cam = nullptr;
  TempDir dir_;
};

}  // namespace bcam::test
