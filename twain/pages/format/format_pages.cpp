/*
 * Drives the three alternative sample-depth pages against the open camera. The shared RefreshPage
 * turns a reason into SetUp, ReadFormat or ResolutionChanged of the concrete page, and Command
 * goes the other way, from a control to a camera option. A write leaves the page's own controls
 * alone and ends in Broadcast(kFormatChanged), after which ReadFormat shows what the camera holds.
 * Acts() guards both directions, so the steps behind it use camera() without testing it again.
 */
#include "pages/format/format_pages.h"

#include <vector>

#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "settings/control_helpers.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

// The formats the device lists itself, in its order (none when it lists
// none).
std::vector<unsigned> ListedDeviceFormats(HVaskcam camera) {
  // Index -1 asks for the count instead of a format. The index travels as a signed char, so the
  // loop stops at 128: 127 is the last usable index, and 128 would turn into -128.
  ICam* cam = CamOf(camera);
  unsigned n = 0;
  if (cam->get_DevicePixelFormat(-1, &n) < 0) return {};
  std::vector<unsigned> formats;
  for (unsigned i = 0; i < n && i < 128; ++i) {
    unsigned f = 0;
    // An entry that cannot be read is dropped, so positions in the result need not match the
    // device's indexes.
    if (cam->get_DevicePixelFormat(static_cast<signed char>(i), &f) >= 0) formats.push_back(f);
  }
  return formats;
}

int OptionOrZero(HVaskcam camera, unsigned option) {
  int v = 0;
  if (Brisomatcam_get_Option(camera, option, &v) < 0) v = 0;
  return v;
}

}  // namespace

const int CBitdepthPage::kControls[] = {kFormat8Bits, kFormatDeep, 0};
const int CFormat3Page::kControls[] = {kFormat8Bits, kFormatDeep, kFormatHdr, 0};
const int CFormatPage::kControls[] = {kFormatList, 0};

bool CFormatChoicePage::Acts() const {
  HVaskcam cam = camera();
  return cam && device_->formatPageKind() == kind_ && Brisomatcam_get_MaxBitDepth(cam) > 8;
}

// Without a model the flags are 0, which the rules answer with a plain 16-bit label and the RAW16
// format.
uint64_t CFormatChoicePage::ModelFlags() const {
  const VaskcamModelV2* model = Brisomatcam_query_Model(camera());
  return model ? model->flag : 0;
}

FormatTexts CFormatChoicePage::Texts() {
  const LANGID lang = winshared::UiLanguageId();
  return {winshared::Translate(L"%u Bits", lang), winshared::Translate(L"Packed", lang)};
}

void CFormatChoicePage::Labels() {
  const FormatTexts t = Texts();
  ::SetDlgItemTextW(hwnd_, kFormat8Bits, BitsText(t, 8).c_str());
  ::SetDlgItemTextW(hwnd_, kFormatDeep, BitsText(t, 16).c_str());
}

void CFormatChoicePage::RefreshPage(WPARAM reason) {
  // Tested before the camera, because the controls must be disabled even when none is open.
  if (reason == kPageReset) return winshared::EnablePageControls(hwnd_, controls_, false);
  if (!camera()) return;
  switch (reason) {
    case kCameraOpened:
      // SetUp comes first because it makes the captions or rows among which the nested kReadAll
      // then marks the camera's format.
      if (Acts()) SetUp();
      winshared::EnablePageControls(hwnd_, controls_, true);
      RefreshPage(kReadAll);
      break;
    case kReadAll:
    case kFormatChanged:
      if (Acts()) ReadFormat();
      break;
    case kResolutionChanged:
      if (Acts()) ResolutionChanged();
      break;
    default:
      break;
  }
}

void CBitdepthPage::SetUp() {
  ::SetDlgItemTextW(hwnd_, kFormatDeep, DeepButtonText(Texts(), BitDepthPageLabel(ModelFlags())).c_str());
}

void CBitdepthPage::ReadFormat() {
  CheckOnly(OptionOrZero(camera(), kOptionBitDepth) == 0 ? kFormat8Bits : kFormatDeep);
}

bool CBitdepthPage::Command(int id, int code) {
  // False passes on what is not this page's click. Its own clicks are answered true even when the
  // page does not act and nothing is written.
  if (code != BN_CLICKED || (id != kFormat8Bits && id != kFormatDeep)) return false;
  if (!Acts()) return true;
  Brisomatcam_put_Option(camera(), kOptionBitDepth, id == kFormatDeep ? 1 : 0);
  Broadcast(kFormatChanged);
  return true;
}

void CFormat3Page::SetUp() {
  const FormatTexts t = Texts();
  ::SetDlgItemTextW(hwnd_, kFormatDeep, DeepButtonText(t, ThreeWayPageLabel(ModelFlags())).c_str());
  unsigned first = 0;
  // A failed read or a code without a name falls back to format 0. An unnamed code would otherwise
  // give the caption empty brackets, "16 Bits ()".
  if (CamOf(camera())->get_DevicePixelFormat(0, &first) < 0 || !FormatName(first)) first = 0;
  ::SetDlgItemTextW(hwnd_, kFormatHdr, HdrText(t, FormatName(first)).c_str());
}

void CFormat3Page::ReadFormat() {
  // The order must match the 0, 1 and 2 that ThreeWayChoice returns, as its result is the index
  // here.
  static constexpr int kButtons[] = {kFormat8Bits, kFormatDeep, kFormatHdr};
  CheckOnly(kButtons[ThreeWayChoice(static_cast<unsigned>(OptionOrZero(camera(), kOptionPixelFormat)))]);
}

void CFormat3Page::SelectDeepRawFormat() {
  Brisomatcam_put_Option(camera(), kOptionPixelFormat, static_cast<int>(DeepRawFormat(ModelFlags())));
}

bool CFormat3Page::Command(int id, int code) {
  if (code != BN_CLICKED || (id != kFormat8Bits && id != kFormatDeep && id != kFormatHdr)) return false;
  if (!Acts()) return true;
  if (id == kFormat8Bits) {
    Brisomatcam_put_Option(camera(), kOptionPixelFormat, 0);
  } else if (id == kFormatDeep) {
    SelectDeepRawFormat();
  } else {
    unsigned f = 0;
    if (CamOf(camera())->get_DevicePixelFormat(0, &f) < 0) f = 0;
    Brisomatcam_put_Option(camera(), kOptionPixelFormat, static_cast<int>(f));
  }
  Broadcast(kFormatChanged);
  return true;
}

// Rebuilds the list from nothing. Emptying it also drops the selection, so the rebuild ends by
// reading the format again.
void CFormatPage::FillFormatList() {
  HWND list = ::GetDlgItem(hwnd_, kFormatList);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  ICam* cam = CamOf(camera());
  const std::vector<unsigned> device = ListedDeviceFormats(camera());
  // "checkepf" answers 0 for a format the camera excludes at its resolution.
  auto allowed = [cam](unsigned code) { return cam->ReadPtr("checkepf", nullptr, static_cast<int>(code)) != 0; };
  for (const FormatItem& item : FormatListItems(ModelFlags(), device, Texts(), allowed)) {
    const LRESULT at = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
    // The code is stored at the row the list box reports, so reading and choosing work by code and
    // not by position. A negative answer means that no row was added.
    if (at >= 0) ::SendMessageW(list, CB_SETITEMDATA, at, item.code);
  }
  ReadFormat();
}

// A failed read, or a format that no row carries, leaves the selection as it was.
void CFormatPage::ReadFormat() {
  int f = 0;
  if (Brisomatcam_get_Option(camera(), kOptionPixelFormat, &f) < 0) return;
  HWND list = ::GetDlgItem(hwnd_, kFormatList);
  const LRESULT n = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    if (::SendMessageW(list, CB_GETITEMDATA, i, 0) == f) {
      ::SendMessageW(list, CB_SETCURSEL, i, 0);
      return;
    }
  }
}

void CFormatPage::ResolutionChanged() {
  // For a model that answers "isepf" with nonzero, the allowed formats depend on the resolution,
  // so the rows must be filtered again. For others the list stays.
  if (static_cast<BaseImpl*>(CamOf(camera()))->get_ModelValue("isepf") != 0) FillFormatList();
}

bool CFormatPage::Command(int id, int code) {
  if (id != kFormatList || code != CBN_SELCHANGE) return false;
  if (!Acts()) return true;
  HWND list = ::GetDlgItem(hwnd_, kFormatList);
  const LRESULT at = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers -1 when nothing is selected. Then there is no code to write and nothing
  // to broadcast.
  if (at >= 0) {
    Brisomatcam_put_Option(camera(), kOptionPixelFormat, static_cast<int>(::SendMessageW(list, CB_GETITEMDATA, at, 0)));
    Broadcast(kFormatChanged);
  }
  return true;
}

}  // namespace bcam::twain
