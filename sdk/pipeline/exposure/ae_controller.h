// The auto-exposure controller: measures the AE rectangle of a frame and
// moves exposure time and analogue gain toward the target brightness.
//
// Its inputs are the auto-exposure fields of the settings block (mode,
// target, time, gain, percent, dampings, over-exposure policy, light
// frequency, policy, thresholds) and its state in PlAeControl; both are
// changed only under the pipeline's auto-exposure lock, which the step
// holds and never keeps across a callback.
//
// Policies: 0 time only, 1 time first then gain, 2 gain only, 3 gain first
// then time. States: 0 no reference, 1 one reference (ratio steps),
// 2 bracket (interpolation), 3 and 4 the gain stage of policy 1 after the
// time bracket has shrunk to one light period.
#pragma once

#include <cstdint>
#include <functional>

#include "pipeline/core/pipeline.h"

namespace bcam {

// Results of the controller step.
inline constexpr int kAeStepStable = 1;
inline constexpr int kAeStepTaken = 0;
inline constexpr int kAeStepOnceFailed = -1;
inline constexpr int kAeStepSkipped = -2;

// Brightness above this is over-exposure.
inline constexpr int32_t kAeOverExposure = 230;

// What the step needs besides the settings and its state.
struct AeEnvironment {
  uint32_t exposureLimit = 0;               // the resolution's exposure maximum
  uint32_t settleFrames = 0;                // the model's auto-exposure step: frames a new time or gain takes to show
  std::function<uint32_t(uint32_t)> round;  // the device's time rounding, or empty
};

// One step with the measured brightness (0..255); the caller holds ae.lock.
// The frame counter (ae.step) decides whether the frame already shows the
// current time and gain: after a change the first settleFrames - 1 frames
// are skipped (the reporting hook clears the counter on every change).
int AeControllerStep(PlSettings& s, PlAeControl& ae, const AeEnvironment& env, int32_t brightness);

// The pipeline's controller: measurement, step and the event code (13
// stable, 14 a once run ended without converging, else 0). With a region
// the AE rectangle must lie inside it ("bad roi": 0, nothing changes).
// `trailer` is the count of bytes the device sent behind the samples: a
// hardware-ISP or packed-raw model's own channel sums are used only when
// they are among them (USB cameras that measure put them there); frames
// without them are measured from their pixels, and nothing behind the
// samples is read.
template <class T>
int AutoExposure(Pipeline<T>& p, const T* frame, const PlRect* region, const VaskcamFrameHeader* header,
                 uint32_t trailer);

// Puts AutoExposure in as the pipeline's controller.
template <class T>
void InstallAutoExposure(Pipeline<T>& p);

}  // namespace bcam
