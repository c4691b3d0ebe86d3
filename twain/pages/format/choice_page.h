// The engine of the pages that are a few buttons over one camera setting
// (bit depth, pixel format, colour or grey, bin or skip, the flips): the
// page kind says what a click writes and how the camera's value shows; the
// engine routes the messages, checks the buttons and broadcasts.
#pragma once

#include <windows.h>

#include <span>

#include "brisomatcam.h"
#include "pages/base_page.h"

namespace bcam::twain {

class CChoicePage : public CBasePage<CChoicePage> {
 public:
  using CBasePage::CBasePage;
  static std::span<const winshared::MessageEntry<CChoicePage>> Messages();

 protected:
  HVaskcam camera() const;
  // Checks `id` and clears the other buttons of the control list (0: none
  // checked).
  void CheckOnly(int id);
  bool Checked(int id) const { return ::IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
  void Broadcast(WPARAM reason);
  // After the base's initialisation: the page's own labels.
  virtual void Labels() {}
  // Notification `code` of control `id` with a camera open; false: not
  // the page's. Buttons act on clicks (code 0).
  virtual bool Command(int id, int code) = 0;

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
};

}  // namespace bcam::twain
