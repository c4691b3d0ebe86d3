#include "pages/base_property_page.h"

#include "foundation/log/log.h"

namespace bcam::dshow {

CBasePropertyPage::CBasePropertyPage(IUnknown* outer, int dialogId, int titleId)
    : CUnknown(outer), dialogId_(dialogId), titleId_(titleId) {}

CBasePropertyPage::~CBasePropertyPage() {
  if (dialog_) ::DestroyWindow(dialog_);
  if (site_) site_->Release();
}

HRESULT CBasePropertyPage::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IPropertyPage) return GetInterface(static_cast<IPropertyPage*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CBasePropertyPage::SetPageSite(IPropertyPageSite* site) {
  if (site) {
    if (site_) return E_UNEXPECTED;
    site_ = site;
    site_->AddRef();
    return S_OK;
  }
  if (!site_) return E_UNEXPECTED;
  site_->Release();
  site_ = nullptr;
  return S_OK;
}

HRESULT CBasePropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count == 1) {
    if (!objects || !objects[0]) return E_POINTER;
    objectSet_ = true;
    return OnConnect(objects[0]);
  }
  if (count == 0) {
    objectSet_ = false;
    return OnDisconnect();
  }
  return E_UNEXPECTED;
}

INT_PTR CALLBACK CBasePropertyPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    auto* page = reinterpret_cast<CBasePropertyPage*>(lParam);
    if (!page) return TRUE;
    page->dialog_ = window;
  }
  auto* page = reinterpret_cast<CBasePropertyPage*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (!page) return FALSE;
  return page->OnReceiveMessage(window, message, wParam, lParam);
}

INT_PTR CBasePropertyPage::DefaultHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_STYLECHANGING && wParam == WPARAM(GWL_EXSTYLE)) {
    reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_EX_CONTROLPARENT;
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

INT_PTR CBasePropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultHandling(window, message, wParam, lParam);
}

HRESULT CBasePropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (!rect) return E_POINTER;
  if (dialog_) return E_UNEXPECTED;
  HWND made = ::CreateDialogParamW(ModuleHandle(), MAKEINTRESOURCEW(dialogId_), parent, &DialogProc,
                                   reinterpret_cast<LPARAM>(this));
  if (!made) {
    BCAM_LOG_ERROR("Activate", "no dialog %d", dialogId_);
    dialog_ = nullptr;
    return E_OUTOFMEMORY;
  }
  dialog_ = made;
  OnActivate();
  Move(rect);
  return Show(SW_SHOWNORMAL);
}

HRESULT CBasePropertyPage::Deactivate() {
  if (!dialog_) return E_UNEXPECTED;
  // The frame's tab order stops at the page while it goes.
  const LONG_PTR style = ::GetWindowLongPtrW(dialog_, GWL_EXSTYLE);
  ::SetWindowLongPtrW(dialog_, GWL_EXSTYLE, style & ~LONG_PTR(WS_EX_CONTROLPARENT));
  OnDeactivate();
  HWND gone = dialog_;
  dialog_ = nullptr;
  ::SetWindowLongPtrW(gone, DWLP_USER, 0);
  ::DestroyWindow(gone);
  return S_OK;
}

SIZE CBasePropertyPage::DialogSize() const {
  SIZE size = {0, 0};
  HWND probe = ::CreateDialogParamW(ModuleHandle(), MAKEINTRESOURCEW(dialogId_), ::GetDesktopWindow(), &DialogProc, 0);
  if (!probe) return size;
  RECT r = {};
  ::GetWindowRect(probe, &r);
  size.cx = r.right - r.left;
  size.cy = r.bottom - r.top;
  ::DestroyWindow(probe);
  return size;
}

HRESULT CBasePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  wchar_t title[256] = {};
  ::LoadStringW(ModuleHandle(), UINT(titleId_), title, 256);
  const size_t bytes = (wcslen(title) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPOLESTR>(::CoTaskMemAlloc(bytes));
  if (!copy) return E_OUTOFMEMORY;
  memcpy(copy, title, bytes);
  info->cb = sizeof(PROPPAGEINFO);
  info->pszTitle = copy;
  info->size = DialogSize();
  info->pszDocString = nullptr;
  info->pszHelpFile = nullptr;
  info->dwHelpContext = 0;
  return S_OK;
}

HRESULT CBasePropertyPage::Show(UINT command) {
  if (!dialog_) return E_UNEXPECTED;
  if (command != SW_SHOW && command != SW_SHOWNORMAL && command != SW_HIDE) return E_INVALIDARG;
  ::ShowWindow(dialog_, int(command));
  ::InvalidateRect(dialog_, nullptr, TRUE);
  return S_OK;
}

HRESULT CBasePropertyPage::Move(LPCRECT rect) {
  if (!rect) return E_POINTER;
  if (!dialog_) return E_UNEXPECTED;
  ::MoveWindow(dialog_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

HRESULT CBasePropertyPage::Apply() {
  if (!objectSet_ || !site_) return E_UNEXPECTED;
  if (!dirty_) return S_OK;
  const HRESULT hr = OnApplyChanges();
  if (SUCCEEDED(hr)) dirty_ = false;
  return hr;
}

void CBasePropertyPage::SetDirty() {
  dirty_ = true;
  if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

}  // namespace bcam::dshow
