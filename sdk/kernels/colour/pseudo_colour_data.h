// The stops of the perceptual colour maps (red, green, blue in 0..1 per
// stop), evenly spaced over the input range.
#pragma once

namespace bcam {

extern const float kMagmaStops[256][3];
extern const float kInfernoStops[256][3];
extern const float kPlasmaStops[256][3];
extern const float kViridisStops[256][3];
extern const float kCividisStops[256][3];
extern const float kTwilightStops[510][3];
extern const float kTurboStops[256][3];

}  // namespace bcam
