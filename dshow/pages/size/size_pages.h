// The resolution ("Size") pages: radio buttons for the preview resolutions
// and, on the still pages, for the still resolutions, labelled with their
// sizes. They write to the camera only when the frame applies the pages.
#pragma once

#include "pages/mui_page.h"

namespace bcam::dshow {

// One resolution page class: its dialog and its buttons in index order.
struct SizeLayout {
  int dialog;
  int previewCount;
  int preview[8];
  int stillCount;  // 0: a preview page
  int still[8];
};

class CSizePropertyPage : public CMuiPropertyPage {
 public:
  CSizePropertyPage(IUnknown* outer, const SizeLayout& layout);
  ~CSizePropertyPage() override;

  HRESULT STDMETHODCALLTYPE Apply() override;
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // The preview and still indices of the first checked button of each group
  // (unchanged when none is checked).
  virtual void ReadSelection();

 protected:
  void InitPage() override;

 private:
  bool SingleStillRule() const;
  void Label(int id, unsigned index);

  const SizeLayout& layout_;
  IStillImage* still_ = nullptr;
  unsigned previewIndex_ = 0;
  unsigned stillIndex_ = 0;
};

// The layouts by class: Size10 ... Size70, Size22, Size33, Size88.
const SizeLayout& SizeLayoutOf(int previewCount, int stillCount);

}  // namespace bcam::dshow
