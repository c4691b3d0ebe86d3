#include "pages/slider_page.h"

#include <commctrl.h>

#include <cwchar>

#include "window/device.h"

namespace bcam::twain {

std::span<const winshared::MessageEntry<CSliderPage>> CSliderPage::Messages() {
  static const winshared::MessageEntry<CSliderPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CSliderPage::OnInit},      {WM_COMMAND, WM_COMMAND, &CSliderPage::OnCommand},
      {WM_HSCROLL, WM_HSCROLL, &CSliderPage::OnHScroll},         {kPageMessage, kPageMessage, &CSliderPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CSliderPage::OnRefresh},
  };
  return kMap;
}

HVaskcam CSliderPage::camera() const { return device_->camera(); }

bool CSliderPage::colour() const { return camera() && Brisomatcam_get_MonoMode(camera()) != 0; }

LRESULT CSliderPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  for (const SliderRow& row : rows_) {
    ::SendDlgItemMessageW(hwnd_, row.slider, TBM_SETRANGEMIN, FALSE, row.low);
    ::SendDlgItemMessageW(hwnd_, row.slider, TBM_SETRANGEMAX, TRUE, row.high);
  }
  Initialised();
  return TRUE;
}

int CSliderPage::Pos(size_t row) const {
  return static_cast<int>(::SendDlgItemMessageW(hwnd_, rows_[row].slider, TBM_GETPOS, 0, 0));
}

void CSliderPage::Show(size_t row, int v) {
  const SliderRow& r = rows_[row];
  ::SendDlgItemMessageW(hwnd_, r.slider, TBM_SETPOS, TRUE, v);
  wchar_t text[32];
  if (r.hundredths)
    swprintf(text, 32, L"%.2f", v / 100.0);
  else
    swprintf(text, 32, L"%d", v);
  ::SetDlgItemTextW(hwnd_, r.value, text);
}

void CSliderPage::SetMaximum(size_t row, int high) {
  ::SendDlgItemMessageW(hwnd_, rows_[row].slider, TBM_SETRANGEMAX, TRUE, high);
}

void CSliderPage::EnableRow(size_t row, bool on) { ::EnableWindow(::GetDlgItem(hwnd_, rows_[row].slider), on); }

void CSliderPage::Broadcast(WPARAM reason) { device_->NotifyPages(reason); }

LRESULT CSliderPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  if (HIWORD(wParam) != BN_CLICKED || !camera() || !Command(LOWORD(wParam))) handled = false;
  return 0;
}

LRESULT CSliderPage::OnHScroll(UINT, WPARAM, LPARAM lParam, bool&) {
  if (!camera()) return 0;
  const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].slider == id) Moved(i, Pos(i));
  }
  return 0;
}

}  // namespace bcam::twain
