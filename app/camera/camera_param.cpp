/*
 * Maps a camera's parameter block to and from its settings group by means of one table that gives
 * each row's key and whether it is kept. Saving and loading walk the same table and skip the same
 * rows, so a value written at close is looked up under the same key at the next open. Only the
 * value travels; range and flag come from the defaults the camera supplies.
 */
#include "camera/camera_param.h"

#include "base/settings.h"

namespace {
// One table row. Saving and loading reach the block through `id`, not through the row's position.
struct ParamEntry {
  ParamId id;
  const char* name;
  // False keeps a row out of both directions: AutoWhiteBalance, for one, starts from the camera's
  // own default at each open, whatever it was at close.
  bool stored;
};
// The strings are the keys under which values are stored, so their spelling is part of the
// settings format. If "TargetTempture" were respelled, a value saved under the old key would no
// longer be found and the default would apply.
constexpr std::array<ParamEntry, size_t(ParamId::Count)> kParamEntries = {{
    {ParamId::PreviewResolution, "PreviewResolution", true},
    {ParamId::SnapResolution, "SnapResolution", true},
    {ParamId::BitDepth, "BitDepth", true},
    {ParamId::TriggerSwitch, "TriggerSwitch", false},
    {ParamId::TriggerSource, "TriggerSource", true},
    {ParamId::TriggerNumber, "TriggerNumber", true},
    {ParamId::ModelFlags, "ModelFlags", false},
    {ParamId::AutoExposureEnable, "AutoExposureEnable", true},
    {ParamId::AutoExposureTarget, "AutoExposureTarget", true},
    {ParamId::ExposureComp, "ExposureComp", true},
    {ParamId::ExposureTime, "ExposureTime", true},
    {ParamId::ExposureAGain, "ExposureAGain", true},
    {ParamId::ExposureTimeEdit, "ExposureTimeEdit", false},
    {ParamId::PowerFrequency, "PowerFrequency", true},
    {ParamId::ConversionGain, "ConversionGain", true},
    {ParamId::HdrGain, "HdrGain", true},
    {ParamId::McgGain, "McgGain", true},
    {ParamId::AutoWhiteBalance, "AutoWhiteBalance", false},
    {ParamId::WhiteBalanceTemp, "WhiteBalanceTemp", true},
    {ParamId::WhiteBalanceTint, "WhiteBalanceTint", true},
    {ParamId::WhiteBalanceR, "WhiteBalanceR", false},
    {ParamId::WhiteBalanceG, "WhiteBalanceG", false},
    {ParamId::WhiteBalanceB, "WhiteBalanceB", false},
    {ParamId::Hue, "Hue", true},
    {ParamId::Saturation, "Saturation", true},
    {ParamId::Brightness, "Brightness", true},
    {ParamId::Contrast, "Contrast", true},
    {ParamId::Gamma, "Gamma", true},
    {ParamId::MonochromeEnable, "MonochromeEnable", true},
    {ParamId::HFlip, "HFlip", true},
    {ParamId::VFlip, "VFlip", true},
    {ParamId::Sharpnesss, "Sharpnesss", false},
    {ParamId::Denoise, "Denoise", false},
    {ParamId::LowNoise, "LowNoise", false},
    {ParamId::Debayer, "Debayer", true},
    {ParamId::ToneMapping, "ToneMapping", true},
    {ParamId::GlobalShutter, "GlobalShutter", false},
    {ParamId::RollingShutter, "RollingShutter", false},
    {ParamId::GlobalReset, "GlobalReset", false},
    {ParamId::Antishutter, "Antishutter", false},
    {ParamId::ColorBlackBalance, "ColorBlackBalance", false},
    {ParamId::BlackLevel, "BlackLevel", false},
    {ParamId::PixelFormat, "PixelFormat", false},
    {ParamId::FrameSpeed, "FrameSpeed", false},
    {ParamId::BinSkip, "BinSkip", false},
    {ParamId::PreciseFrameRate, "PreciseFrameRate", false},
    {ParamId::BandWidth, "BandWidth", false},
    {ParamId::Bps, "Bps", false},
    {ParamId::HBinningValue, "HBinningValue", false},
    {ParamId::HBinningMethod, "HBinningMethod", false},
    {ParamId::TecSwitch, "TecSwitch", true},
    {ParamId::TargetTempture, "TargetTempture", true},
    {ParamId::FanSpeedValue, "FanSpeedValue", true},
    {ParamId::HeatValue, "HeatValue", true},
    {ParamId::AfMode, "AfMode", false},
    {ParamId::AfPosition, "AfPosition", false},
    {ParamId::AfRange, "AfRange", false},
    {ParamId::Zoom, "Zoom", false},
}};
}  // namespace

const char* ParamName(ParamId id) { return kParamEntries[size_t(id)].name; }

bool ParamStored(ParamId id) { return kParamEntries[size_t(id)].stored; }

void SaveCameraParam(const QString& group, const CameraParam& current) {
  // Kept in a local for the whole loop, because constData() points into this array and is valid
  // only while it lives.
  const QByteArray name = group.toUtf8();
  for (const ParamEntry& entry : kParamEntries) {
    if (entry.stored) cfgWrite(name.constData(), entry.name, current[entry.id].value);
  }
}

CameraParam LoadCameraParam(const QString& group, const CameraParam& defaults) {
  const QByteArray name = group.toUtf8();
  // Starting from a full copy means that rows which are not stored, and the ranges and flags of
  // all rows, stay as the camera built them.
  CameraParam current = defaults;
  for (const ParamEntry& entry : kParamEntries) {
    if (!entry.stored) continue;
    stParam& p = current[entry.id];
    // The default value serves as the fallback, and the limits are those of the camera just
    // opened. With a default of 50 and a range of 0 to 100, a stored 70 is taken, while a stored
    // 300 leaves 50.
    p.value = cfgRead(name.constData(), entry.name, p.value, p.min, p.max);
  }
  return current;
}
