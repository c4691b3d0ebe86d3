// The feature map of the feature camera objects: each setting slot as the
// feature operation it is, the getters with their result rules, the named
// values.
#include "models/feature_cam/feature_slots.h"

#include <algorithm>
#include <cstring>

#include "camera/object/pl_base.h"
#include "foundation/log/log.h"
#include "foundation/models/table.h"

namespace bcam {

namespace {

// Model flag bits the map tests.
constexpr unsigned kFlagConvGain = 26, kFlagConvGainHdr = 35;
// Capability bits of GetCaps the map tests.
constexpr uint64_t kCapDelays = CAM_CAP_DELAYS, kCapDefect = CAM_CAP_DEVICE_DEFECT, kCapOemId = CAM_CAP_OEM_ID;
// Text outputs of the named reads: the camera core's text fields.
constexpr uint32_t kTextBytes = 64;
// The producer path: wide characters of a path buffer.
constexpr uint32_t kPathChars = 260;
// 0.1 degC: absolute zero and below is no reading.
constexpr int32_t kNoTemperature = -2730;

// `text` into `out` of `size` bytes, cut to fit with its terminator.
void CopyText(const std::string& text, void* out, uint32_t size) {
  // Guards the subtraction below: with an unsigned size of 0, size - 1 would wrap to the largest
  // value and the copy would run past a buffer that has no room even for a terminator.
  if (size == 0) return;
  // One byte stays free for the terminator. With a size of 64, an 80-character text is cut to 63
  // characters, while a 10-character text is copied whole and ends at index 10.
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  static_cast<char*>(out)[n] = 0;
}

// N is both the number of entries in the array and the size of one entry, so it fits square text
// tables alone. With N = 16 the table would take 16 names of at most 15 characters.
template <size_t N>
void CopyNames(const std::vector<std::string_view>& names, char (&text)[N][N], uint32_t* count) {
  *count = 0;
  for (const std::string_view name : names) {
    // Names past the table's capacity are dropped without an error; the count then equals N and
    // the earlier names stay in their order.
    if (*count == N) break;
    const size_t n = std::min(name.size(), N - 1);
    // A string_view carries no terminator of its own, so the copy goes by length and the zero is
    // added behind it. A longer name is shortened to N - 1 characters.
    std::memcpy(text[*count], name.data(), n);
    text[*count][n] = 0;
    ++*count;
  }
}

}  // namespace

// The end of GetNamedValue's lookup: a name that reaches this body is answered E_NOTIMPL, and the
// output buffer is left as it was.
HRESULT FeatureSlots::TransportNamedValue(const std::string&, void*, uint32_t) { return BRISOMATCAM_E_NOTIMPL; }

// ---- Commands and setters ------------------------------------------------

HRESULT FeatureSlots::bDeviceReset(uint32_t, uint32_t, uint32_t) { return features.put_command("DeviceReset"); }
HRESULT FeatureSlots::bIspEn(uint8_t on) { return features.put_bool("ISP", on); }
HRESULT FeatureSlots::bSetExpoTime(uint32_t us) { return features.put_integral("ExposureTime", us); }
HRESULT FeatureSlots::bSetExpoGain(uint16_t gain) { return features.put_integral("Gain", gain); }

// The burst count has to be in place before the command fires, since the command itself carries no
// count. If the count cannot be written, the trigger is not sent and the caller gets the write's
// error.
HRESULT FeatureSlots::bSoftTrigger(uint16_t count) {
  const HRESULT hr = features.put_integral("BurstCounter", count);
  return hr < 0 ? hr : features.put_command("SoftwareTrigger");
}

HRESULT FeatureSlots::bSetLed(uint16_t a, uint16_t b, uint16_t c) {
  // The unsigned 16-bit inputs are widened to int32_t, so a value such as 40000 stays positive in
  // the array.
  const int32_t values[3] = {a, b, c};
  return features.put_array("Led", values);
}

HRESULT FeatureSlots::bSetHeat(uint16_t level) { return features.put_integral("Heat", level); }
HRESULT FeatureSlots::bSetTecEnable(uint8_t on) { return features.put_bool("TECEnable", int32_t(on)); }
// The target is signed, so a value such as -100 is passed on as -100 and not as a large positive
// number.
HRESULT FeatureSlots::bSetTecTarget(int16_t target) { return features.put_integral("TECTarget", int32_t(target)); }
HRESULT FeatureSlots::bSetFanSpeed(uint16_t speed) { return features.put_integral("Fan", speed); }

// Either model flag is enough to offer the setting, but the HDR flag decides what modes above 1
// mean. Mode 2 selects "HDR" on a model with that flag and "MCG" on one that has just the plain
// conversion gain flag; modes 0 and 1 are "LCG" and "HCG" on both.
HRESULT FeatureSlots::bSetConversionGain(uint8_t mode) {
  const bool hdr = ModelFlag(kFlagConvGainHdr);
  if (!ModelFlag(kFlagConvGain) && !hdr) return BRISOMATCAM_E_NOTIMPL;
  const char* entry = mode == 0 ? "LCG" : mode == 1 ? "HCG" : hdr ? "HDR" : "MCG";
  return features.put_enum("ConversionGain", entry);
}

HRESULT FeatureSlots::bSetBlackLevel(uint16_t level) { return features.put_integral("BlackLevel", level); }

// The argument is ignored: the value written is the layer's current one, so a caller must have
// stored the new setting in the layer before this call. Before a layer is linked, the model row's
// default is used.
HRESULT FeatureSlots::bSetLowNoise(uint8_t) {
  // Stays 0 when there is neither a layer nor a model, so the feature is then written as off.
  uint8_t value = 0;
  if (layer != nullptr)
    value = layer->GetLowNoise();
  else if (model != nullptr)
    value = RowOf(model)->low_noise_def;
  return features.put_bool("LowNoise", value);
}

HRESULT FeatureSlots::bIspSetWB(const int32_t* gains) {
  // The check has to precede the log line, which already reads the three gains.
  if (gains == nullptr) return BRISOMATCAM_E_POINTER;
  // The flag test limits the log output and nothing else; the gains are written whether or not the
  // bit is set.
  if (LogFlagsNow() & 0x10000) BCAM_LOG_DEBUG("bIspSetWB", "%d, %d, %d", gains[0], gains[1], gains[2]);
  const int32_t values[3] = {gains[0], gains[1], gains[2]};
  return features.put_array("WhiteBalance", values);
}

HRESULT FeatureSlots::bIspSetBB(const uint16_t* levels) {
  if (levels == nullptr) return BRISOMATCAM_E_POINTER;
  BCAM_LOG_DEBUG("bIspSetBB", "%hu, %hu, %hu", levels[0], levels[1], levels[2]);
  const int32_t values[3] = {levels[0], levels[1], levels[2]};
  return features.put_array("BlackBalance", values);
}

// Turns nine floating-point coefficients into fixed-point numbers with 1023 standing for 1.0, then
// writes them as one array feature.
HRESULT FeatureSlots::bIspSetMatrix(const double* matrix) {
  if (matrix == nullptr) return BRISOMATCAM_E_POINTER;
  int16_t values[9];
  // The conversion to an integer truncates toward zero: 1.0 gives 1023, 0.5 gives 511 (from 511.5)
  // and -0.5 gives -511. Coefficients must stay within about -32 to 32, as 32 * 1023 = 32736 is
  // close to the int16_t limit of 32767.
  for (int i = 0; i < 9; ++i) values[i] = int16_t(int32_t(matrix[i] * 1023));
  if (LogFlagsNow() & 0x10000) {
    BCAM_LOG_DEBUG("bIspSetMatrix", "%f, %f, %f, %f, %f, %f, %f, %f, %f", matrix[0], matrix[1], matrix[2], matrix[3],
                   matrix[4], matrix[5], matrix[6], matrix[7], matrix[8]);
    BCAM_LOG_DEBUG("bIspSetMatrix", "%hd, %hd, %hd, %hd, %hd, %hd, %hd, %hd, %hd", values[0], values[1], values[2],
                   values[3], values[4], values[5], values[6], values[7], values[8]);
  }
  return features.put_array("Matrix", values);
}

HRESULT FeatureSlots::bIspSetAWBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  BCAM_LOG_ERROR("bIspSetAWBRect", "%hu, %hu, %hu, %hu", left, top, width, height);
  // The parameters arrive as left, width, top, height, but the feature takes left, top, width,
  // height. A call with (10, 200, 20, 100) therefore writes {10, 20, 200, 100}; keeping the
  // parameter order here would swap top and width.
  const int32_t values[4] = {left, top, width, height};
  return features.put_array("AwbRect", values);
}

HRESULT FeatureSlots::bIspSetAERect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  BCAM_LOG_DEBUG("bIspSetAERect", "%hu, %hu, %hu, %hu", left, top, width, height);
  // Reordered from the parameter list in the same way as for the white balance rectangle: top
  // moves ahead of width.
  const int32_t values[4] = {left, top, width, height};
  return features.put_array("AeRect", values);
}

HRESULT FeatureSlots::bIspSetABBRect(uint16_t left, uint16_t width, uint16_t top, uint16_t height) {
  BCAM_LOG_DEBUG("bIspSetABBRect", "%hu, %hu, %hu, %hu", left, top, width, height);
  // The same order of left, top, width, height as in the other two rectangle features.
  const int32_t values[4] = {left, top, width, height};
  return features.put_array("AbbRect", values);
}

HRESULT FeatureSlots::bPause(uint8_t on) { return features.put_integral("Pause", int32_t(on)); }
HRESULT FeatureSlots::bFlush() { return features.put_command("Flush"); }
// The description's own spelling of the feature.
HRESULT FeatureSlots::bSetRealtime(uint8_t on) { return features.put_bool("RealTime", on); }
HRESULT FeatureSlots::bSetFrameRate(uint32_t rate) { return features.put_integral("AcquisitionFrameRate", rate); }

HRESULT FeatureSlots::bSetSharpen(uint16_t strength, uint16_t, uint16_t) {
  // Without a model the maximum is 0, so any strength is written as 0.
  const uint32_t maximum = model != nullptr ? RowOf(model)->sharpen_max : 0;
  // Scales a strength of 0 to 500 to the range of the model. With a maximum of 255, a strength of
  // 250 gives 63750 / 500 = 127. The multiplication comes first because dividing first would turn
  // strengths below 500 into 0.
  return features.put_integral("Sharpen", uint32_t(maximum * uint32_t(strength) / 500u));
}

HRESULT FeatureSlots::bSetDenoise(uint8_t on, uint8_t level) {
  // Switched off and level 0 are the same case: both disable the feature and leave the stored
  // level untouched.
  const uint8_t v = on != 0 ? level : 0;
  if (v == 0) return features.put_bool("DenoiseEnable", uint8_t(0));
  const uint32_t maximum = model != nullptr ? RowOf(model)->denoise_max : 0;
  // The level is a percentage of the model's maximum, rounded down: with a maximum of 50, level 33
  // gives 1650 / 100 = 16. It is written before the enable, so denoising is not switched on with a
  // stale level, and a failed write leaves the enable as it was.
  const HRESULT hr = features.put_integral("DenoiseLevel", uint32_t(maximum * v / 100u));
  return hr < 0 ? hr : features.put_bool("DenoiseEnable", uint8_t(1));
}

HRESULT FeatureSlots::bSetHwPercent(uint8_t percent) { return features.put_integral("HwPercent", percent); }
HRESULT FeatureSlots::bSetAntiShutter(uint8_t on) { return features.put_bool("AntiShutter", on != 0); }

// The delays need capability bit 9, which these objects never report.
HRESULT FeatureSlots::bSetExposurePostDelay(uint32_t delay) {
  // The capability word is asked for on every call because the answer can change: FeatureObject
  // adds the description's bits just while it holds a record.
  return (GetCaps() & kCapDelays) ? features.put_integral("ExposurePostDelay", delay) : BRISOMATCAM_E_NOTIMPL;
}
HRESULT FeatureSlots::bSetExposurePreDelay(uint32_t delay) {
  return (GetCaps() & kCapDelays) ? features.put_integral("ExposurePreDelay", delay) : BRISOMATCAM_E_NOTIMPL;
}
HRESULT FeatureSlots::bSetLinePostDelay(uint32_t delay) {
  return (GetCaps() & kCapDelays) ? features.put_integral("LinePostDelay", delay) : BRISOMATCAM_E_NOTIMPL;
}
HRESULT FeatureSlots::bSetLinePreDelay(uint32_t delay) {
  return (GetCaps() & kCapDelays) ? features.put_integral("LinePreDelay", delay) : BRISOMATCAM_E_NOTIMPL;
}

HRESULT FeatureSlots::bGlobalReset(uint8_t on) { return features.put_bool("GlobalReset", int32_t(on)); }
HRESULT FeatureSlots::bSetSequencerMode(uint8_t on) { return features.put_integral("SequencerMode", int32_t(on)); }
HRESULT FeatureSlots::bSetSequencerNumber(uint8_t n) { return features.put_integral("SequencerNumber", uint32_t(n)); }

HRESULT FeatureSlots::bSetSequencerExpoTime(uint8_t index, uint32_t us) {
  const auto d = Description();
  if (!d) return BRISOMATCAM_E_UNEXPECTED;
  // The third argument is the entry's offset, with the step taken from the description. With a
  // step of 4, index 3 addresses offset 12. Without a description the step is unknown, hence the
  // E_UNEXPECTED above.
  return features.put_integral("SequencerExposureTime", us, uint32_t(index) * d->sequencerInc);
}

HRESULT FeatureSlots::bSetSequencerGain(uint8_t index, uint16_t gain) {
  const auto d = Description();
  if (!d) return BRISOMATCAM_E_UNEXPECTED;
  // Uses the same step as the exposure time, so one index addresses the matching entry of both
  // features.
  return features.put_integral("SequencerGain", uint32_t(gain), uint32_t(index) * d->sequencerInc);
}

HRESULT FeatureSlots::bSetTestPattern(uint8_t pattern) {
  return features.put_integral("TestPattern", int32_t(pattern));
}
HRESULT FeatureSlots::bSetTecVoltageMax(uint16_t volts) { return features.put_integral("TecVoltage", uint32_t(volts)); }
HRESULT FeatureSlots::bSetLightSource(uint16_t level) { return features.put_integral("LightSource", level); }

HRESULT FeatureSlots::bSetHdr(uint16_t k, uint16_t b) {
  // The two values are separate writes, not one transaction. If the first fails the second is not
  // attempted; if the second fails, the first has already been changed.
  const HRESULT hr = features.put_integral("HdrK", k);
  return hr < 0 ? hr : features.put_integral("HdrB", b);
}

HRESULT FeatureSlots::bSetHdrThreshold(uint16_t threshold) { return features.put_integral("HdrThreshold", threshold); }
HRESULT FeatureSlots::bSetOverClock(uint8_t level) { return features.put_integral("OverClock", level); }
HRESULT FeatureSlots::bSetBitRange(uint8_t range) { return features.put_integral("BitRange", range); }

HRESULT FeatureSlots::bResetDefect() {
  // The command is sent to devices that report the defect capability; others answer E_NOTIMPL
  // without any access to the feature map.
  return (GetCaps() & kCapDefect) ? features.put_command("ResetDefect") : BRISOMATCAM_E_NOTIMPL;
}

HRESULT FeatureSlots::bSetLowPower(uint8_t on) { return features.put_bool("LowPower", on); }
HRESULT FeatureSlots::bSetDefectCorrection(uint8_t on) { return features.put_bool("DPCEnable", on); }
HRESULT FeatureSlots::bSetReadoutMode(uint8_t mode) {
  // The entry is chosen by zero or nonzero, so modes 1 and 2 both select "ITR".
  return features.put_enum("ReadoutMode", mode != 0 ? "ITR" : "IWR");
}
HRESULT FeatureSlots::bSetTailLight(uint8_t on) { return features.put_bool("TailLight", int32_t(on)); }
HRESULT FeatureSlots::bSetFpncHw(uint8_t on) { return features.put_integral("FPNCEnable", int32_t(on)); }
HRESULT FeatureSlots::bSetCds(uint8_t mode) { return features.put_bool("CDS", mode != 0); }
HRESULT FeatureSlots::bSetMechanicalShutter(uint8_t value) {
  return features.put_bool("MechanicalShutter", value != 0);
}
HRESULT FeatureSlots::bSetLineLength(uint32_t length) { return features.put_integral("LineLength", length); }
HRESULT FeatureSlots::bSetLane(uint8_t lane) { return features.put_integral("Lane", lane); }
HRESULT FeatureSlots::bSetVoltageBias(uint16_t bias) { return features.put_integral("VoltageBias", bias); }
HRESULT FeatureSlots::bSetScanDirection(uint8_t direction) {
  return features.put_integral("ScanDirection", int32_t(direction));
}
HRESULT FeatureSlots::bSetBlacklevelAuto(uint8_t on) { return features.put_bool("BlacklevelAutoadjust", int32_t(on)); }

HRESULT FeatureSlots::bUserSetLoad(int32_t set) {
  // The unsigned comparison covers both ends of the range: -1 becomes 4294967295 and is rejected
  // like a number that is too large. With four sets, 0 to 3 pass. Without a description GetUserSet
  // is 0, so no set is accepted.
  if (uint32_t(set) >= uint32_t(GetUserSet())) return BRISOMATCAM_E_INVALIDARG;
  // The load command has no argument and works on the selected set, so the selector goes first. If
  // it fails, the command is withheld, since it would act on whichever set was selected before.
  const HRESULT hr = features.put_integral("UserSetSelector", uint32_t(set));
  return hr < 0 ? hr : features.put_command("UserSetLoad");
}

HRESULT FeatureSlots::bUserSetSave(int32_t set) {
  if (uint32_t(set) >= uint32_t(GetUserSet())) return BRISOMATCAM_E_INVALIDARG;
  // Selector before command, as in bUserSetLoad; here a command after a failed selection could
  // overwrite the wrong set.
  const HRESULT hr = features.put_integral("UserSetSelector", uint32_t(set));
  return hr < 0 ? hr : features.put_command("UserSetSave");
}

HRESULT FeatureSlots::bSetAntiBlooming(uint8_t level) { return features.put_integral("AntiBlooming", level); }

HRESULT FeatureSlots::bSetDynamicDefect(uint16_t t1, uint16_t t2) {
  // Written as a pair in this order; an error on the first threshold ends the call with the second
  // unchanged.
  const HRESULT hr = features.put_integral("DynamicDefectT1", int32_t(t1));
  return hr < 0 ? hr : features.put_integral("DynamicDefectT2", int32_t(t2));
}

HRESULT FeatureSlots::bSetAEMode(uint8_t mode) { return features.put_integral("AEMode", mode); }
HRESULT FeatureSlots::bSetAETarget(uint16_t target) { return features.put_integral("AETarget", target); }
HRESULT FeatureSlots::bSetAEPolicy(uint8_t policy) { return features.put_integral("AEPolicy", policy); }

HRESULT FeatureSlots::bSetAETime(uint32_t minimum, uint32_t maximum) {
  // The minimum goes first and its failure keeps the maximum from being written. The two limits
  // are not compared here, so a caller that needs minimum <= maximum must see to it.
  const HRESULT hr = features.put_integral("AETimeMin", minimum);
  return hr < 0 ? hr : features.put_integral("AETimeMax", maximum);
}

HRESULT FeatureSlots::bSetAEGain(uint16_t minimum, uint16_t maximum) {
  // Follows the order and the error rule of bSetAETime.
  const HRESULT hr = features.put_integral("AEGainMin", minimum);
  return hr < 0 ? hr : features.put_integral("AEGainMax", maximum);
}

HRESULT FeatureSlots::bSetAEThreshold(uint16_t threshold) {
  return features.put_integral("AEThreshold", uint8_t(threshold));
}
HRESULT FeatureSlots::bSetAEPeak(uint16_t peak) { return features.put_integral("AEPeak", uint8_t(peak)); }

// The second feature keeps the name the cameras' descriptions carry.
HRESULT FeatureSlots::bSetAEDamp(uint8_t time, uint8_t gain) {
  // A failed time write returns at once, so the gain is not sent.
  const HRESULT hr = features.put_integral("AEDampTime", uint16_t(time));
  return hr < 0 ? hr : features.put_integral("AEDamoGain", uint16_t(gain));
}

HRESULT FeatureSlots::bSetAEOverThreshold(uint16_t threshold) {
  return features.put_integral("AEOverThreshold", threshold);
}
HRESULT FeatureSlots::bSetAEOverPolicy(uint8_t policy) {
  return features.put_integral("AEOverPolicy", uint16_t(policy));
}
HRESULT FeatureSlots::bSetHz(uint8_t frequency) { return features.put_integral("HZ", frequency); }

// ---- Getters -------------------------------------------------------------

HRESULT FeatureSlots::bGetSensorTemperature(int16_t* temperature) {
  if (temperature == nullptr) return BRISOMATCAM_E_POINTER;
  // Read into 32 bits so that the range test below sees the full value before it is narrowed to
  // the caller's int16_t.
  int32_t v = 0;
  const HRESULT hr = features.get("SensorTemperature", &v);
  if (hr < 0) return hr;
  // The unit is 0.1 degC: a reading of 253 means 25.3 degC and passes, while -2730 or less is
  // refused. The caller's variable is left unchanged on this and the other error paths.
  if (v <= kNoTemperature) return BRISOMATCAM_E_FAIL;
  *temperature = int16_t(v);
  return BRISOMATCAM_S_OK;
}

uint32_t FeatureSlots::GetMaxFrameRate() {
  uint32_t v = 0;
  // A failed read is reported as 0, so a caller cannot tell it from a camera that answers 0.
  return features.get("MaxFrameRate", &v) < 0 ? 0 : v;
}

uint32_t FeatureSlots::GetMinFrameRate() {
  uint32_t v = 0;
  return features.get("MinFrameRate", &v) < 0 ? 0 : v;
}

HRESULT FeatureSlots::bGetPower(uint32_t* power) {
  if (power == nullptr) return BRISOMATCAM_E_POINTER;
  // The signed and unsigned types have the same size, so the cast passes the caller's variable
  // straight to the read without changing any bits.
  return features.get("Power", reinterpret_cast<int32_t*>(power));
}

HRESULT FeatureSlots::bGetSequencerMode(uint8_t* on) {
  if (on == nullptr) return BRISOMATCAM_E_POINTER;
  int32_t v = 0;
  const HRESULT hr = features.get("SequencerMode", &v);
  // Any nonzero value is reported as 1, and the output is written after a successful read alone.
  if (hr >= 0) *on = v != 0 ? 1 : 0;
  return hr;
}

HRESULT FeatureSlots::bGetHwEvent(uint16_t) {
  int32_t v = 0;
  const HRESULT hr = features.get("HwEvent", &v);
  if (hr < 0) return hr;
  // Both answers are non-negative and so count as success: 0 for a nonzero event value, 1 for a
  // zero one. A caller must compare the result, not just test its sign.
  return v == 0 ? 1 : 0;
}

HRESULT FeatureSlots::bGetChamberHT(int32_t* humidity, int32_t*) {
  if (humidity == nullptr) return BRISOMATCAM_E_POINTER;
  return features.get("ChamberHT", humidity);
}

HRESULT FeatureSlots::bGetEnvHT(int32_t* humidity, int32_t*) {
  if (humidity == nullptr) return BRISOMATCAM_E_POINTER;
  return features.get("EnvHT", humidity);
}

HRESULT FeatureSlots::bGetTecVoltage() {
  int32_t v = 0;
  // The result carries the voltage value itself, not a status. A failed read or a negative value
  // becomes 0, so a caller never sees an error code here.
  return features.get("TecVoltage", &v) >= 0 && v >= 0 ? v : 0;
}

uint8_t FeatureSlots::GetOverClockMax() {
  const auto d = Description();
  // The limit comes from the description's node, not from a read of the camera. Without a
  // description or without the node it is 0.
  const TLNode* n = d ? d->FindNode("OverClock") : nullptr;
  return n != nullptr ? uint8_t(n->integer.max) : 0;
}

uint32_t FeatureSlots::GetLineTime() {
  uint32_t v = 0;
  const HRESULT hr = features.get("LineTime", &v);
  // Unlike the frame rate getters, a failure comes back as the error code's own bits. As the code
  // is negative, the top bit of the result is set.
  return hr < 0 ? uint32_t(hr) : v;
}

uint32_t FeatureSlots::GetLineLength() {
  uint32_t v = 0;
  const HRESULT hr = features.get("LineLength", &v);
  return hr < 0 ? uint32_t(hr) : v;
}

HRESULT FeatureSlots::bGetUptime(uint32_t* uptime) {
  if (uptime == nullptr) return BRISOMATCAM_E_POINTER;
  return features.get("Uptime", uptime);
}

uint32_t FeatureSlots::GetActualExposureTime(uint32_t us) {
  const auto d = Description();
  // Cameras whose description lacks the feature get the requested time back, without any attempt
  // to write it.
  if (!d || !d->HasNode("ActualExposureTime")) return us;
  uint32_t v = 0;
  // One feature serves as question and answer: the requested time is written, then the value is
  // read back. If either half fails the request is returned unchanged, so the caller always has a
  // usable time but no sign of the failure.
  if (features.put_integral("ActualExposureTime", us) < 0 || features.get("ActualExposureTime", &v) < 0) return us;
  return v;
}

void FeatureSlots::GetBinValues(CamTextList* list) {
  if (list == nullptr) return;
  // Cleared before the description is looked up, so that without one the caller finds an empty
  // list and not its old content.
  list->count = 0;
  if (const auto d = Description()) CopyNames(d->binNames, list->text, &list->count);
}

void FeatureSlots::GetBinMethods(CamTextList* list) {
  if (list == nullptr) return;
  list->count = 0;
  if (const auto d = Description()) CopyNames(d->binModeNames, list->text, &list->count);
}

void FeatureSlots::GetLanes(CamByteList* list) {
  if (list == nullptr) return;
  list->count = 0;
  // LaneValues fills the caller's array and its result becomes the count.
  if (const auto d = Description()) list->count = d->LaneValues(list->value);
}

HRESULT FeatureSlots::bGetScanDirection(uint8_t* direction) {
  if (direction == nullptr) return BRISOMATCAM_E_POINTER;
  int32_t v = 0;
  const HRESULT hr = features.get("ScanDirection", &v);
  if (hr >= 0) *direction = uint8_t(v);
  return hr;
}

int32_t FeatureSlots::GetUserSet() {
  // The shared pointer is held in a local variable, so the description stays alive through the
  // call even if the record is dropped meanwhile.
  const auto d = Description();
  return d ? int32_t(d->UserSetCount()) : 0;
}

// ---- Named values --------------------------------------------------------

HRESULT FeatureSlots::GetNamedValue(const char* name, void* out) {
  // Has to come before the std::string is built, as constructing one from a null pointer is
  // undefined.
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  const std::string n = name;
  const auto d = Description();
  if (n == "revision") return BRISOMATCAM_S_OK;
  if (n == "oemid") {
    const uint64_t caps = d ? d->FeatureCaps() : (modelFlags >> 40) & CAM_CAP_DEVICE_DEFECT;
    // The feature is not read unless the capability word has the OEM bit, so other cameras answer
    // E_NOTIMPL.
    if ((caps & kCapOemId) == 0) return BRISOMATCAM_E_NOTIMPL;
    return features.get("OemID", static_cast<int32_t*>(out));
  }
  // Maps the name to a member of the description, so the three texts share the checks and the copy
  // below. Null means the name is none of them and the lookup goes on to the transport.
  const std::string TLCamXml::*text = n == "productiondate" ? &TLCamXml::pdate
                                      : n == "hwversion"    ? &TLCamXml::hardware
                                      : n == "fpgaversion"  ? &TLCamXml::fpga
                                                            : nullptr;
  if (text != nullptr) {
    if (!d) return BRISOMATCAM_E_UNEXPECTED;
    if (out == nullptr) return BRISOMATCAM_E_POINTER;
    // The size of the caller's buffer is not passed in, so it must hold kTextBytes: up to 63
    // characters and the terminator.
    CopyText((*d).*text, out, kTextBytes);
    return BRISOMATCAM_S_OK;
  }
  // The size is in bytes, so the path's 260 characters are multiplied by the character size: 520
  // bytes where a character takes 2. Other names get the 64 bytes of a text field.
  return TransportNamedValue(n, out, n == "ctipath" ? kPathChars * sizeof(BrisomatcamChar) : kTextBytes);
}

HRESULT FeatureSlots::PutNamedValue(const char* name, const char* text, int32_t) {
  if (name == nullptr) return BRISOMATCAM_E_POINTER;
  // The one name that can be set; it is stored under the feature "DeviceUserID". Names that can be
  // read, such as "hwversion", are refused with E_NOTIMPL.
  if (std::strcmp(name, "name") == 0) return features.put_string("DeviceUserID", text);
  return BRISOMATCAM_E_NOTIMPL;
}

}  // namespace bcam
