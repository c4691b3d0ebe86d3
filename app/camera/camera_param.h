// CameraParam: a camera's parameter block. Each entry holds a value, its
// range and a flag (supported, or enabled); the entries are named by the
// settings keys under which a camera keeps them. A camera has two blocks:
// the default one, as the camera built it at open, and the current one, the
// default with the camera's stored settings applied. The current block's
// stored entries are written to the settings group of the camera at close
// and read back at the next open (a stored value outside the entry's range
// is ignored).
#pragma once

#include <array>

#include <QString>

struct stParam {
  long long value = 0;
  long long min = 0;
  long long max = 0;
  unsigned char flag = 0;  // supported, or enabled
};

// The entries, by their settings keys. The panels that use an entry fill it.
enum class ParamId {
  PreviewResolution,
  SnapResolution,
  BitDepth,  // value: the deep format chosen (0 or 1); maximum: the deepest bit depth
  TriggerSwitch,
  TriggerSource,
  TriggerNumber,
  ModelFlags,
  Focus,        // the focus motor's position and range
  LightSource,  // the light's level and range
  AutoExposureEnable,
  AutoExposureTarget,
  ExposureComp,
  ExposureTime,  // microseconds
  ExposureAGain,
  ExposureTimeEdit,  // supported: the time may be typed in a dialog
  PowerFrequency,    // 0 60 Hz, 1 50 Hz, 2 DC
  ConversionGain,    // 0 LCG, 1 HCG, 2 the third mode
  HdrGain,
  McgGain,
  // The picture's look.
  AutoWhiteBalance,  // 0 manual, 1 auto (the network kinds: 2 region)
  WhiteBalanceTemp,
  WhiteBalanceTint,
  WhiteBalanceR,
  WhiteBalanceG,
  WhiteBalanceB,
  Hue,
  Saturation,
  Brightness,
  Contrast,
  Gamma,
  MonochromeEnable,
  HFlip,
  VFlip,
  Sharpnesss,  // the sharpening word (strength, radius << 16, threshold << 24)
  Denoise,
  LowNoise,
  Debayer,      // the panel's list index (0 bilinear, 1 VNG, 2 AHD, 3 edge aware)
  ToneMapping,  // 0 off, 1 polynomial, 2 logarithmic
  GlobalShutter,
  RollingShutter,
  GlobalReset,
  Antishutter,
  // The data's form and speed.
  ColorBlackBalance,  // supported: red, green and blue black balance (else one grey value)
  BlackLevel,
  PixelFormat,  // value: the current format's list index; maximum: the number of formats
  FrameSpeed,
  BinSkip,           // 0 binning, 1 skipping
  PreciseFrameRate,  // tenths of a frame per second
  BandWidth,         // percent
  Bps,
  HBinningValue,
  HBinningMethod,
  // Cooling, heating and the motorised lens.
  TecSwitch,       // the cooler on (1) or off
  TargetTempture,  // the cooling target, tenths of a degree Celsius
  FanSpeedValue,   // 0 off up to the model's highest speed
  HeatValue,       // the heater's level
  AfMode,          // 0 manual, 1 automatic
  AfPosition,      // the focus position and its range
  AfRange,         // the focus distances at the range's ends (micrometres)
  Zoom,            // tenths of the magnification
  Count,
};

struct CameraParam {
  std::array<stParam, size_t(ParamId::Count)> entries{};

  stParam& operator[](ParamId id) { return entries[size_t(id)]; }
  const stParam& operator[](ParamId id) const { return entries[size_t(id)]; }
};

// The settings key of an entry ("PreviewResolution").
const char* ParamName(ParamId id);
// Whether the entry is kept in the settings between opens.
bool ParamStored(ParamId id);

// Writes the stored entries of `current` into the settings group `group`.
void SaveCameraParam(const QString& group, const CameraParam& current);
// The stored values of `group` applied to a copy of `defaults`: an entry
// keeps its default value when nothing valid is stored for it.
CameraParam LoadCameraParam(const QString& group, const CameraParam& defaults);
