// The creation record of a pipeline and the two callback sets through which
// the pipeline reaches back into its camera.
//
// The camera object fills a PLConfigTV7 (all fields zero or empty first) and
// hands it to PL_New, which copies what it keeps; the record may go away
// after the call. The callbacks run on the thread of the pipeline operation
// that raises them (the pipeline thread for frame steps, an application
// thread for setters).
#pragma once

#include <cstdint>
#include <functional>

#include "brisomatcam.h"
#include "pipeline/core/pipeline_settings.h"

namespace bcam {

class Implcfg;

// A rectangle of frame pixels: left, top, right, bottom.
struct PlRect {
  int32_t left, top, right, bottom;
};

// The 13 callbacks of the camera object, by position.
struct PlCallbacks {
  std::function<void(uint32_t code, uint32_t length, const void* data)> event;  // 0
  std::function<void(int16_t gain)> exposure;                                   // 1
  std::function<void(int32_t temperature, int32_t tint)> whiteBalanceOnce;      // 2
  std::function<void(const int32_t* gains)> whiteBalanceInit;                   // 3
  std::function<void(const uint16_t* levels)> blackBalanceOnce;                 // 4
  std::function<void()> flatFieldDone;                                          // 5
  std::function<void()> darkFieldDone;                                          // 6
  std::function<void()> fixedPatternDone;                                       // 7
  std::function<void(const double* matrix)> hwMatrix;                           // 8: nine doubles
  std::function<void(const int32_t* gains)> hwWhiteBalance;                     // 9
  std::function<void(const uint16_t* levels)> hwBlackBalance;                   // 10
  std::function<void(const uint16_t* table)> hwGamma;                           // 11
  std::function<uint32_t(uint32_t time)> actualExposure;                        // 12: not called here
};

// The 11 callbacks of a camera that runs auto exposure itself; empty on others.
struct PlHwCallbacks {
  std::function<HRESULT(uint8_t on)> enable;                             // 0
  std::function<HRESULT(uint16_t target)> target;                        // 1
  std::function<HRESULT(uint8_t policy)> policy;                         // 2
  std::function<HRESULT(uint32_t minimum, uint32_t maximum)> timeRange;  // 3
  std::function<HRESULT(uint16_t minimum, uint16_t maximum)> gainRange;  // 4
  std::function<HRESULT(uint8_t threshold)> threshold;                   // 5
  std::function<HRESULT(uint8_t percent)> percent;                       // 6: not called here
  std::function<HRESULT(uint16_t timeDamp, uint16_t gainDamp)> damping;  // 7
  std::function<HRESULT(uint16_t threshold)> overThreshold;              // 8: not called here
  std::function<HRESULT(uint16_t policy)> overPolicy;                    // 9
  std::function<HRESULT(uint8_t frequency)> lightFrequency;              // 10
};

// Device switches, in the record's order, each 0 or 1.
struct PlDeviceSwitches {
  uint8_t hwBlackLevel;  // capability 0x20000, only on hardware-ISP models
  uint8_t cpuTable;      // capability 0x4, only on hardware-ISP models
  uint8_t hwTable;       // capability 0x200000 when 0x4 is clear, only on hardware-ISP models
  uint8_t cap80;         // capability 0x80 (not read by the pipeline)
  uint8_t antiShutter;   // capability 0x100
  uint8_t darkGate;      // capability 0x2000000: dark-field capture only on flagged frames
  uint8_t hwDefect;      // capability bit 33: no software dynamic defect repair
  uint8_t hwAe;          // capability bit 34: auto exposure through PlHwCallbacks
};

struct PLConfigTV7 {
  PlCallbacks callbacks;
  PlHwCallbacks hwCallbacks;
  uint8_t pixelFormat = 0;    // ePixelFormat of the frames the runs receive
  uint8_t bayerPattern = 0;   // pattern code of the full frame
  uint32_t outputFormat = 0;  // kPlOutput* code
  uint8_t multithread = 0;
  uint8_t colorBgr = 0;    // B,G,R output order
  uint8_t upsideDown = 0;  // rows top-down (default bottom-up)
  uint32_t resolutionIndex = 0;
  int32_t width = 0;  // after the camera's bin or skip, made even
  int32_t height = 0;
  PlDeviceSwitches device{};
  int32_t baseGain[3] = {256, 256, 256};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const uint32_t* exposureRange = nullptr;  // minimum, maximum, default (microseconds)
  const PlSettings* savedSettings = nullptr;
  const uint8_t* offeredFormats = nullptr;  // 20 pixel-format flags
  const uint8_t* linear8 = nullptr;
  const uint16_t* linear16 = nullptr;
  const VaskcamModelV2* model = nullptr;  // a record of the model table
  Implcfg* config = nullptr;
};

}  // namespace bcam
