// The messages the property pages exchange: the filter's camera-event
// message with its relayed codes, and the page-to-page notices.
#pragma once

#include "base/com_headers.h"

namespace bcam::dshow {

// The filter's event message; event n is relayed as kEventMessage + n.
inline constexpr UINT kEventMessage = WM_APP + 101;
// Relayed codes the colour pages act on.
inline constexpr UINT kTempTintChanged = kEventMessage + 2;
inline constexpr UINT kGainsChanged = kEventMessage + 6;
// Page-to-page notices, posted to every window of the frame.
inline constexpr UINT kSettingsReloaded = 0xA758;
inline constexpr UINT kExposureMayChange = 0xA759;
inline constexpr UINT kFormatChanged = 0xA760;
inline constexpr UINT kSamplingChanged = 0xA761;
inline constexpr UINT kLowNoiseChanged = 0xA762;

}  // namespace bcam::dshow
