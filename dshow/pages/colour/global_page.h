// The "Global" page: the filter-wide white-balance mode ("AwbRGB"), read by
// filters created afterwards.
#pragma once

#include "pages/mui_page.h"

namespace bcam::dshow {

inline constexpr wchar_t kAwbRgbSetting[] = L"AwbRGB";

class CGlobalPropertyPage : public CMuiPropertyPage {
 public:
  explicit CGlobalPropertyPage(IUnknown* outer);
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitPage() override;
};

}  // namespace bcam::dshow
