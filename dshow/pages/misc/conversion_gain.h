// The advanced page's conversion-gain buttons by model flags: which of the
// three buttons write which `OPTION_CG` value under which label, and whether
// a pixel format leaves them usable. Pure steps.
#pragma once

#include <cstdint>

namespace bcam::dshow {

struct GainButtons {
  bool enabled[3];
  int value[3];  // for the enabled ones
  const wchar_t* label[3];
};

// Model flag bits 26 (selectable), 35 (a third mode "HDR") and 56 (a middle
// mode "MCG").
GainButtons GainButtonsFor(uint64_t modelFlags);
// Whether the buttons follow the pixel format (bit 26 without bit 35).
bool GainFollowsFormat(uint64_t modelFlags);
// HDR pixel formats: codes 14 to 18.
bool IsHdrPixelFormat(int format);

}  // namespace bcam::dshow
