/*
 * Turns what is known of a camera into rows that say which sections of the panel are present.
 * ChoosePages works from the flag word and the answers of an opened camera, and takes its format
 * page from FormatPageKind. StoredPages builds similar rows from settings alone, and both hand the
 * conversion gain to ChooseGainSections. Nothing here touches a window or writes a setting; the
 * result lies wholly in the returned or appended rows.
 */
#include "pages/page_choice.h"

#include "pages/section_names.h"
#include "rules/conversion_gain.h"
#include "settings/control_helpers.h"

namespace bcam::twain {

namespace {

constexpr uint64_t Bit(int n) { return uint64_t(1) << n; }

}  // namespace

// The order of the tests is the rule: bit 33 beats bit 32, and both beat whatever the camera
// answers. With both bits set the result is 1, even if extendedFormats is true.
int FormatPageKind(const CameraAnswers& c) {
  const uint64_t f = c.flags;
  if (f & Bit(33)) return 1;
  if (f & Bit(32)) return 0;
  if (c.extendedFormats) return 3;
  const int n = c.deviceFormats;
  if (n > 1) return 3;
  // A single device format gives the three-choice page only if it is an HDR format and the flags
  // hold bit 31 and exactly two pixel formats, both raw. If one condition fails, the list page is
  // used.
  if (n == 1) {
    const bool hdrFormat = winshared::IsHdrPixelFormat(c.firstDeviceFormat);
    const bool rawPair = (f & Bit(31)) && winshared::CountPixelFormats(f) == 2 && winshared::AllPixelFormatsRaw(f);
    return hdrFormat && rawPair ? 2 : 3;
  }
  // Without device formats the flags decide. Fewer than two formats leave nothing to choose, so no
  // page; two raw ones differ enough for the bit depth page; two with one that is not raw need the
  // list.
  const int j = winshared::CountPixelFormats(f);
  if (j < 2) return 0;
  if (j == 2 && winshared::AllPixelFormatsRaw(f)) return 1;
  return 3;
}

// The first true argument wins in the order hml, hdr, cg, so at most one row is present. All three
// rows are still appended, so that the losers are switched off: hml and hdr both true give
// present, absent, absent.
void ChooseGainSections(bool hml, bool hdr, bool cg, std::vector<SectionChoice>& rows) {
  rows.push_back({kIddCgHml, hml, true});
  rows.push_back({kIddCgHdr, !hml && hdr, true});
  rows.push_back({kIddCg, !hml && !hdr && cg, true});
}

std::vector<SectionChoice> ChoosePages(const CameraAnswers& c) {
  const uint64_t f = c.flags;
  const int k = FormatPageKind(c);
  const bool mono = (f & Bit(4)) != 0;
  const bool rgb = c.rgbWhiteBalance;
  std::vector<SectionChoice> rows = {
      {kIddExposure, c.supportsGain, true},
      {kIddExposureGh, !c.supportsGain, true},
      {kIddBitDepth, k == 1, true},
      {kIddFormat, k == 3, true},
      {kIddFormat3, k == 2, true},
      {kIddSpeed, !(f & Bit(38)), true},
      {kIddPrecise, (f & Bit(38)) != 0, false},
      {kIddCool, (f & (Bit(16) | Bit(17))) != 0, true},
      {kIddHeat, (f & Bit(39)) != 0, true},
  };
  ChooseGainSections((f & Bit(56)) != 0, (f & Bit(35)) != 0, (f & Bit(26)) != 0, rows);
  rows.insert(rows.end(), {
                              {kIddSample, (f & Bit(5)) != 0, true},
                              {kIddNr, c.denoise, true},
                              {kIddCds, c.cds, true},
                              {kIddHdr, c.hdr, true},
                              {kIddMode, !mono, true},
                              {kIddWbRgb, rgb && !mono, false},
                              {kIddTempTint, !rgb && !mono, false},
                              {kIddBbRgb, !mono, false},
                              {kIddBbMono, mono, false},
                          });
  return rows;
}

std::vector<SectionChoice> StoredPages(bool (*stored)(const wchar_t* idd), bool rgb) {
  // Paired sections are derived from one setting, so both can't be shown at once. If every setting
  // reads 1, the exposure page is present and its GH partner absent, and of the gain trio only
  // kIddCgHml is present.
  const bool exposure = stored(kIddExposure);
  const bool colour = stored(kIddMode);
  std::vector<SectionChoice> rows = {
      {kIddExposure, exposure, false},   {kIddExposureGh, !exposure, false},    {kIddMode, colour, false},
      {kIddWbRgb, rgb && colour, false}, {kIddTempTint, !rgb && colour, false}, {kIddBbRgb, colour, false},
      {kIddBbMono, !colour, false},
  };
  for (const wchar_t* idd :
       {kIddBitDepth, kIddSpeed, kIddCool, kIddHeat, kIddSample, kIddNr, kIddCds, kIddDynamicDefect, kIddHdr})
    rows.push_back({idd, stored(idd), false});
  rows.push_back({kIddPrecise, !stored(kIddSpeed), false});
  ChooseGainSections(stored(kIddCgHml), stored(kIddCgHdr), stored(kIddCg), rows);
  return rows;
}

}  // namespace bcam::twain
