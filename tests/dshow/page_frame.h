// A property frame of the tests: a hidden top-level window whose child
// "sheets" each hold one page, a page site that answers a chosen locale (or
// fails), and the pages created by class id, bound to a filter and
// activated as a frame would do it. A recorder window in the frame keeps the
// messages the pages post to every window of the frame.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "graph_host.h"

namespace bcam::test {

class TestSite : public IPropertyPageSite {
 public:
  // `locale` 0: GetLocaleID fails.
  explicit TestSite(LCID locale) : locale_(locale) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == ::IID_IUnknown || iid == ::IID_IPropertyPageSite) {
      *out = static_cast<IPropertyPageSite*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override { return ULONG(--refs_); }
  HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override {
    statusChanges.push_back(flags);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) override {
    if (!locale_) return E_FAIL;
    *locale = locale_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** out) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

  std::vector<DWORD> statusChanges;

 private:
  LCID locale_;
  long refs_ = 1;  // lives on the test's stack
};

// Runs the thread's messages for `ms`.
inline void Pump(DWORD ms = 60) {
  const DWORD end = ::GetTickCount() + ms;
  do {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    ::Sleep(5);
  } while (static_cast<int32_t>(end - ::GetTickCount()) > 0);
}

inline std::vector<UINT>& RecordedMessages() {
  static std::vector<UINT> seen;
  return seen;
}

inline LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_APP) RecordedMessages().push_back(message);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

class TestFrame {
 public:
  TestFrame() {
    WNDCLASSW c = {};
    c.lpfnWndProc = &RecorderProc;
    c.hInstance = ::GetModuleHandleW(nullptr);
    c.lpszClassName = L"PageRelayRecorder";
    ::RegisterClassW(&c);
    frame_ = ::CreateWindowExW(0, L"Static", L"frame", WS_POPUP, 0, 0, 640, 600, nullptr, nullptr, nullptr, nullptr);
    recorder_ =
        ::CreateWindowExW(0, L"PageRelayRecorder", L"", WS_CHILD, 0, 0, 1, 1, frame_, nullptr, nullptr, nullptr);
  }
  ~TestFrame() { ::DestroyWindow(frame_); }
  HWND frame() const { return frame_; }
  // A new sheet for one page.
  HWND Sheet() {
    return ::CreateWindowExW(WS_EX_CONTROLPARENT, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, 620, 580, frame_,
                             nullptr, nullptr, nullptr);
  }

 private:
  HWND frame_ = nullptr;
  HWND recorder_ = nullptr;
};

// One page as a frame holds it.
struct OpenPage {
  Com<IPropertyPage> page;
  HWND sheet = nullptr;
  HWND dialog = nullptr;

  HRESULT Create(REFCLSID id) {
    return ::CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page.Void());
  }
  // Created, sited, bound to `object` and activated in a sheet of `frame`;
  // the first failure.
  HRESULT Open(REFCLSID id, TestSite* site, IUnknown* object, TestFrame& frame) {
    HRESULT hr = Create(id);
    if (FAILED(hr)) return hr;
    if (site && FAILED(hr = page->SetPageSite(site))) return hr;
    if (object && FAILED(hr = page->SetObjects(1, &object))) return hr;
    sheet = frame.Sheet();
    return Activate();
  }
  HRESULT Activate() {
    RECT r = {0, 0, 600, 560};
    const HRESULT hr = page->Activate(sheet, &r, FALSE);
    dialog = ::GetWindow(sheet, GW_CHILD);
    return hr;
  }
  HRESULT Deactivate() {
    dialog = nullptr;
    return page->Deactivate();
  }
  HWND Item(int id) const { return ::GetDlgItem(dialog, id); }
  std::wstring Text(int id) const {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, id, text, 512);
    return text;
  }
  bool Checked(int id) const { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
  void Click(int id) const { ::SendMessageW(Item(id), BM_CLICK, 0, 0); }
  int SliderPos(int id) const { return int(::SendMessageW(Item(id), TBM_GETPOS, 0, 0)); }
  // The slider moved by the user to `value`.
  void Slide(int id, int value) const {
    ::SendMessageW(Item(id), TBM_SETPOS, TRUE, value);
    ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, value), reinterpret_cast<LPARAM>(Item(id)));
  }
  std::wstring Title() const {
    PROPPAGEINFO info = {};
    if (FAILED(page->GetPageInfo(&info))) return L"<failed>";
    std::wstring title = info.pszTitle ? info.pszTitle : L"";
    ::CoTaskMemFree(info.pszTitle);
    return title;
  }
  void Close() {
    if (!page) return;
    if (dialog) Deactivate();
    page->SetObjects(0, nullptr);
    page->SetPageSite(nullptr);
    page.Reset();
  }
  ~OpenPage() { Close(); }
};

}  // namespace bcam::test
