/*
 * Routes window messages for pages of checkable buttons: initialisation ends in the derived page's
 * Labels, and a command reaches its Command only while a camera is open.
 */
#include "pages/format/choice_page.h"

#include "window/device.h"

namespace bcam::twain {

std::span<const winshared::MessageEntry<CChoicePage>> CChoicePage::Messages() {
  static const winshared::MessageEntry<CChoicePage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CChoicePage::OnInit},
      {WM_COMMAND, WM_COMMAND, &CChoicePage::OnCommand},
      {kPageMessage, kPageMessage, &CChoicePage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CChoicePage::OnRefresh},
  };
  return kMap;
}

HVaskcam CChoicePage::camera() const { return device_ ? device_->camera() : nullptr; }

void CChoicePage::CheckOnly(int id) {
  // The list ends at 0, so an `id` of 0 matches no button and clears them all.
  for (const int* c = controls_; c && *c; ++c) ::CheckDlgButton(hwnd_, *c, *c == id ? BST_CHECKED : BST_UNCHECKED);
}

void CChoicePage::Broadcast(WPARAM reason) { device_->NotifyPages(reason); }

LRESULT CChoicePage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  Labels();
  return TRUE;
}

LRESULT CChoicePage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  // The camera is tested first, so Command can rely on an open one; a false from it passes the
  // message on.
  if (!camera() || !Command(LOWORD(wParam), HIWORD(wParam))) handled = false;
  return 0;
}

}  // namespace bcam::twain
