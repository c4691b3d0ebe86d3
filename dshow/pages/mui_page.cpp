/*
 * Takes a property page through its life: it obtains the camera, translates the dialog, registers
 * it for event messages and relays those to the other windows of the frame. OnConnect must succeed
 * before activation, since the page works through the camera and host references taken there.
 * These are held until the next successful connect or OnDisconnect. Input reaches derived pages
 * through SharedHandler, which calls their OnSlider and Reload.
 */
#include "pages/mui_page.h"

#include <commctrl.h>

#include "capi/open/export_frame.h"
#include "foundation/log/log.h"
#include "text/translation.h"

namespace bcam::dshow {

namespace {

// The highest message number of the application range.
constexpr UINT kLastAppMessage = 0xBFFF;

struct PostRecord {
  UINT message;
};

BOOL CALLBACK PostToChild(HWND child, LPARAM context) {
  ::PostMessageW(child, reinterpret_cast<const PostRecord*>(context)->message, 0, 0);
  return TRUE;
}

// The property frame of a page dialog: its grandparent.
HWND FrameOf(HWND dialog) {
  HWND parent = dialog ? ::GetParent(dialog) : nullptr;
  return parent ? ::GetParent(parent) : nullptr;
}

}  // namespace

CMuiPropertyPage::CMuiPropertyPage(IUnknown* outer, int dialogId, int titleId, bool notify)
    : CBasePropertyPage(outer, dialogId, titleId), notify_(notify) {}

// During destruction this reaches the class's own OnDisconnect, which does nothing more if the
// page was already disconnected, because the pointers are then null.
CMuiPropertyPage::~CMuiPropertyPage() { OnDisconnect(); }

HRESULT CMuiPropertyPage::SetPageSite(IPropertyPageSite* site) {
  const HRESULT hr = CBasePropertyPage::SetPageSite(site);
  LCID locale = 0;
  // The low 16 bits of a locale id are its language id: 0x00010407 gives 0x0407.
  if (site_ && SUCCEEDED(site_->GetLocaleID(&locale))) langId_ = LANGID(locale & 0xFFFF);
  return hr;
}

const wchar_t* CMuiPropertyPage::Tr(const wchar_t* english) const { return winshared::Translate(english, langId_); }

HRESULT CMuiPropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  const HRESULT hr = CBasePropertyPage::GetPageInfo(info);
  if (FAILED(hr) || !info->pszTitle) return hr;
  const wchar_t* title = Tr(info->pszTitle);
  const size_t bytes = (wcslen(title) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPOLESTR>(::CoTaskMemAlloc(bytes));
  // If the allocation fails, the caller still gets the untranslated title and a success code.
  if (!copy) return hr;
  memcpy(copy, title, bytes);
  ::CoTaskMemFree(info->pszTitle);
  info->pszTitle = copy;
  return hr;
}

HRESULT CMuiPropertyPage::OnConnect(IUnknown* object) {
  if (!object) return E_POINTER;
  IFilterPages* host = nullptr;
  // The filter itself also stays alive while the page holds its camera.
  object->QueryInterface(IID_IFilterPages, reinterpret_cast<void**>(&host));
  // The camera's own interface: the one the filter forwards to hosts stops
  // at the settings slots, and the pages reach past them.
  void* cam = nullptr;
  // An object without the filter's interface leaves `host` null, and the camera is then asked of
  // the object itself.
  HVaskcam handle = host ? host->CameraHandle() : nullptr;
  const HRESULT hr = handle ? CamOf(handle)->QueryInterface(reinterpret_cast<const Guid&>(IID_ICam), &cam)
                            : object->QueryInterface(reinterpret_cast<const IID&>(IID_ICam), &cam);
  if (FAILED(hr) || !cam) {
    BCAM_LOG_ERROR("OnConnect", "%s", "no camera interface");
    if (host) host->Release();
    return FAILED(hr) ? E_NOINTERFACE : E_FAIL;
  }
  // The new reference is already held at this point, so reconnecting to the same camera cannot
  // release its last reference in between.
  if (camera_) camera_->Release();
  camera_ = static_cast<ICam*>(cam);
  if (host_) host_->Release();
  host_ = host;
  active_ = false;
  return S_OK;
}

HRESULT CMuiPropertyPage::OnDisconnect() {
  if (camera_) camera_->Release();
  camera_ = nullptr;
  if (host_) host_->Release();
  host_ = nullptr;
  return S_OK;
}

HRESULT CMuiPropertyPage::OnActivate() {
  winshared::InitTranslation(langId_);
  if (winshared::TranslationActive()) ::EnumChildWindows(dialog_, winshared::TranslateChildProc, 0);
  InitPage();
  // One window is registered at a time: the first notifying page to activate takes the place and
  // relays events to the others.
  if (notify_ && RegisteredWindow() == nullptr && host_) host_->put_EventWindow(dialog_, kEventMessage);
  // Set last, so slider messages that arrive during InitPage do not reach OnSlider.
  active_ = true;
  return S_OK;
}

HWND CMuiPropertyPage::RegisteredWindow() const {
  HWND window = nullptr;
  UINT message = 0;
  if (!host_ || FAILED(host_->get_EventWindow(&window, &message))) return nullptr;
  return window;
}

HRESULT CMuiPropertyPage::OnDeactivate() {
  // Only the page that holds the registration clears it; another page going inactive leaves the
  // events running.
  if (notify_ && dialog_ && host_ && RegisteredWindow() == dialog_) host_->put_EventWindow(nullptr, 0);
  active_ = false;
  return S_OK;
}

HRESULT CMuiPropertyPage::OnApplyChanges() { return camera_ ? S_OK : E_UNEXPECTED; }

void CMuiPropertyPage::Broadcast(UINT message) const {
  HWND frame = FrameOf(dialog_);
  if (!frame) return;
  // EnumChildWindows returns after its last callback, so a local record lives long enough. It also
  // visits nested children, so this dialog and the controls inside the pages get the message too.
  PostRecord record = {message};
  ::EnumChildWindows(frame, PostToChild, reinterpret_cast<LPARAM>(&record));
}

INT_PTR CMuiPropertyPage::SharedHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // `lParam` is null when a window's own scroll bar sends the message. The position is read from
  // the slider because `wParam` carries it only for thumb movements.
  if (message == WM_HSCROLL && active_ && camera_ && lParam) {
    HWND slider = reinterpret_cast<HWND>(lParam);
    OnSlider(::GetDlgCtrlID(slider), int(::SendMessageW(slider, TBM_GETPOS, 0, 0)));
  }
  if (message == kSettingsReloaded && camera_ && dialog_) Reload();
  // Event codes past the application range (the filter's own 0x8001) are
  // not relayed: no page acts on them.
  if (message == kEventMessage && notify_ && wParam <= kLastAppMessage - kEventMessage)
    Broadcast(kEventMessage + UINT(wParam));
  return DefaultHandling(window, message, wParam, lParam);
}

INT_PTR CMuiPropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SharedHandler(window, message, wParam, lParam);
}

}  // namespace bcam::dshow
