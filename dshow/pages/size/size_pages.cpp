#include "pages/size/size_pages.h"

#include <cwchar>

#include "pages/page_table.h"

namespace bcam::dshow {

namespace {

constexpr SizeLayout kSizeLayouts[] = {
    {1088, 1, {1034}, 0, {}},
    {1089, 2, {1034, 1035}, 0, {}},
    {1103, 3, {1034, 1035, 1036}, 0, {}},
    {1105, 4, {1034, 1035, 1036, 1038}, 0, {}},
    {1129, 5, {1034, 1035, 1036, 1038, 1039}, 0, {}},
    {1128, 6, {1034, 1035, 1036, 1038, 1039, 1042}, 0, {}},
    {1130, 7, {1034, 1035, 1036, 1038, 1039, 1042, 1043}, 0, {}},
    {1087, 2, {1034, 1035}, 2, {1038, 1039}},
    {123, 3, {1034, 1035, 1036}, 3, {1038, 1039, 1042}},
    {1092, 8, {1451, 1452, 1453, 1454, 1455, 1456, 1457, 1458}, 8, {1461, 1462, 1463, 1464, 1465, 1466, 1467, 1468}},
};

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

const SizeLayout& SizeLayoutOf(int previewCount, int stillCount) {
  for (const SizeLayout& l : kSizeLayouts) {
    if (l.previewCount == previewCount && l.stillCount == stillCount) return l;
  }
  return kSizeLayouts[0];
}

CSizePropertyPage::CSizePropertyPage(IUnknown* outer, const SizeLayout& layout)
    : CMuiPropertyPage(outer, layout.dialog, kSizeTitle, false), layout_(layout) {}

CSizePropertyPage::~CSizePropertyPage() { CSizePropertyPage::OnDisconnect(); }

HRESULT CSizePropertyPage::OnConnect(IUnknown* object) {
  const HRESULT hr = CMuiPropertyPage::OnConnect(object);
  if (FAILED(hr)) return hr;
  if (layout_.stillCount) {
    void* still = nullptr;
    if (FAILED(object->QueryInterface(reinterpret_cast<const IID&>(IID_IStillImage), &still))) return E_NOINTERFACE;
    if (!still) return E_FAIL;
    if (still_) still_->Release();
    still_ = static_cast<IStillImage*>(still);
    camera_->get_eSize(&previewIndex_);
    still_->get_eStillSize(&stillIndex_);
    return S_OK;
  }
  camera_->get_eSize(&previewIndex_);
  return S_OK;
}

HRESULT CSizePropertyPage::OnDisconnect() {
  if (still_) still_->Release();
  still_ = nullptr;
  return CMuiPropertyPage::OnDisconnect();
}

bool CSizePropertyPage::SingleStillRule() const {
  return &layout_ == &kSizeLayouts[7] && still_ && still_->get_StillResolutionNumber() == 1;
}

void CSizePropertyPage::Label(int id, unsigned index) {
  int w = 0, h = 0;
  if (FAILED(camera_->get_Resolution(index, &w, &h))) w = h = 0;
  wchar_t text[64];
  swprintf(text, 64, L"%d * %d", w, h);
  ::SetDlgItemTextW(dialog_, id, text);
}

void CSizePropertyPage::InitPage() {
  if (SingleStillRule()) {
    if (previewIndex_ == 1)
      stillIndex_ = 0;
    else
      ::EnableWindow(::GetDlgItem(dialog_, layout_.still[1]), FALSE);
  }
  for (int i = 0; i < layout_.previewCount; ++i) {
    ::CheckDlgButton(dialog_, layout_.preview[i], unsigned(i) == previewIndex_ ? BST_CHECKED : BST_UNCHECKED);
    if (camera_) Label(layout_.preview[i], unsigned(i));
  }
  for (int i = 0; i < layout_.stillCount; ++i) {
    ::CheckDlgButton(dialog_, layout_.still[i], unsigned(i) == stillIndex_ ? BST_CHECKED : BST_UNCHECKED);
    if (camera_) Label(layout_.still[i], unsigned(i));
  }
}

void CSizePropertyPage::ReadSelection() {
  if (layout_.previewCount == 1 && !layout_.stillCount) {
    previewIndex_ = 0;
    return;
  }
  for (int i = 0; i < layout_.previewCount; ++i) {
    if (!Checked(dialog_, layout_.preview[i])) continue;
    previewIndex_ = unsigned(i);
    break;
  }
  for (int i = 0; i < layout_.stillCount; ++i) {
    if (!Checked(dialog_, layout_.still[i])) continue;
    stillIndex_ = unsigned(i);
    break;
  }
}

HRESULT CSizePropertyPage::OnApplyChanges() {
  if (dialog_) ReadSelection();
  if (!camera_ || (layout_.stillCount && !still_)) return E_POINTER;
  // The first failure is the result: the user's choice did not take.
  HRESULT hr = camera_->put_eSize(previewIndex_);
  if (still_) {
    const HRESULT stillHr = still_->put_eStillSize(stillIndex_);
    if (SUCCEEDED(hr)) hr = stillHr;
  }
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CSizePropertyPage::Apply() { return site_ ? OnApplyChanges() : E_UNEXPECTED; }

INT_PTR CSizePropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (&layout_ != &kSizeLayouts[7] || message != WM_COMMAND) return SharedHandler(window, message, wParam, lParam);
  if (active_ && HIWORD(wParam) == 0 && SingleStillRule()) {
    HWND second = ::GetDlgItem(dialog_, layout_.still[1]);
    if (LOWORD(wParam) == layout_.preview[0]) {
      if (Checked(dialog_, layout_.still[1])) {
        ::CheckDlgButton(dialog_, layout_.still[1], BST_UNCHECKED);
        ::CheckDlgButton(dialog_, layout_.still[0], BST_CHECKED);
      }
      ::EnableWindow(second, FALSE);
    } else if (LOWORD(wParam) == layout_.preview[1]) {
      ::EnableWindow(second, TRUE);
    }
  }
  return 1;
}

}  // namespace bcam::dshow
