// The filter's page classes: registration name, class id, dialog and title
// string of each, and the creation functions of the pages this build has.
#pragma once

#include <span>

#include "base/unknown.h"

namespace bcam::dshow {

enum class PageId {
  Size10,
  Size20,
  Size30,
  Size40,
  Size50,
  Size60,
  Size70,
  Size22,
  Size33,
  Size88,
  Histogram,
  Exposure,
  Global,
  ColorTemptint,
  ColorRgb,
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
  Precise,
  Speed,
  ROI,
  Preset,
  Cooling,
  Advanced,
};

struct PageRow {
  const wchar_t* name;
  CLSID clsid;
  int dialog;
  int title;  // string resource
};
const PageRow& PageRowOf(PageId id);

// The title string of the resolution pages.
inline constexpr int kSizeTitle = 112;

// The resolution page a pin offers for a camera of `count` resolutions
// (`hasStill`: it has still resolutions); null when the pin offers none.
const CLSID* SizePageFor(int count, bool hasStill, bool stillPin);

// A page class the class factory makes.
struct PageClass {
  const wchar_t* name;
  const CLSID* clsid;
  CUnknown* (*create)(IUnknown* outer, HRESULT* result);
};
// In the order of the factory table.
std::span<const PageClass> PageClasses();

}  // namespace bcam::dshow
