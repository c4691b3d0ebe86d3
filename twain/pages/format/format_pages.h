// The three alternative pages of the camera's sample depth: "Bit Depth"
// (8 bits or the model's deeper one), the three-way "Pixel Format" (8
// bits, the deep raw format, the device's HDR form) and the "Pixel Format"
// list (every format the model and the device offer). The acquisition
// window chooses one of them at the camera's opening (its format-page
// kind); a page acts only when it is the chosen one, a camera is open and
// the camera is deeper than 8 bits. A change broadcasts reason 16, on
// which the pages read the camera's format again (a refused format shows
// as the camera kept it).
#pragma once

#include <windows.h>

#include "pages/format/choice_page.h"
#include "pages/format/format_rules.h"

namespace bcam::twain {

constexpr int kBitDepthPageDialog = 1107;
constexpr int kFormat3PageDialog = 1549;
constexpr int kFormatPageDialog = 1551;
constexpr int kFormat8Bits = 1003, kFormatDeep = 1002, kFormatHdr = 1009;
constexpr int kFormatList = 1452;
constexpr unsigned kOptionBitDepth = 0x06;
constexpr unsigned kOptionPixelFormat = 0x1a;

// Format-page kinds of the acquisition window.
enum FormatPageKindCode : int { kNoFormatPage = 0, kBitDepthKind = 1, kThreeWayKind = 2, kFormatListKind = 3 };

class CFormatChoicePage : public CChoicePage {
 public:
  CFormatChoicePage(int dialogId, const int* controls, CDevice* device, int kind)
      : CChoicePage(dialogId, controls, device), kind_(kind) {}
  void RefreshPage(WPARAM reason) override;

 protected:
  bool Acts() const;
  uint64_t ModelFlags() const;
  static FormatTexts Texts();
  // Reason 5 when the page acts: labels or list for the camera.
  virtual void SetUp() = 0;
  // Reasons 7 and 16 when the page acts.
  virtual void ReadFormat() = 0;
  // Reason 21 when the page acts.
  virtual void ResolutionChanged() {}
  void Labels() override;

 private:
  int kind_;
};

class CBitdepthPage final : public CFormatChoicePage {
 public:
  static const int kControls[];
  explicit CBitdepthPage(CDevice* device) : CFormatChoicePage(kBitDepthPageDialog, kControls, device, kBitDepthKind) {}

 private:
  void SetUp() override;
  void ReadFormat() override;
  bool Command(int id, int code) override;
};

class CFormat3Page final : public CFormatChoicePage {
 public:
  static const int kControls[];
  explicit CFormat3Page(CDevice* device) : CFormatChoicePage(kFormat3PageDialog, kControls, device, kThreeWayKind) {}

 private:
  void SetUp() override;
  void ReadFormat() override;
  bool Command(int id, int code) override;
  void SelectDeepRawFormat();
};

class CFormatPage final : public CFormatChoicePage {
 public:
  static const int kControls[];
  explicit CFormatPage(CDevice* device) : CFormatChoicePage(kFormatPageDialog, kControls, device, kFormatListKind) {}

 private:
  void Labels() override {}
  void SetUp() override { FillFormatList(); }
  void ReadFormat() override;
  void ResolutionChanged() override;
  bool Command(int id, int code) override;
  void FillFormatList();
};

}  // namespace bcam::twain
