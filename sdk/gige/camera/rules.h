// What the GigE camera object computes from a camera's description alone:
// the capability word, the frame-timing formulas, the ROI alignment, the
// multi-ROI steps and the wait percent of a stream start. Pure functions,
// no traffic; every division is guarded against zero and every product
// against overflow, since the values come from the camera.
#pragma once

#include <cstdint>
#include <vector>

#include "gige/admission/description.h"

namespace bcam {

// Capability bits of the camera (the core's CAM_CAP_* word).
uint64_t GigeCaps(const GigeDescription& d, uint64_t modelFlags);

// Whether the description lists para `id`.
inline bool GigeListed(const GigeDescription& d, uint32_t id) { return d.FindPara(id) != nullptr; }

// The state of the camera object the frame timing depends on.
struct GigeTimingState {
  uint8_t res = 0;          // current resolution index
  uint8_t pixfmt = 0;       // current pixel format code
  uint8_t overclock = 0;    // overclock level
  uint8_t bandwidth = 100;  // percent, 1..100
  bool lowNoise = false;    // the low-noise state
  uint8_t maxBitDepth = 8;  // the model's maximum bit depth
  uint32_t roiWidth = 0;    // 0: no ROI
  uint32_t roiHeight = 0;
};

// Bits per sample of a pixel format code above 8 bits.
bool GigeFormatIsDeep(uint8_t pixfmt);
// The sensor clock (the overclock entry of `auxlist3`, else `sensorclock`).
uint32_t GigeSensorClock(const GigeDescription& d, const GigeTimingState& s);
// The minimum line time H; 0 for an unknown resolution.
uint32_t GigeMinLineTime(const GigeDescription& d, const GigeTimingState& s);
// Frame rates; 0 when the camera's data make them impossible.
uint32_t GigeMaxFrameRate(const GigeDescription& d, const GigeTimingState& s);
uint32_t GigeMinFrameRate(const GigeDescription& d, const GigeTimingState& s);

struct GigeRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const GigeRect&) const = default;
};
// The rectangle the camera can read out for `r` at a resolution of
// `width` x `height`; all zero without ROI support.
GigeRect GigeAlignRoi(const GigeDescription& d, GigeRect r, uint32_t width, uint32_t height);

// The four multi-ROI steps (x, y, width, height).
struct GigeRoiSteps {
  uint32_t x = 1, y = 1, width = 1, height = 1;
};
GigeRoiSteps GigeMultiRoiSteps(const GigeDescription& d);

// The wait percent a stream starts with: the override when it is 0..100,
// 100 in a trigger mode, the global value without real time, else 0.
uint32_t GigeWaitPercent(int32_t override, uint8_t triggerMode, bool realTime, uint32_t globalPercent);

// The resolution's width or height divided by a binning factor, made even
// when the factor is not 1.
uint32_t GigeBinned(uint32_t size, uint8_t factor);

}  // namespace bcam
