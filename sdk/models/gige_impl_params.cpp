// The GigE camera object's settings: each a put of the parameter map, with
// the few that check a range, read back or apply the frame rate again.
#include <cmath>

#include "camera/object/base_impl.h"
#include "foundation/log/log.h"
#include "gige/control/cam.h"
#include "gige/stream/engine.h"
#include "models/gige_impl.h"

namespace bcam {

namespace {

constexpr uint32_t kParaPower = 34;
constexpr uint32_t kParaTemperature = 4131;
constexpr uint32_t kParaChamber = 4132;
constexpr uint32_t kParaEnvironment = 4133;
constexpr uint32_t kParaTecVoltage = 4127;
constexpr uint32_t kParaHwEvent = 51;
constexpr uint32_t kParaFpgaRead = 69;
constexpr uint32_t kParaGamma = 57;
constexpr uint32_t kParaMatrix = 50;
constexpr uint32_t kParaTriggerMode = 8232;
constexpr uint32_t kParaTriggerSource = 8286;
constexpr uint32_t kParaTriggerMix = 8309;

}  // namespace

GigeGateInput GImpl::Gate() { return GigeGateInput{desc_, modelFlags, GetCaps()}; }

HRESULT GImpl::Put(GigeSlot slot, std::initializer_list<uint32_t> values) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return GigePutSlot(*C(), Gate(), slot, values);
}

HRESULT GImpl::ReadNotification(uint32_t para, int32_t* out) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return C()->getval(para, out);
}

HRESULT GImpl::bDeviceReset(uint32_t, uint32_t, uint32_t) { return Put(GigeSlot::Reset, {1}); }
HRESULT GImpl::bIspEn(uint8_t on) { return Put(GigeSlot::IspEnable, {on}); }
HRESULT GImpl::bSetExpoTime(uint32_t us) { return Put(GigeSlot::ExposureTime, {us}); }
HRESULT GImpl::bSetExpoGain(uint16_t gain) { return Put(GigeSlot::ExpoGain, {gain}); }
HRESULT GImpl::bSetExpoBoth(uint32_t us, uint16_t gain) { return Put(GigeSlot::ExpoBoth, {us, gain}); }
HRESULT GImpl::bSetSpeed(uint16_t level) { return Put(GigeSlot::Speed, {level}); }
HRESULT GImpl::bSoftTrigger(uint16_t count) { return Put(GigeSlot::SoftTrigger, {count}); }
HRESULT GImpl::bSetLed(uint16_t a, uint16_t b, uint16_t c) { return Put(GigeSlot::Led, {a, b, c}); }
HRESULT GImpl::bSetBinSkipMode() { return Put(GigeSlot::BinSkip, {layer != nullptr ? layer->skip : 0}); }
HRESULT GImpl::bSetHeat(uint16_t level) { return Put(GigeSlot::Heat, {level}); }
HRESULT GImpl::bSetTecEnable(uint8_t on) { return Put(GigeSlot::TecEnable, {on}); }
HRESULT GImpl::bSetTecTarget(int16_t t) { return Put(GigeSlot::TecTarget, {uint32_t(int32_t(t))}); }
HRESULT GImpl::bSetFanSpeed(uint16_t speed) { return Put(GigeSlot::Fan, {speed}); }
HRESULT GImpl::bSetBlackLevel(uint16_t level) { return Put(GigeSlot::BlackLevel, {level}); }

HRESULT GImpl::bSetTrigger(uint8_t) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  C()->putval(kParaTriggerMode, triggerMode);
  if (triggerMode > 1 && triggerSource < 5) C()->putval(kParaTriggerSource, triggerSource);
  C()->putval(kParaTriggerMix, triggerMix != 0 ? 1 : 0);
  return BRISOMATCAM_S_OK;
}

HRESULT GImpl::bSetConversionGain(uint8_t mode) {
  if (const HRESULT hr = GigeCheckSlot(Gate(), GigeSlot::ConvGain); hr < 0) return hr;
  const GigeParaDesc* p = desc_->FindPara(19);
  if (int32_t(mode) < p->min || int32_t(mode) > p->max) return BRISOMATCAM_E_INVALIDARG;
  return Put(GigeSlot::ConvGain, {mode});
}

HRESULT GImpl::bGetSensorTemperature(int16_t* temperature) {
  if (desc_ == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if ((desc_->flags & (uint64_t{1} << 10)) == 0) return BRISOMATCAM_E_NOTIMPL;
  if (temperature == nullptr) return BRISOMATCAM_E_POINTER;
  int32_t v = 0;
  const HRESULT hr = ReadNotification(kParaTemperature, &v);
  if (hr < 0) return hr;
  if (v <= -2730) return BRISOMATCAM_E_FAIL;
  *temperature = int16_t(v);
  return hr;
}

HRESULT GImpl::bSetLowNoise(uint8_t) {
  const HRESULT hr = Put(GigeSlot::LowNoise, {layer != nullptr && layer->GetLowNoise() != 0 ? 1u : 0u});
  if (hr >= 0 && layer != nullptr && desc_ != nullptr && layer->resolutionIndex < desc_->res.size()) {
    for (const GigeModeDesc& m : desc_->res[layer->resolutionIndex].modes)
      if (m.name == "LN") {
        layer->ResetPrecise();
        break;
      }
  }
  return hr;
}

HRESULT GImpl::bIspSetWB(const int32_t* g) {
  if (g == nullptr) return BRISOMATCAM_E_POINTER;
  if (LogFlagsNow() & 0x10000)
    BCAM_LOG_DEBUG("bIspSetWB", "%d, %d, %d", g[0], g[1], g[2]);
  else if (LogDebugOn())
    LogPrintf("%s", "bIspSetWB");
  return Put(GigeSlot::WhiteBalance, {uint32_t(g[0]), uint32_t(g[1]), uint32_t(g[2])});
}

HRESULT GImpl::bIspSetBB(const uint16_t* o) {
  if (o == nullptr) return BRISOMATCAM_E_POINTER;
  BCAM_LOG_DEBUG("bIspSetBB", "%hu, %hu, %hu", o[0], o[1], o[2]);
  return Put(GigeSlot::BlackBalance, {o[0], o[1], o[2]});
}

HRESULT GImpl::bIspSetMatrix(const double* m) {
  if (m == nullptr) return BRISOMATCAM_E_POINTER;
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  uint8_t bytes[18];
  int16_t v[9];
  for (int i = 0; i < 9; ++i) {
    const double scaled = std::trunc(m[i] * 1023);
    v[i] = int16_t(std::clamp(scaled, -32768.0, 32767.0));
    bytes[2 * i] = uint8_t(uint16_t(v[i]) & 0xff);
    bytes[2 * i + 1] = uint8_t(uint16_t(v[i]) >> 8);
  }
  if (LogFlagsNow() & 0x10000) {
    BCAM_LOG_DEBUG("bIspSetMatrix", "%f, %f, %f, %f, %f, %f, %f, %f, %f", m[0], m[1], m[2], m[3], m[4], m[5], m[6],
                   m[7], m[8]);
    BCAM_LOG_DEBUG("bIspSetMatrix", "%hd, %hd, %hd, %hd, %hd, %hd, %hd, %hd, %hd", v[0], v[1], v[2], v[3], v[4], v[5],
                   v[6], v[7], v[8]);
  }
  const int32_t none[4] = {0, 0, 0, 0};
  return C()->putblock(kParaMatrix, none, bytes, sizeof bytes, 0);
}

HRESULT GImpl::bIspSetAWBRect(uint16_t l, uint16_t w, uint16_t t, uint16_t h) {
  BCAM_LOG_DEBUG("bIspSetAWBRect", "%hu, %hu, %hu, %hu", l, t, w, h);
  return Put(GigeSlot::AwbRect, {l, t, w, h});
}
HRESULT GImpl::bIspSetAERect(uint16_t l, uint16_t w, uint16_t t, uint16_t h) {
  return Put(GigeSlot::AeRect, {l, t, w, h});
}
HRESULT GImpl::bIspSetABBRect(uint16_t l, uint16_t w, uint16_t t, uint16_t h) {
  return Put(GigeSlot::AbbRect, {l, t, w, h});
}

HRESULT GImpl::bIspSetGamma(const void* table, uint8_t depth) {
  if (depth > 16) return BRISOMATCAM_E_INVALIDARG;
  const uint32_t n = 1u << depth;
  BCAM_LOG_DEBUG("bIspSetGamma", "bitdepth = %u, n = %u", unsigned(depth), n);
  if (table == nullptr) return BRISOMATCAM_E_INVALIDARG;
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  return C()->putdata(kParaGamma, static_cast<const uint8_t*>(table), depth <= 8 ? n : 2 * n, 0);
}

HRESULT GImpl::bPause(uint8_t pause) {
  EngineOption(GIGE_ENGINE_PAUSE, pause);
  return Put(GigeSlot::Pause, {pause});
}

HRESULT GImpl::bFlush() {
  EngineOption(GIGE_ENGINE_FLUSH, 0);
  return Put(GigeSlot::Flush, {1});
}

HRESULT GImpl::bSetRealtime(uint8_t mode) {
  EngineOption(GIGE_ENGINE_WAIT_PERCENT, int32_t(CurrentWaitPercent()));
  return Put(GigeSlot::Realtime, {mode});
}

HRESULT GImpl::bSetFrameRate(uint32_t precise) {
  const uint32_t line = desc_ != nullptr && layer != nullptr ? GigeMinLineTime(*desc_, Timing()) : 0;
  return Put(GigeSlot::FrameRate, {precise, line});
}

HRESULT GImpl::bSetBandwidth(uint8_t percent, uint8_t precise) {
  const HRESULT hr = Put(GigeSlot::Bandwidth, {percent});
  if (hr < 0) return hr;
  if (precise != 0 && layer != nullptr) layer->ResetPrecise();
  return BRISOMATCAM_S_OK;
}

HRESULT GImpl::bSetSharpen(uint16_t strength, uint16_t, uint16_t) { return Put(GigeSlot::Sharpen, {strength}); }
HRESULT GImpl::bSetDenoise(uint8_t, uint8_t level) { return Put(GigeSlot::Denoise, {level}); }
HRESULT GImpl::bSetHwPercent(uint8_t percent) { return Put(GigeSlot::AePercent, {percent}); }
HRESULT GImpl::bSetAntiShutter(uint8_t on) { return Put(GigeSlot::AntiShutter, {on}); }
HRESULT GImpl::bSetExposurePostDelay(uint32_t d) { return Put(GigeSlot::ExpoPostDelay, {d}); }
HRESULT GImpl::bSetExposurePreDelay(uint32_t d) { return Put(GigeSlot::ExpoPreDelay, {d}); }
HRESULT GImpl::bSetLinePostDelay(uint32_t d) { return Put(GigeSlot::LinePostDelay, {d}); }
HRESULT GImpl::bSetLinePreDelay(uint32_t d) { return Put(GigeSlot::LinePreDelay, {d}); }

HRESULT GImpl::bGetPower(uint32_t* power) {
  if (power == nullptr) return BRISOMATCAM_E_POINTER;
  int32_t v = 0;
  const HRESULT hr = ReadNotification(kParaPower, &v);
  if (hr >= 0) *power = uint32_t(v);
  return hr;
}

HRESULT GImpl::bGlobalReset(uint8_t on) { return Put(GigeSlot::GlobalReset, {on}); }

HRESULT GImpl::bGetSequencerMode(uint8_t* on) {
  if (const HRESULT hr = GigeCheckSlot(Gate(), GigeSlot::Sequencer); hr < 0) return hr;
  if (on == nullptr) return BRISOMATCAM_E_POINTER;
  int32_t v = 0;
  const HRESULT hr = C()->getval(8276, &v);
  if (hr >= 0) *on = v != 0 ? 1 : 0;
  return hr;
}

HRESULT GImpl::bSetSequencerMode(uint8_t on) { return Put(GigeSlot::Sequencer, {on}); }
HRESULT GImpl::bSetSequencerNumber(uint8_t n) { return Put(GigeSlot::SequencerNumber, {n}); }
HRESULT GImpl::bSetSequencerExpoTime(uint8_t i, uint32_t us) { return Put(GigeSlot::SequencerExpoTime, {i, us}); }
HRESULT GImpl::bSetSequencerGain(uint8_t i, uint16_t gain) { return Put(GigeSlot::SequencerExpoGain, {i, gain}); }

HRESULT GImpl::bGetHwEvent(uint16_t) {
  if (const HRESULT hr = GigeCheckSlot(Gate(), GigeSlot::HwEvent); hr < 0) return hr;
  int32_t v = 0;
  const HRESULT hr = C()->getvalarg(kParaHwEvent, 0, &v);
  if (hr < 0) return hr;
  return v == 0 ? 1 : 0;
}

HRESULT GImpl::bSetHwEvent(uint16_t type, uint8_t on, uint32_t) { return Put(GigeSlot::HwEvent, {type, on}); }
HRESULT GImpl::bSetTestPattern(uint8_t pattern) { return Put(GigeSlot::TestPattern, {pattern}); }

namespace {
// A listed notification of a humidity and temperature pair.
HRESULT ReadPair(GImpl& g, const GigeDescription* d, uint32_t para, int32_t* humidity, int32_t* temperature,
                 const std::function<HRESULT(uint32_t, int32_t*)>& read) {
  if (d == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (!GigeListed(*d, para)) return BRISOMATCAM_E_NOTIMPL;
  int32_t v = 0;
  const HRESULT hr = read(para, &v);
  if (hr < 0) return hr;
  // The camera packs humidity in the high and temperature in the low half.
  if (humidity != nullptr) *humidity = int32_t(uint32_t(v) >> 16);
  if (temperature != nullptr) *temperature = int16_t(uint32_t(v) & 0xffff);
  (void)g;
  return hr;
}
}  // namespace

HRESULT GImpl::bGetChamberHT(int32_t* humidity, int32_t* temperature) {
  return ReadPair(*this, desc_, kParaChamber, humidity, temperature,
                  [this](uint32_t p, int32_t* v) { return ReadNotification(p, v); });
}

HRESULT GImpl::bGetEnvHT(int32_t* humidity, int32_t* temperature) {
  return ReadPair(*this, desc_, kParaEnvironment, humidity, temperature,
                  [this](uint32_t p, int32_t* v) { return ReadNotification(p, v); });
}

HRESULT GImpl::bGetTecVoltage() {
  int32_t v = 0;
  if (ReadNotification(kParaTecVoltage, &v) < 0 || v < 0) return 0;
  return v;
}

HRESULT GImpl::bSetTecVoltageMax(uint16_t volts) { return Put(GigeSlot::TecVoltageMax, {volts}); }
HRESULT GImpl::bSetLightSource(uint16_t level) { return Put(GigeSlot::LightSource, {level}); }

HRESULT GImpl::bSetHdr(uint16_t k, uint16_t b) {
  const HRESULT hr = Put(GigeSlot::HdrK, {k});
  return hr < 0 ? hr : Put(GigeSlot::HdrB, {b});
}

HRESULT GImpl::bSetHdrThreshold(uint16_t t) { return Put(GigeSlot::HdrThreshold, {t}); }
HRESULT GImpl::bSetHdrGain(uint16_t a, uint16_t b) { return Put(GigeSlot::HdrGain, {a, b}); }

HRESULT GImpl::bSetOverClock(uint8_t level) {
  if (const HRESULT hr = GigeCheckSlot(Gate(), GigeSlot::OverClock); hr < 0) return hr;
  if (int32_t(level) > desc_->FindPara(63)->max) return BRISOMATCAM_E_INVALIDARG;
  const HRESULT hr = Put(GigeSlot::OverClock, {level});
  if (hr < 0) return hr;
  if (layer != nullptr) layer->ResetPrecise();
  return BRISOMATCAM_S_OK;
}

HRESULT GImpl::bSetBitRange(uint8_t range) { return Put(GigeSlot::BitRange, {range}); }
HRESULT GImpl::bSetModeSeqTimestamp(uint8_t mode) { return Put(GigeSlot::ModeSeqTimestamp, {mode}); }
HRESULT GImpl::bResetSensor() { return Put(GigeSlot::ResetSensor, {1}); }
HRESULT GImpl::bResetSeqTimestamp() { return Put(GigeSlot::ResetSeqTimestamp, {1}); }
HRESULT GImpl::bSetXY(int32_t x, int32_t y) { return Put(GigeSlot::XY, {uint32_t(x), uint32_t(y)}); }
HRESULT GImpl::bResetDefect() { return Put(GigeSlot::ResetDefect, {1}); }
HRESULT GImpl::bSetLowPower(uint8_t on) { return Put(GigeSlot::LowPower, {on}); }
HRESULT GImpl::bRawCommand(uint16_t address, uint16_t value) { return Put(GigeSlot::WriteFpgaReg, {address, value}); }

HRESULT GImpl::bRawRead(uint16_t reg, uint16_t* value) {
  if (C() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (value == nullptr) return BRISOMATCAM_E_POINTER;
  int32_t v = 0;
  const HRESULT hr = C()->getvalarg(kParaFpgaRead, reg, &v);
  if (hr >= 0) *value = uint16_t(v);
  return hr;
}

HRESULT GImpl::bSetDefectCorrection(uint8_t on) { return Put(GigeSlot::DefectHW, {uint32_t(on) * 2}); }
HRESULT GImpl::bSetReadoutMode(uint8_t mode) { return Put(GigeSlot::ReadoutMode, {mode}); }
HRESULT GImpl::bSetTailLight(uint8_t on) { return Put(GigeSlot::TailLight, {on}); }
HRESULT GImpl::bSetCds(uint8_t mode) { return Put(GigeSlot::Cds, {mode}); }
HRESULT GImpl::bSetTriggerCancelMode(uint8_t mode) { return Put(GigeSlot::TriggerCancelMode, {mode}); }
HRESULT GImpl::bSetMechanicalShutter(uint8_t value) { return Put(GigeSlot::MechanicalShutter, {value}); }

namespace {
// A listed para read as one value: the value, 0 when anything fails.
uint32_t ListedValue(GCam* cam, const GigeDescription* d, uint32_t para) {
  if (cam == nullptr || d == nullptr || !GigeListed(*d, para)) return 0;
  int32_t v = 0;
  return cam->getval(para, &v) >= 0 ? uint32_t(v) : 0;
}
}  // namespace

uint32_t GImpl::GetLineTime() { return ListedValue(C(), desc_, 97); }
uint32_t GImpl::GetLineLength() { return ListedValue(C(), desc_, 96); }
HRESULT GImpl::bSetLineLength(uint32_t length) { return Put(GigeSlot::LineLength, {length}); }

HRESULT GImpl::bGetUptime(uint32_t* uptime) {
  if (C() == nullptr || desc_ == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (!GigeListed(*desc_, 87)) return BRISOMATCAM_E_NOTIMPL;
  if (uptime == nullptr) return BRISOMATCAM_E_POINTER;
  int32_t v = 0;
  const HRESULT hr = C()->getval(87, &v);
  if (hr >= 0) *uptime = uint32_t(v);
  return hr;
}

HRESULT GImpl::bSetLane(uint8_t lane) { return Put(GigeSlot::Lane, {lane}); }
HRESULT GImpl::bSetVoltageBias(uint16_t bias) { return Put(GigeSlot::VoltageBias, {bias}); }
HRESULT GImpl::bSetAntiBlooming(uint8_t level) { return Put(GigeSlot::AntiBlooming, {level}); }
HRESULT GImpl::bSetDynamicDefect(uint16_t a, uint16_t b) { return Put(GigeSlot::DynamicDefect, {a, b}); }
HRESULT GImpl::bSetAEMode(uint8_t mode) { return Put(GigeSlot::AEMode, {mode}); }
HRESULT GImpl::bSetAETarget(uint16_t target) { return Put(GigeSlot::AETarget, {target}); }
HRESULT GImpl::bSetAEPolicy(uint8_t policy) { return Put(GigeSlot::AEPolicy, {policy}); }
HRESULT GImpl::bSetAETime(uint32_t lo, uint32_t hi) { return Put(GigeSlot::AETimeRange, {lo, hi}); }
HRESULT GImpl::bSetAEGain(uint16_t lo, uint16_t hi) { return Put(GigeSlot::AEGainRange, {lo, hi}); }
HRESULT GImpl::bSetAEThreshold(uint16_t t) { return Put(GigeSlot::AEThreshold, {t}); }
HRESULT GImpl::bSetAEPeak(uint16_t peak) { return Put(GigeSlot::AEPeak, {peak}); }
HRESULT GImpl::bSetAEDamp(uint8_t time, uint8_t gain) { return Put(GigeSlot::AEDamp, {time, gain}); }
HRESULT GImpl::bSetAEOverThreshold(uint16_t t) { return Put(GigeSlot::AEOverThreshold, {t}); }
HRESULT GImpl::bSetAEOverPolicy(uint8_t policy) { return Put(GigeSlot::AEOverPolicy, {policy}); }
HRESULT GImpl::bSetHz(uint8_t frequency) { return Put(GigeSlot::Hz, {frequency}); }

}  // namespace bcam
