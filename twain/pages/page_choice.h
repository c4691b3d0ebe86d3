// Which sections the panel shows: for an opened camera (from its model
// flags and what it answers) and, before any camera is open, from what the
// last camera stored. Pure steps; the acquisition window applies the rows.
#pragma once

#include <cstdint>
#include <vector>

namespace bcam::twain {

struct SectionChoice {
  const wchar_t* idd;
  bool present;
  bool stored;  // also written as the user setting of that name
};

// What the opened camera answers beside its model flags.
struct CameraAnswers {
  uint64_t flags = 0;
  bool supportsGain = false;     // "issupportgain"
  bool extendedFormats = false;  // "isepf" answers 1
  int deviceFormats = 0;         // entries of the device pixel-format list
  unsigned firstDeviceFormat = 0;
  bool denoise = false, cds = false, hdr = false;  // the options are implemented
  bool rgbWhiteBalance = false;
};

// 0 none, 1 bit depth, 2 three-choice pixel format, 3 pixel-format list.
int FormatPageKind(const CameraAnswers& camera);
std::vector<SectionChoice> ChoosePages(const CameraAnswers& camera);
// The conversion-gain trio.
void ChooseGainSections(bool hml, bool hdr, bool cg, std::vector<SectionChoice>& rows);

// Before any camera is open: `stored(idd)` reads the setting of that name
// (default 1).
std::vector<SectionChoice> StoredPages(bool (*stored)(const wchar_t* idd), bool rgbWhiteBalance);

}  // namespace bcam::twain
