// The filter's property-page list: which pages a camera gets, in order, by
// its colour, binning, Misc page kind, cooling and frame-rate control.
#pragma once

#include <vector>

#include "base/com_headers.h"
#include "brisomatcam.h"

namespace bcam::dshow {

enum class PageKind {
  Exposure,
  Roi,
  ColorTemptint,
  ColorRgb,
  Histogram,
  Speed,
  Precise,
  Cooling,
  Advanced,
  Misc2,
  Misc2BitDepth,
  Misc2Hdr,
  Misc2Format,
  Misc4,
  Misc4BitDepth,
  Misc4Hdr,
  Misc4Format,
  Misc5,
  Misc5BitDepth,
  Misc5Hdr,
  Misc5Format,
  Preset,
  Global,
};
const CLSID& PageClsid(PageKind kind);

// The Misc page kind of a camera: 0 plain, 1 bit depth, 2 HDR, 3 pixel format.
int SelectMiscPage(HVaskcam camera);
// The pages of `camera` (`tempTint`: the temperature/tint colour page).
std::vector<PageKind> PageList(HVaskcam camera, bool tempTint);

}  // namespace bcam::dshow
