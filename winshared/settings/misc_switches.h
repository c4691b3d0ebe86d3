// The camera switches both deliverables' Misc pages offer alike: the
// tone-mapping choices in the order the pages list them, each with the
// camera's curve value, and the model flag that ties the frame-rate limits
// to the low-noise mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace bcam::winshared {

struct ToneMappingChoice {
  const wchar_t* text;  // English; translated where it is shown
  int curve;            // the camera's tone-curve value
};

// "Logarithmic" (2), "Polynomial" (1), "Disable" (0).
std::span<const ToneMappingChoice> ToneMappingChoices();
// The curve of choice `index`; the first choice's beyond the list.
int ToneMappingCurve(size_t index);
// The choice showing curve `curve`; the first for a value no choice has.
size_t ToneMappingIndex(int curve);

// The model's precise frame-rate limits depend on the low-noise mode.
bool LowNoiseMovesFrameRate(uint64_t modelFlags);

}  // namespace bcam::winshared
