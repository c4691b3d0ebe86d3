// The "Color" section (hue, saturation, brightness, contrast, gamma) and
// the "White Balance" sections: the RGB-gain page or the temperature/tint
// page (which one follows the white-balance mode the camera was opened
// in), each with a one-shot pass, continuous mode and its interval dialog.
#pragma once

#include <windows.h>

#include <span>

#include "pages/slider_page.h"

namespace bcam::twain {

constexpr int kColorPageDialog = 129;
constexpr int kWbRgbPageDialog = 1113;
constexpr int kTempTintPageDialog = 124;
constexpr int kWbOnce = 1055;
constexpr int kWbContinuous = 1102;
constexpr int kWbOptions = 1061;
constexpr int kColorDefaults = 1023;
constexpr unsigned kOptionAwbContinuous = 0x6c;
// The interval last chosen for continuous white balance.
constexpr wchar_t kAwbIntervalSetting[] = L"AwbContinous";
constexpr DWORD kAwbIntervalDefault = 1000, kAwbIntervalLow = 100, kAwbIntervalHigh = 600000;

class CColorPage final : public CSliderPage {
 public:
  static const int kControls[];
  explicit CColorPage(CDevice* device);
  void RefreshPage(WPARAM reason) override;

 private:
  void Moved(size_t row, int pos) override;
  bool Command(int id) override;
  void ReadAll();
};

// Both white-balance pages; `rgb` chooses the gains or temperature and tint.
class CWhiteBalancePage : public CSliderPage {
 public:
  CWhiteBalancePage(int dialogId, const int* controls, CDevice* device, bool rgb);
  void RefreshPage(WPARAM reason) override;

 private:
  void Moved(size_t row, int pos) override;
  bool Command(int id) override;
  void ReadValues(bool withContinuous);
  void Write();
  void Options();

  bool rgb_;
  int defaults_;
};

class CWbRgbPage final : public CWhiteBalancePage {
 public:
  static const int kControls[];
  explicit CWbRgbPage(CDevice* device) : CWhiteBalancePage(kWbRgbPageDialog, kControls, device, true) {}
};

class CTemptintPage final : public CWhiteBalancePage {
 public:
  static const int kControls[];
  explicit CTemptintPage(CDevice* device) : CWhiteBalancePage(kTempTintPageDialog, kControls, device, false) {}
};

// The interval of continuous white balance (milliseconds); OK stores the
// typed value into the caller's variable.
class CWbOptionDlg : public winshared::DialogImpl<CWbOptionDlg> {
 public:
  explicit CWbOptionDlg(DWORD& interval) : interval_(interval) {}
  static std::span<const winshared::MessageEntry<CWbOptionDlg>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);

  DWORD& interval_;
};
constexpr int kWbOptionDialog = 1554;

}  // namespace bcam::twain
