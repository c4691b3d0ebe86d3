// When the preview shows each reference rectangle, from the state of the
// sections whose pages set what the rectangle measures. Pure steps.
#pragma once

namespace bcam::twain {

struct SectionState {
  bool present = false;
  bool expanded = false;
  bool open() const { return present && expanded; }
};

// The present exposure section is expanded and auto exposure is on.
inline bool AeRectShown(SectionState exposure, SectionState exposureGh, bool autoExposure) {
  return (exposure.open() || exposureGh.open()) && autoExposure;
}
// The white-balance section of the chosen mode is open.
inline bool WbRectShown(bool rgbWhiteBalance, SectionState wbRgb, SectionState tempTint) {
  return rgbWhiteBalance ? wbRgb.open() : tempTint.open();
}
// After the preview starts: the section of the camera's kind is open.
inline bool BbRectShownFor(bool mono, SectionState bbRgb, SectionState bbMono) {
  return mono ? bbMono.open() : bbRgb.open();
}
// After a section toggle: either black-balance section is open.
inline bool BbRectShown(SectionState bbRgb, SectionState bbMono) { return bbRgb.open() || bbMono.open(); }

}  // namespace bcam::twain
