/*
 * Runs the pages for three image corrections (FFC, DFC and FPNC) with one class, driven by a table
 * that supplies each kind's dialog, camera calls, file filter and setting name. Button clicks
 * start a capture, switch the correction on or off, or import and export its data. The page does
 * not track progress itself: a refresh makes ShowStatus read the camera's status word and set the
 * controls and progress text from it.
 */
#include "pages/correction/correction_page.h"

#include <commdlg.h>
#include <commctrl.h>

#include <cwchar>

#include "pages/common_refresh.h"
#include "pages/correction/correction_steps.h"
#include "settings/user_settings.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

constexpr DWORD kDefaultCaptureFrames = 5;
constexpr DWORD kFileNameChars = 260;

// The page constructors below pick entries by index, so the order matters. Each filter is a list
// of name and pattern pairs; its written final null and the literal's own terminator form the
// double null that ends the list.
const CorrectionKind kCorrectionKinds[] = {
    {1565, BRISOMATCAM_OPTION_FFC, &Brisomatcam_FfcOnce, &Brisomatcam_FfcImport, &Brisomatcam_FfcExport,
     L"FFC Files (*.ffc)\0*.ffc\0All Files (*.*)\0*.*\0", L"ffc", L"FfcNum", kFlatFieldDone, false},
    {1348, BRISOMATCAM_OPTION_DFC, &Brisomatcam_DfcOnce, &Brisomatcam_DfcImport, &Brisomatcam_DfcExport,
     L"DFC Files (*.dfc)\0*.dfc\0All Files (*.*)\0*.*\0", L"dfc", L"DfcNum", kDarkFieldDone, true},
    {146, BRISOMATCAM_OPTION_FPNC, &Brisomatcam_FpncOnce, &Brisomatcam_FpncImport, &Brisomatcam_FpncExport,
     L"FPNC Files (*.fpnc)\0*.fpnc\0All Files (*.*)\0*.*\0", L"fpnc", L"FpncNum", kFixedPatternDone, false},
};

constexpr CorrectionCalls kCameraCorrectionCalls = {&Brisomatcam_put_Option, &Brisomatcam_get_Option, nullptr};

// Fills the null once entry in a copy, so the shared constant serves all three kinds.
CorrectionCalls CallsStarting(HRESULT (*once)(HVaskcam)) {
  CorrectionCalls calls = kCameraCorrectionCalls;
  calls.once = once;
  return calls;
}

// The open or save dialog of the platform with the kind's filter; false
// when the user cancels.
bool ChooseCorrectionFile(HWND owner, const CorrectionKind& kind, bool save, wchar_t (&path)[kFileNameChars]) {
  // The dialog also reads this buffer as the initial file name, and the callers pass it
  // uninitialised, so it must be emptied first.
  path[0] = 0;
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kind.filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = kFileNameChars;
  // Added by the dialog when the user types a name without an extension.
  ofn.lpstrDefExt = kind.extension;
  ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
  if (save) {
    ofn.Flags |= OFN_OVERWRITEPROMPT;
    return ::GetSaveFileNameW(&ofn) != FALSE;
  }
  ofn.Flags |= OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOVALIDATE;
  return ::GetOpenFileNameW(&ofn) != FALSE;
}

}  // namespace

const int CCorrectionPage::kControls[] = {kCorrectionCapture,
                                          kCorrectionImport,
                                          kCorrectionExport,
                                          kCorrectionEnable,
                                          kCorrectionQuantity,
                                          kCorrectionSpin,
                                          0};

CCorrectionPage::CCorrectionPage(const CorrectionKind& kind, CDevice* device)
    : CBasePage(kind.dialog, kControls, device), kind_(kind) {}

CFfcPage::CFfcPage(CDevice* device) : CCorrectionPage(kCorrectionKinds[0], device) {}
CDfcPage::CDfcPage(CDevice* device) : CCorrectionPage(kCorrectionKinds[1], device) {}
CFpncPage::CFpncPage(CDevice* device) : CCorrectionPage(kCorrectionKinds[2], device) {}

std::span<const winshared::MessageEntry<CCorrectionPage>> CCorrectionPage::Messages() {
  static const winshared::MessageEntry<CCorrectionPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CCorrectionPage::OnInit},
      {WM_COMMAND, WM_COMMAND, &CCorrectionPage::OnCommand},
      {kPageMessage, kPageMessage, &CCorrectionPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CCorrectionPage::OnRefresh},
  };
  return kMap;
}

HVaskcam CCorrectionPage::camera() const { return device_ ? device_->camera() : nullptr; }

LRESULT CCorrectionPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  OnInitBase(message, wParam, lParam, handled);
  ::SendDlgItemMessageW(hwnd_, kCorrectionQuantity, EM_LIMITTEXT, 2, 0);
  ::SendDlgItemMessageW(hwnd_, kCorrectionSpin, UDM_SETRANGE32, kMinCaptureFrames, kMaxCaptureFrames);
  // Capture stores its quantity under the same setting name, so the page opens with the number
  // last used.
  const DWORD frames =
      winshared::RegReadDword(kind_.setting, kDefaultCaptureFrames, kMinCaptureFrames, kMaxCaptureFrames);
  ::SetDlgItemInt(hwnd_, kCorrectionQuantity, frames, FALSE);
  ::SetDlgItemTextW(hwnd_, kCorrectionProgress, L"");
  return TRUE;
}

void CCorrectionPage::RefreshPage(WPARAM reason) {
  HVaskcam cam = camera();
  // Besides the common reasons, the status is read again when the format changes and when this
  // kind's own done reason arrives. Each path here requires an open camera, which ShowStatus
  // relies on.
  if (CommonRefresh(hwnd_, controls_, cam, reason) || (cam && (reason == kFormatChanged || reason == kind_.done)))
    ShowStatus();
}

void CCorrectionPage::ShowStatus() {
  HVaskcam cam = camera();
  int status = 0;
  // An unreadable option is treated like a status word of 0.
  if (Brisomatcam_get_Option(cam, kind_.option, &status) < 0) status = 0;
  const CorrectionView view = ViewOfCorrectionStatus(static_cast<uint32_t>(status));
  // With kLeave, the check box and the export button keep their present state; kNone clears the
  // box and disables both. Import and capture are not affected either way.
  if (view.enable != CorrectionView::Enable::kLeave) {
    const bool available = view.enable != CorrectionView::Enable::kNone;
    ::CheckDlgButton(hwnd_, kCorrectionEnable,
                     view.enable == CorrectionView::Enable::kOn ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(hwnd_, kCorrectionEnable), available);
    ::EnableWindow(::GetDlgItem(hwnd_, kCorrectionExport), available);
  }
  wchar_t text[32] = {};
  // During a capture with 3 of 5 frames taken this shows "3 / 5"; otherwise the empty text clears
  // an earlier count.
  if (view.capturing) swprintf(text, 32, L"%u / %u", view.taken, view.asked);
  ::SetDlgItemTextW(hwnd_, kCorrectionProgress, text);
  // Called on every status read, whether or not a capture is running; the helper is given the view
  // to judge by.
  ReopenShutterAfterCapture(CallsStarting(kind_.once), cam, view, kind_.shutter);
}

LRESULT CCorrectionPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  // Without a camera clicks are left unhandled, so the functions called below can count on one
  // being open at this point.
  if (HIWORD(wParam) != BN_CLICKED || !camera()) {
    handled = false;
    return 0;
  }
  switch (LOWORD(wParam)) {
    case kCorrectionCapture:
      Capture();
      break;
    case kCorrectionEnable:
      // 1 switches the correction on, 0 off.
      Brisomatcam_put_Option(camera(), kind_.option, ::IsDlgButtonChecked(hwnd_, kCorrectionEnable) == BST_CHECKED);
      break;
    case kCorrectionImport:
      Import();
      break;
    case kCorrectionExport:
      Export();
      break;
    default:
      handled = false;
      break;
  }
  return 0;
}

void CCorrectionPage::Capture() {
  wchar_t text[64] = {};
  ::GetDlgItemTextW(hwnd_, kCorrectionQuantity, text, 64);
  // The number that CaptureQuantity makes of the text is both stored and used for the capture; the
  // field itself is not rewritten.
  const unsigned frames = CaptureQuantity(text);
  winshared::WriteSettingDword(kind_.setting, frames);
  StartCorrectionCapture(CallsStarting(kind_.once), camera(), kind_.option, frames, kind_.shutter);
}

void CCorrectionPage::Import() {
  wchar_t path[kFileNameChars];
  // Cancelling the dialog ends the import without a message.
  if (!ChooseCorrectionFile(hwnd_, kind_, false, path)) return;
  const HRESULT hr = kind_.importFile(camera(), path);
  // Success shows nothing. Only a failure brings a message, and an invalid-argument result gets
  // its own text about a mismatch.
  if (hr >= 0) return;
  winshared::MuiMessageBox(winshared::UiLanguageId(), hwnd_,
                           hr == BRISOMATCAM_E_INVALIDARG ? L"Failed to import, mismatch." : L"Failed to import.",
                           L"Error", MB_OK | MB_ICONWARNING);
}

void CCorrectionPage::Export() {
  wchar_t path[kFileNameChars];
  if (!ChooseCorrectionFile(hwnd_, kind_, true, path)) return;
  // As with the import, only a failure is reported, here with one text for every error code.
  if (kind_.exportFile(camera(), path) >= 0) return;
  winshared::MuiMessageBox(winshared::UiLanguageId(), hwnd_, L"Failed to export.", L"Error", MB_OK | MB_ICONERROR);
}

}  // namespace bcam::twain
