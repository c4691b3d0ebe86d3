// The "Cooling" page: the cooler (on, off and its target temperature), fan
// and heating levels, and the sensor temperature and cooling power shown
// once a second. A typed target marks the page changed; the frame's Apply or
// Enter in the edit sends it.
#pragma once

#include "pages/mui_page.h"
#include "settings/control_helpers.h"

namespace bcam::dshow {

class CCoolingPropertyPage : public CMuiPropertyPage {
 public:
  explicit CCoolingPropertyPage(IUnknown* outer);

  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitPage() override;

 private:
  void Refresh();
  void Reload() override { Refresh(); }
  void ShowTec(int on, bool supported);
  void TimerStep();
  // Sends the typed target: S_OK when sent or nothing to send, E_UNEXPECTED
  // (after telling the user) when the text is refused.
  HRESULT TargetStep();
  void Command(int id, int code);
  void OnSlider(int id, int position) override;

  winshared::EditSubclassRecord targetHook_;
};

}  // namespace bcam::dshow
