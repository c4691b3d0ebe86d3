#include "pages/preset/preset_page.h"

#include <commctrl.h>

#include <utility>

#include "camera/object/interface_ids.h"
#include "foundation/log/log.h"
#include "pages/base_property_page.h"
#include "pages/page_table.h"
#include "presets/pgt_file.h"
#include "presets/preset_errors.h"
#include "presets/preset_list.h"
#include "presets/preset_list_view.h"

namespace bcam::dshow {

CPresetPropertyPage::CPresetPropertyPage(IUnknown* outer)
    : CMuiPropertyPage(outer, PageRowOf(PageId::Preset).dialog, PageRowOf(PageId::Preset).title, true) {}

CPresetPropertyPage::~CPresetPropertyPage() { OnDisconnect(); }

HRESULT CPresetPropertyPage::OnConnect(IUnknown* object) {
  const HRESULT hr = CMuiPropertyPage::OnConnect(object);
  if (FAILED(hr)) return hr;
  void* presets = nullptr;
  const HRESULT asked = object->QueryInterface(reinterpret_cast<const IID&>(IID_IPreset), &presets);
  if (FAILED(asked) || !presets) {
    BCAM_LOG_ERROR("OnConnect", "%s", "no preset interface");
    CMuiPropertyPage::OnDisconnect();
    return FAILED(asked) ? E_NOINTERFACE : E_FAIL;
  }
  if (presets_) presets_->Release();
  presets_ = static_cast<IPreset*>(presets);
  header_ = winshared::PresetHeaderName(presets_);
  records_ = winshared::ReadPresetList(presets_);
  active_ = false;
  return S_OK;
}

HRESULT CPresetPropertyPage::OnDisconnect() {
  if (presets_) presets_->Release();
  presets_ = nullptr;
  return CMuiPropertyPage::OnDisconnect();
}

void CPresetPropertyPage::InitPage() {
  winshared::SetUpPresetColumns(Rows(), langId_);
  Refresh(-1);
}

void CPresetPropertyPage::Refresh(int row) {
  records_ = winshared::ReadPresetList(presets_);
  HWND rows = Rows();
  ::SendMessageW(rows, LVM_DELETEALLITEMS, 0, 0);
  winshared::AddPresetRow(rows, 0, Tr(L"Factory Settings"));
  for (size_t i = 0; i < records_.size(); ++i)
    winshared::AddPresetRow(rows, int(i + 1), winshared::PresetRecordName(records_[i]).c_str());
  winshared::SelectPresetRow(rows, row);
  SetButtons();
}

void CPresetPropertyPage::SetButtons() {
  const int row = winshared::SinglePresetRow(Rows());
  const bool moves = row >= 1 && records_.size() >= 2;
  const struct {
    int id;
    bool on;
  } kRules[] = {
      {kPresetLoad, row >= 0},   {kPresetOverwrite, row >= 1}, {kPresetRename, row >= 1},
      {kPresetRemove, row >= 1}, {kPresetUp, moves},           {kPresetDown, moves},
      {kPresetSave, true},       {kPresetImport, true},        {kPresetExport, !records_.empty()},
  };
  for (const auto& rule : kRules) ::EnableWindow(::GetDlgItem(dialog_, rule.id), rule.on ? TRUE : FALSE);
}

void CPresetPropertyPage::Report(int code) const { winshared::PresetErrorBox(langId_, dialog_, code); }

bool CPresetPropertyPage::Store() {
  const HRESULT r = presets_->put_Presets(records_.empty() ? nullptr : records_.data(), unsigned(records_.size()));
  if (r >= 0) return true;
  Report(int(r));
  return false;
}

bool CPresetPropertyPage::AskName(wchar_t* name) {
  winshared::PresetNameDialog dialog(kFilterNameForm, langId_, name, winshared::kPresetNameMost + 1);
  return dialog.DoModal(ModuleHandle(), kPresetNameDialog, dialog_) == IDOK;
}

INT_PTR CPresetPropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && active_ && presets_ && HIWORD(wParam) == 0) {
    Command(LOWORD(wParam));
    return TRUE;
  }
  if (message == WM_NOTIFY && active_ && lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kPresetRows) && header->code == LVN_ITEMCHANGED) SetButtons();
  }
  return SharedHandler(window, message, wParam, lParam);
}

void CPresetPropertyPage::Command(int id) {
  const int row = winshared::SinglePresetRow(Rows());
  const int count = int(records_.size());
  switch (id) {
    case kPresetSave: {
      wchar_t name[winshared::kPresetNameMost + 1] = {};
      if (!AskName(name)) return;
      const HRESULT r = presets_->add_Preset(name);
      if (r < 0)
        Report(int(r));
      else
        Refresh(row);
      return;
    }
    case kPresetLoad: {
      if (row < 0) return;
      const HRESULT r = presets_->apply_Preset(row - 1);
      if (r < 0)
        Report(int(r));
      else
        Broadcast(kSettingsReloaded);
      return;
    }
    case kPresetOverwrite: {
      if (row < 1) return;
      const HRESULT r = presets_->update_Preset(unsigned(row - 1));
      if (r < 0)
        Report(int(r));
      else
        records_ = winshared::ReadPresetList(presets_);
      return;
    }
    case kPresetRename:
      if (row >= 1) Rename(row);
      return;
    case kPresetRemove:
      if (row < 1) return;
      records_.erase(records_.begin() + (row - 1));
      if (Store())
        Refresh(-1);
      else
        records_ = winshared::ReadPresetList(presets_);
      return;
    case kPresetUp:
      if (row >= 2 && row <= count) Exchange(row, row - 1);
      return;
    case kPresetDown:
      if (row >= 1 && row < count) Exchange(row, row + 1);
      return;
    case kPresetImport:
      Import();
      return;
    case kPresetExport:
      Export();
      return;
    default:
      return;
  }
}

void CPresetPropertyPage::Rename(int row) {
  PresetRecord& record = records_[size_t(row - 1)];
  wchar_t name[winshared::kPresetNameMost + 1] = {};
  winshared::PresetRecordName(record).copy(name, winshared::kPresetNameMost);
  if (!AskName(name)) return;
  winshared::SetPresetRecordName(record, name);
  if (!Store()) return;
  const std::wstring stored = winshared::PresetRecordName(record);
  LVITEMW item = {};
  item.iSubItem = 1;
  item.pszText = const_cast<wchar_t*>(stored.c_str());
  ::SendMessageW(Rows(), LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

void CPresetPropertyPage::Exchange(int row, int other) {
  std::swap(records_[size_t(row - 1)], records_[size_t(other - 1)]);
  if (Store())
    Refresh(other);
  else
    records_ = winshared::ReadPresetList(presets_);
}

void CPresetPropertyPage::Import() {
  wchar_t path[MAX_PATH];
  if (!winshared::AskPresetFile(dialog_, langId_, false, path)) return;
  const int r = winshared::LoadPgtFile(path, header_.c_str(), records_);
  if (r < 0) {
    Report(r);
    return;
  }
  if (Store())
    Refresh(-1);
  else
    records_ = winshared::ReadPresetList(presets_);
}

void CPresetPropertyPage::Export() {
  wchar_t path[MAX_PATH];
  if (!winshared::AskPresetFile(dialog_, langId_, true, path)) return;
  const int r = winshared::SavePgtFile(path, header_.c_str(), records_);
  if (r < 0) {
    Report(r);
    return;
  }
  if (Store()) Refresh(-1);
}

}  // namespace bcam::dshow
