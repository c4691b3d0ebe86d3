// The "Color" pages: white balance (as temperature and tint, or as three RGB
// gains, by the page's dialog), hue, saturation, brightness, contrast and
// gamma, each written to the camera as it moves; and the "White Balance"
// dialog for the interval of continuous white balance.
#pragma once

#include "pages/mui_page.h"
#include "ui/window.h"

namespace bcam::dshow {

inline constexpr wchar_t kAwbIntervalSetting[] = L"AwbContinous";
inline constexpr DWORD kMinAwbInterval = 100;
inline constexpr DWORD kMaxAwbInterval = 600000;

class CColorBasePropertyPage : public CMuiPropertyPage {
 public:
  CColorBasePropertyPage(IUnknown* outer, bool rgb);
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitPage() override;

 private:
  void Refresh();
  void ShowWhiteBalance();
  void Command(int id);
  void OnSlider(int id, int position) override;
  void Options();

  bool rgb_;
};

class CColorTemptintPropertyPage : public CColorBasePropertyPage {
 public:
  explicit CColorTemptintPropertyPage(IUnknown* outer) : CColorBasePropertyPage(outer, false) {}
};

class CColorRgbPropertyPage : public CColorBasePropertyPage {
 public:
  explicit CColorRgbPropertyPage(IUnknown* outer) : CColorBasePropertyPage(outer, true) {}
};

// The interval dialog: OK takes a whole number of milliseconds in range.
class CAwbIntervalDlg : public winshared::DialogImpl<CAwbIntervalDlg> {
 public:
  CAwbIntervalDlg(LANGID langId, DWORD interval) : langId_(langId), interval_(interval) {}
  static std::span<const winshared::MessageEntry<CAwbIntervalDlg>> Messages();
  DWORD Interval() const { return interval_; }

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);

  LANGID langId_;
  DWORD interval_;
};

}  // namespace bcam::dshow
