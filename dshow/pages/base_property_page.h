// CBasePropertyPage: a property page of the filter's base-class subset. The
// page site and objects, its dialog (made from the module's resources at
// Activate, destroyed at Deactivate), the page info, and Apply through
// OnApplyChanges while the page is dirty. Derived pages override the On...
// steps; the dialog's messages go to OnReceiveMessage.
#pragma once

#include <ocidl.h>

#include "base/unknown.h"

namespace bcam::dshow {

HMODULE& ModuleHandle();

class CBasePropertyPage : public CUnknown, public IPropertyPage {
 public:
  CBasePropertyPage(IUnknown* outer, int dialogId, int titleId);
  ~CBasePropertyPage() override;
  BCAM_DSHOW_UNKNOWN

  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** out) override;

  // IPropertyPage
  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override;
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) override;
  HRESULT STDMETHODCALLTYPE Deactivate() override;
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT STDMETHODCALLTYPE Show(UINT command) override;
  HRESULT STDMETHODCALLTYPE Move(LPCRECT rect) override;
  HRESULT STDMETHODCALLTYPE IsPageDirty() override { return dirty_ ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE Apply() override;
  HRESULT STDMETHODCALLTYPE Help(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

  virtual HRESULT OnConnect(IUnknown* object) { return S_OK; }
  virtual HRESULT OnDisconnect() { return S_OK; }
  virtual HRESULT OnActivate() { return S_OK; }
  virtual HRESULT OnDeactivate() { return S_OK; }
  virtual HRESULT OnApplyChanges() { return S_OK; }
  virtual INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND Dialog() const { return dialog_; }
  int DialogId() const { return dialogId_; }

 protected:
  // Marks the page changed and tells the site.
  void SetDirty();
  // The default handling of a page dialog's message (keeps the dialog a
  // control parent, so tabbing reaches its controls).
  static INT_PTR DefaultHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  IPropertyPageSite* site_ = nullptr;
  HWND dialog_ = nullptr;
  bool dirty_ = false;
  bool objectSet_ = false;
  int dialogId_;
  int titleId_;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  SIZE DialogSize() const;
};

}  // namespace bcam::dshow
