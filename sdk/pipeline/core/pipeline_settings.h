// The 192-byte settings block at the start of every pipeline.
//
// The camera object copies it verbatim into and out of its preset records,
// so the layout is fixed byte for byte (little-endian, offsets pinned below).
// Bytes 177 and 178 belong to the preset record (its pixel format and the
// letter 'F'); the pipeline never reads them. Reserved bytes are 0 in a new
// block and travel unchanged with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// Rectangle ratios in units of 1/10,000,000 of the frame width or height.
struct PlRatioRect {
  int32_t left, top, right, bottom;
};

struct PlSettings {
  uint8_t mode;        // step-enable bits; bit 2: user linear table applied
  uint8_t aeTarget;    // "AutoExposureTarget", 16..220
  uint16_t aGain;      // "ExposureAGain", percent
  int32_t aeEnable;    // "AutoExposureEnable"
  uint32_t expoTime;   // "ExposureTime", microseconds
  int32_t hue;         // -180..180
  int32_t saturation;  // 0..255
  int32_t brightness;  // -255..255
  int32_t contrast;    // -255..255
  int32_t gamma;       // 20..MaxGamma
  uint8_t mono;        // "MonochromeEnable"
  uint8_t aePercent;
  uint8_t videoDemosaic;  // 0..4
  uint8_t stillDemosaic;  // 0..4
  uint8_t mirror;         // "MirrorDirection": bit 0 horizontal, bit 1 vertical
  uint8_t antiShutter;
  uint8_t defectT1;      // 0..100
  uint8_t defectT2;      // 0..100
  int32_t wbTemp;        // temperature; RGB-gain mode: R gain + 128 (bits 0-15), G gain + 128 (16-31)
  int32_t wbTint;        // tint; RGB-gain mode: B gain + 128
  uint8_t levelLow[4];   // level range low, channels 0..3
  uint8_t levelHigh[4];  // level range high, channels 0..3
  PlRatioRect aeRect;
  PlRatioRect awbRect;
  uint8_t vignetEnable;
  uint8_t reserved89;
  uint16_t expoTimeDamp;  // 0..1000
  uint16_t overExposure;
  uint8_t reserved94[2];
  double vignetAmount;     // -100..100
  double vignetMidPoint;   // 0..0.25
  uint8_t lightFrequency;  // "HZ50": 0, 1, 2
  uint8_t reserved113;
  uint16_t expoGainDamp;  // 0..1000
  uint32_t flags;         // kPlFlag* bits
  PlRatioRect abbRect;
  uint16_t blackLevel[3];  // black-balance offsets R, G, B
  uint8_t reserved142[2];
  uint8_t aePolicy;  // 0..3
  uint8_t reserved145[7];
  int32_t aeThreshold;    // 2..15
  int32_t aeThldTrigger;  // 2..64
  uint8_t reserved160[8];
  uint32_t pseudoStart;      // pseudo-colour start colour
  uint32_t pseudoEnd;        // pseudo-colour end colour
  int8_t pseudoMap;          // -1..26
  uint8_t recordFormat;      // owned by the preset record
  uint8_t recordFormatMark;  // owned by the preset record
  uint8_t reserved179;
  int32_t awbContinuous;  // continuous white balance
  uint8_t reserved184[8];
};

// Bits of PlSettings::flags.
inline constexpr uint32_t kPlFlagNegative = 0x1;
inline constexpr uint32_t kPlFlagRotate90 = 0x8;
inline constexpr uint32_t kPlFlagRotate180 = 0x10;
inline constexpr uint32_t kPlFlagRotate270 = 0x20;
inline constexpr uint32_t kPlFlagCg0 = 0x40;  // conversion gain, value bit 0
inline constexpr uint32_t kPlFlagToneMapping1 = 0x80;
inline constexpr uint32_t kPlFlagToneMapping2 = 0x100;
inline constexpr uint32_t kPlFlagCg1 = 0x200;      // conversion gain, value bit 1
inline constexpr uint32_t kPlFlagDefect = 0x1000;  // static defect repair on
inline constexpr uint32_t kPlFlagLowNoise = 0x4000;

// Bit of PlSettings::mode that gates the linear-table step.
inline constexpr uint8_t kPlModeLinear = 0x4;

inline constexpr int32_t kPlRectDefaultLow = 4000000;
inline constexpr int32_t kPlRectDefaultHigh = 6000000;

static_assert(sizeof(PlSettings) == 192);
static_assert(offsetof(PlSettings, mode) == 0);
static_assert(offsetof(PlSettings, aeTarget) == 1);
static_assert(offsetof(PlSettings, aGain) == 2);
static_assert(offsetof(PlSettings, aeEnable) == 4);
static_assert(offsetof(PlSettings, expoTime) == 8);
static_assert(offsetof(PlSettings, hue) == 12);
static_assert(offsetof(PlSettings, saturation) == 16);
static_assert(offsetof(PlSettings, brightness) == 20);
static_assert(offsetof(PlSettings, contrast) == 24);
static_assert(offsetof(PlSettings, gamma) == 28);
static_assert(offsetof(PlSettings, mono) == 32);
static_assert(offsetof(PlSettings, aePercent) == 33);
static_assert(offsetof(PlSettings, videoDemosaic) == 34);
static_assert(offsetof(PlSettings, stillDemosaic) == 35);
static_assert(offsetof(PlSettings, mirror) == 36);
static_assert(offsetof(PlSettings, antiShutter) == 37);
static_assert(offsetof(PlSettings, defectT1) == 38);
static_assert(offsetof(PlSettings, defectT2) == 39);
static_assert(offsetof(PlSettings, wbTemp) == 40);
static_assert(offsetof(PlSettings, wbTint) == 44);
static_assert(offsetof(PlSettings, levelLow) == 48);
static_assert(offsetof(PlSettings, levelHigh) == 52);
static_assert(offsetof(PlSettings, aeRect) == 56);
static_assert(offsetof(PlSettings, awbRect) == 72);
static_assert(offsetof(PlSettings, vignetEnable) == 88);
static_assert(offsetof(PlSettings, expoTimeDamp) == 90);
static_assert(offsetof(PlSettings, overExposure) == 92);
static_assert(offsetof(PlSettings, vignetAmount) == 96);
static_assert(offsetof(PlSettings, vignetMidPoint) == 104);
static_assert(offsetof(PlSettings, lightFrequency) == 112);
static_assert(offsetof(PlSettings, expoGainDamp) == 114);
static_assert(offsetof(PlSettings, flags) == 116);
static_assert(offsetof(PlSettings, abbRect) == 120);
static_assert(offsetof(PlSettings, blackLevel) == 136);
static_assert(offsetof(PlSettings, aePolicy) == 144);
static_assert(offsetof(PlSettings, aeThreshold) == 152);
static_assert(offsetof(PlSettings, aeThldTrigger) == 156);
static_assert(offsetof(PlSettings, pseudoStart) == 168);
static_assert(offsetof(PlSettings, pseudoEnd) == 172);
static_assert(offsetof(PlSettings, pseudoMap) == 176);
static_assert(offsetof(PlSettings, recordFormat) == 177);
static_assert(offsetof(PlSettings, recordFormatMark) == 178);
static_assert(offsetof(PlSettings, awbContinuous) == 180);

}  // namespace bcam
