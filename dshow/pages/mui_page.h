// CMuiPropertyPage: what every page of the filter shares over the base page:
// the page's language (CMuiLangID, from the site's locale), translated title
// and controls, the camera interfaces of the connected filter, the active
// flag that keeps set-up writes from reaching the camera, the filter's event
// window (taken by the first page to activate) with the relay of camera
// events to every window of the property frame, and the page-to-page notices.
//
// All of it runs on the thread that owns the property frame; camera threads
// only post messages to the registered window.
#pragma once

#include "camera/object/icam.h"
#include "filter/page_hooks.h"
#include "pages/base_property_page.h"
#include "pages/page_host.h"

namespace bcam::dshow {

class CMuiLangID {
 public:
  LANGID LangId() const { return langId_; }

 protected:
  LANGID langId_ = 0;
};

class CMuiPropertyPage : public CBasePropertyPage, public CMuiLangID {
 public:
  CMuiPropertyPage(IUnknown* outer, int dialogId, int titleId, bool notify);
  ~CMuiPropertyPage() override;

  HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override;
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnDeactivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Posts `message` (wParam 0, lParam 0) to every window of the frame.
  void Broadcast(UINT message) const;
  // The translated text of `english` in the page's language.
  const wchar_t* Tr(const wchar_t* english) const;

 protected:
  // The page's own initialisation, after its controls are translated.
  virtual void InitPage() {}
  // A slider the user moved, while the page is active with a camera.
  virtual void OnSlider(int id, int position) {}
  // The page's controls read again after the camera's settings were loaded
  // (a preset, the factory settings), while the page has a camera and a
  // dialog.
  virtual void Reload() {}
  // The slider moves, the relay and the default handling, after a page's
  // own handlers.
  INT_PTR SharedHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HVaskcam CameraHandle() const { return host_ ? host_->CameraHandle() : nullptr; }

  bool notify_;
  bool active_ = false;
  ICam* camera_ = nullptr;

 private:
  // The window the filter posts its events to (null: none or no filter).
  HWND RegisteredWindow() const;

  IFilterPages* host_ = nullptr;
};

}  // namespace bcam::dshow
