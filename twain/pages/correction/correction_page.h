// The "Flat Field Correction", "Dark Field Correction" and "Fixed Pattern
// Noise Correction" sections: one page over a row per kind. Each captures a
// new correction from a number of averaged frames, switches the correction
// on and off, shows the capture's progress and imports or exports the
// correction as a file chosen in the platform's file dialogs. The capture
// runs in the camera; its end arrives as the kind's refresh reason.
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"

namespace bcam::twain {

// The refresh reasons of a finished capture.
constexpr WPARAM kFlatFieldDone = 10;
constexpr WPARAM kDarkFieldDone = 11;
constexpr WPARAM kFixedPatternDone = 19;

constexpr int kCorrectionEnable = 1102;
constexpr int kCorrectionCapture = 1092;
constexpr int kCorrectionQuantity = 1041;
constexpr int kCorrectionSpin = 1447;
constexpr int kCorrectionProgress = 1453;
constexpr int kCorrectionImport = 1101;
constexpr int kCorrectionExport = 1131;

struct CorrectionKind {
  int dialog;
  unsigned option;
  HRESULT (*once)(HVaskcam);
  HRESULT (*importFile)(HVaskcam, const BrisomatcamChar*);
  HRESULT (*exportFile)(HVaskcam, const BrisomatcamChar*);
  const wchar_t* filter;     // pairs of description and pattern, double-null ended
  const wchar_t* extension;  // added to a name typed without one
  const wchar_t* setting;    // the frame count kept between runs
  WPARAM done;               // the reason of a finished capture
  bool shutter;              // the capture runs with the mechanical shutter closed
};

class CCorrectionPage : public CBasePage<CCorrectionPage> {
 public:
  static const int kControls[];
  CCorrectionPage(const CorrectionKind& kind, CDevice* device);
  void RefreshPage(WPARAM reason) override;
  static std::span<const winshared::MessageEntry<CCorrectionPage>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  HVaskcam camera() const;
  void Capture();
  void Import();
  void Export();
  void ShowStatus();

  const CorrectionKind& kind_;
};

class CFfcPage final : public CCorrectionPage {
 public:
  explicit CFfcPage(CDevice* device);
};
class CDfcPage final : public CCorrectionPage {
 public:
  explicit CDfcPage(CDevice* device);
};
class CFpncPage final : public CCorrectionPage {
 public:
  explicit CFpncPage(CDevice* device);
};

}  // namespace bcam::twain
