// The exposure page's arithmetic, shared with the capture filter's pages.
#pragma once

#include "settings/exposure_scale.h"

namespace bcam::twain {

using winshared::ExpoSliderHigh;
using winshared::ExpoSliderLow;
using winshared::ExposureControls;
using winshared::ExposureEnabling;
using winshared::ParseTypedTime;
using winshared::ParseWholeNumber;
using winshared::SliderToExpoTime;
using winshared::TypedTime;

}  // namespace bcam::twain
