// The "Misc" pages: anti-flicker, flip, contrast and gamma, colour or grey
// output, bin or skip sampling, tone mapping, low noise and the output's bit
// depth or pixel format. Twelve classes over one implementation: the family
// (Misc2, Misc4, Misc5) decides the groups, the variant how the depth is
// chosen (none, two depths, two depths and HDR, or a list of formats).
#pragma once

#include <cstdint>

#include "pages/mui_page.h"
#include "pages/page_table.h"

namespace bcam::dshow {

class CMiscPropertyPage : public CMuiPropertyPage {
 public:
  // `id`: one of the twelve Misc page classes.
  CMiscPropertyPage(IUnknown* outer, PageId id);

  HRESULT OnConnect(IUnknown* object) override;
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitPage() override;

 private:
  void Labels();
  void FormatList();
  void Refresh();
  void Reload() override { Refresh(); }
  void Command(int id, int code);
  void OnSlider(int id, int position) override;
  void WriteFormat(int code);

  int family_;    // 0 Misc2, 1 Misc4, 2 Misc5
  int kind_ = 0;  // 0 none, 1 bit depth, 2 HDR, 3 format list
  uint64_t flags_ = 0;
};

}  // namespace bcam::dshow
