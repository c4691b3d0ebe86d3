/*
 * Runs the Misc dialogs over one set of control ids: `family_` selects which groups of controls
 * are live, and `kind_` selects how the output depth is shown and written. OnConnect settles the
 * kind and the model flags, InitPage then prepares ranges, texts and the format list, and Refresh
 * reads the present state back from the camera. Clicks and slider moves go to the camera at once,
 * without waiting for Apply. Some changes are also broadcast to the windows of the property frame.
 */
#include "pages/misc/misc_page.h"

#include <commctrl.h>

#include <cwchar>

#include "filter/page_list.h"
#include "pages/misc/misc_rules.h"
#include "pages/track_bar.h"
#include "settings/misc_switches.h"
#include "text/translation.h"

namespace bcam::dshow {

namespace {

enum MiscControl : int {
  kAc50 = 1046,
  kAc60 = 1047,
  kDc = 1045,
  kFlipH = 1222,
  kFlipV = 1223,
  kMiscContrast = 1075,
  kMiscContrastText = 1072,
  kMiscGamma = 1074,
  kMiscGammaText = 1071,
  kMiscDefaults = 1023,
  kColorMode = 1007,
  kGrayMode = 1008,
  kBin = 1320,
  kSkip = 1321,
  // The tone-mapping buttons in the order of the shared choices.
  kCurveLog = 1024,
  // The three curve ids must stay consecutive: Refresh adds a choice's index to the first one, and
  // Command subtracts the first one from the clicked id.
  kCurvePoly = 1025,
  kCurveOff = 1026,
  kDepth8 = 1003,
  kDepthHigh = 1002,
  kDepthHdr = 1009,
  kFormatList = 1108,
  kLowNoise = 1472,
  kFullwell = 1469,
};

// The groups of each family: anti-flicker, contrast/gamma, colour/grey,
// bin/skip, tone mapping.
constexpr struct {
  // The row index is `family_`, so the rows stand for Misc2, Misc4 and Misc5 in that order.
  bool antiFlicker, contrastGamma, colourGrey, binSkip, toneMapping;
} kFamilies[] = {{true, true, false, false, false}, {true, false, true, false, true}, {true, false, true, true, true}};

// Relies on the page ids running in consecutive fours from Misc2: an id 5 places after it gives 5
// / 4 = 1, the second family.
int FamilyOf(PageId id) { return (int(id) - int(PageId::Misc2)) / 4; }

// Moves the slider and writes the text beside it. Gamma is kept as a whole number of hundredths,
// so 150 is shown as 1.50, while contrast is shown as it is. TBM_SETPOS sends no WM_HSCROLL, so
// showing a value does not write it to the camera.
void ShowMiscValue(HWND dialog, int slider, int text, int value, bool gamma) {
  ::SendDlgItemMessageW(dialog, slider, TBM_SETPOS, TRUE, value);
  wchar_t shown[32];
  if (gamma)
    swprintf(shown, 32, L"%.2f", value * 0.01);
  else
    swprintf(shown, 32, L"%d", value);
  ::SetDlgItemTextW(dialog, text, shown);
}

void Check(HWND dialog, int id, bool on) { ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// "%u Bits" in the page's language; a translation that takes other
// arguments is not used as a format.
void BitsText(wchar_t* out, size_t size, const wchar_t* translated, unsigned bits) {
  const wchar_t* format = winshared::SameConversions(translated, L"%u Bits") ? translated : L"%u Bits";
  swprintf(out, size, format, bits);
}

}  // namespace

CMiscPropertyPage::CMiscPropertyPage(IUnknown* outer, PageId id)
    : CMuiPropertyPage(outer, PageRowOf(id).dialog, PageRowOf(id).title, true), family_(FamilyOf(id)) {}

HRESULT CMiscPropertyPage::OnConnect(IUnknown* object) {
  const HRESULT hr = CMuiPropertyPage::OnConnect(object);
  if (FAILED(hr)) return hr;
  HVaskcam handle = CameraHandle();
  // Without the filter's interface there is no handle, and the page stays at kind 0, with no
  // choice of depth.
  kind_ = handle ? SelectMiscPage(handle) : 0;
  // A successful base connect leaves `camera_` set, so it needs no test here.
  const VaskcamModelV2* model = camera_->query_Model();
  flags_ = model ? uint64_t(model->flag) : 0;
  return S_OK;
}

// Needs `kind_` and `flags_` from OnConnect. The higher depth's text comes from the flags alone,
// for example "12 Bits (Packed)" for format 12, while the HDR text has to ask the camera.
void CMiscPropertyPage::Labels() {
  wchar_t text[128];
  BitsText(text, 128, Tr(L"%u Bits"), 8u);
  ::SetDlgItemTextW(dialog_, kDepth8, text);
  if (kind_ == 1 || kind_ == 2) {
    const DepthLabel label = HigherDepthLabel(flags_);
    wchar_t bits[96];
    BitsText(bits, 96, Tr(L"%u Bits"), label.bits);
    if (label.packed)
      swprintf(text, 128, L"%ls (%ls)", bits, Tr(L"Packed"));
    else
      swprintf(text, 128, L"%ls", bits);
    ::SetDlgItemTextW(dialog_, kDepthHigh, text);
  }
  if (kind_ == 2) {
    unsigned code = 0;
    // A failed read counts as code 0; code 14 would give "16 Bits (HDR8HL)".
    if (FAILED(camera_->get_DevicePixelFormat(0, &code))) code = 0;
    wchar_t bits[96];
    BitsText(bits, 96, Tr(L"%u Bits"), PixelFormatBits(int(code)));
    swprintf(text, 128, L"%ls (%hs)", bits, PixelFormatName(int(code)));
    ::SetDlgItemTextW(dialog_, kDepthHdr, text);
  }
}

// The formats the camera offers and can deliver at its present resolution.
void CMiscPropertyPage::FormatList() {
  HWND list = ::GetDlgItem(dialog_, kFormatList);
  int count = 0;
  // Index -1 asks for the number of formats, while indexes from 0 ask for a code.
  if (!list || FAILED(camera_->get_PixelFormatSupport(static_cast<signed char>(-1), &count))) return;
  // The index travels as a signed char, so the loop ends before it could pass that type's largest
  // value, 127.
  for (int i = 0; i < count && i < 127; ++i) {
    int code = 0;
    if (FAILED(camera_->get_PixelFormatSupport(static_cast<signed char>(i), &code))) continue;
    if (camera_->ReadPtr("checkepf", nullptr, code) == 0) continue;
    wchar_t name[32];
    swprintf(name, 32, L"%hs", PixelFormatName(code));
    // Skipped formats, or a list that sorts, make the row differ from `i`, so the code is stored
    // with the row the list reports.
    const auto at = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessageW(list, CB_SETITEMDATA, WPARAM(at), code);
  }
}

void CMiscPropertyPage::InitPage() {
  if (!camera_) return;
  if (kFamilies[family_].contrastGamma) {
    // Ranges come before Refresh sets the positions, because a track bar keeps its position inside
    // its present range: with the default 0 to 100, a gamma of 150 would stop at 100.
    SetTrackRange(dialog_, kMiscContrast, -255, 255);
    SetTrackRange(dialog_, kMiscGamma, 20, 180);
  }
  // Kind 3 has a list in place of the depth buttons, and it must be filled before Refresh looks
  // for the current format in it.
  if (kind_ < 3)
    Labels();
  else
    FormatList();
  if (HWND fullwell = ::GetDlgItem(dialog_, kFullwell)) ::ShowWindow(fullwell, SW_HIDE);
  int lowNoise = 0;
  // Reading the option doubles as the test for the feature: when the read fails, the check box is
  // hidden.
  if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_LOW_NOISE, &lowNoise)))
    ::ShowWindow(::GetDlgItem(dialog_, kLowNoise), SW_HIDE);
  else
    Check(dialog_, kLowNoise, lowNoise != 0);
  Refresh();
}

// Also runs through Reload when the settings have been reloaded. Some failed reads fall back to a
// default, such as contrast 0 or gamma 100; others, such as the flips, leave the control as it
// was. `value` is reused throughout, so each use must follow its own read or fallback.
void CMiscPropertyPage::Refresh() {
  const auto& groups = kFamilies[family_];
  int value = 2;
  if (FAILED(camera_->get_HZ(&value))) value = 2;
  Check(dialog_, kAc50, value == 1);
  Check(dialog_, kAc60, value == 0);
  Check(dialog_, kDc, value == 2);
  if (groups.colourGrey && SUCCEEDED(camera_->get_Chrome(&value))) {
    Check(dialog_, kGrayMode, value != 0);
    Check(dialog_, kColorMode, value == 0);
  }
  if (SUCCEEDED(camera_->get_VFlip(&value))) Check(dialog_, kFlipV, value != 0);
  if (SUCCEEDED(camera_->get_HFlip(&value))) Check(dialog_, kFlipH, value != 0);
  if (groups.binSkip && SUCCEEDED(camera_->get_Mode(&value))) {
    Check(dialog_, kBin, value == 0);
    Check(dialog_, kSkip, value != 0);
  }
  if (groups.contrastGamma) {
    if (FAILED(camera_->get_Contrast(&value))) value = 0;
    ShowMiscValue(dialog_, kMiscContrast, kMiscContrastText, value, false);
    if (FAILED(camera_->get_Gamma(&value))) value = 100;
    ShowMiscValue(dialog_, kMiscGamma, kMiscGammaText, value, true);
  }
  if (groups.toneMapping) {
    if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_CURVE, &value))) value = 0;
    const auto choices = winshared::ToneMappingChoices();
    // The index in the shared choices picks the button, so a curve that matches no choice leaves
    // all of these buttons unchecked.
    for (size_t i = 0; i < choices.size(); ++i) Check(dialog_, kCurveLog + int(i), value == choices[i].curve);
  }
  if (kind_ == 1) {
    if (FAILED(camera_->get_BitDepth(&value))) value = 0;
    Check(dialog_, kDepth8, value == 0);
    Check(dialog_, kDepthHigh, value != 0);
  } else if (kind_ >= 2) {
    if (FAILED(camera_->get_Option(BRISOMATCAM_OPTION_PIXEL_FORMAT, &value))) value = 0;
    // Codes 14 to 18 are the HDR rows of the format table; 19 is RAW10PACK, which therefore counts
    // as the higher depth.
    const bool hdr = value >= 14 && value <= 18;
    if (kind_ == 2) {
      Check(dialog_, kDepth8, value == 0);
      Check(dialog_, kDepthHigh, value != 0 && !hdr);
      Check(dialog_, kDepthHdr, hdr);
    } else {
      HWND list = ::GetDlgItem(dialog_, kFormatList);
      const auto count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
      // A format missing from the list leaves the selection unchanged.
      for (LRESULT i = 0; i < count; ++i) {
        if (::SendMessageW(list, CB_GETITEMDATA, WPARAM(i), 0) == value)
          ::SendMessageW(list, CB_SETCURSEL, WPARAM(i), 0);
      }
    }
  }
  if (::GetDlgItem(dialog_, kFullwell) && SUCCEEDED(camera_->get_Option(BRISOMATCAM_OPTION_HIGH_FULLWELL, &value)))
    Check(dialog_, kFullwell, value != 0);
  if (SUCCEEDED(camera_->get_Option(BRISOMATCAM_OPTION_LOW_NOISE, &value))) Check(dialog_, kLowNoise, value != 0);
}

void CMiscPropertyPage::WriteFormat(int code) {
  camera_->put_Option(BRISOMATCAM_OPTION_PIXEL_FORMAT, code);
  Broadcast(kFormatChanged);
}

// Writes one control's change to the camera. Controls of a group the family lacks are ignored, as
// are depth buttons that do not fit `kind_`.
void CMiscPropertyPage::Command(int id, int code) {
  const auto& groups = kFamilies[family_];
  const bool checked = ::IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
  if (id == kFormatList) {
    // The list is handled before the BN_CLICKED test because it reports with its own CBN_ codes.
    if (code != CBN_SELCHANGE || kind_ != 3) return;
    const auto at = ::SendDlgItemMessageW(dialog_, kFormatList, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when no row is selected, and then nothing is written.
    if (at >= 0)
      camera_->put_Option(BRISOMATCAM_OPTION_PIXEL_FORMAT,
                          int(::SendDlgItemMessageW(dialog_, kFormatList, CB_GETITEMDATA, WPARAM(at), 0)));
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case kDepthHigh:
      if (kind_ == 1) {
        camera_->put_BitDepth(1);
        Broadcast(kFormatChanged);
      } else if (kind_ >= 2) {
        // A model flag for bit 14 gives format 3 (RAW14); without any higher depth the result is
        // -1 and no format is written.
        const int format = HigherDepthFormat(flags_);
        if (format >= 0) camera_->put_Option(BRISOMATCAM_OPTION_PIXEL_FORMAT, format);
        Broadcast(kFormatChanged);
      }
      break;
    case kDepth8:
      if (kind_ != 0) WriteFormat(0);
      break;
    case kDepthHdr:
      if (kind_ >= 2) {
        unsigned format = 0;
        // The same query and fallback as in Labels, so the button writes the format its text
        // names.
        if (FAILED(camera_->get_DevicePixelFormat(0, &format))) format = 0;
        WriteFormat(int(format));
      }
      break;
    case kColorMode:
    case kGrayMode:
      if (groups.colourGrey) camera_->put_Chrome(id == kGrayMode ? 1 : 0);
      break;
    case kMiscDefaults:
      if (!groups.contrastGamma) break;
      // Moving the sliders from code raises no scroll message, so the defaults are written to the
      // camera separately below.
      ShowMiscValue(dialog_, kMiscContrast, kMiscContrastText, 0, false);
      ShowMiscValue(dialog_, kMiscGamma, kMiscGammaText, 100, true);
      camera_->put_Contrast(0);
      camera_->put_Gamma(100);
      break;
    case kCurveLog:
    case kCurvePoly:
    case kCurveOff:
      if (groups.toneMapping)
        camera_->put_Option(BRISOMATCAM_OPTION_CURVE, winshared::ToneMappingCurve(size_t(id - kCurveLog)));
      break;
    case kDc:
    case kAc50:
    case kAc60:
      // The same numbers Refresh reads back: 0 for 60 Hz, 1 for 50 Hz and 2 for DC.
      camera_->put_HZ(id == kDc ? 2 : id == kAc50 ? 1 : 0);
      Broadcast(kExposureMayChange);
      break;
    case kFlipH:
      camera_->put_HFlip(checked ? 1 : 0);
      break;
    case kFlipV:
      camera_->put_VFlip(checked ? 1 : 0);
      break;
    case kBin:
    case kSkip:
      if (!groups.binSkip) break;
      camera_->put_Mode(id == kSkip ? 1 : 0);
      Broadcast(kSamplingChanged);
      break;
    case kLowNoise:
      camera_->put_Option(BRISOMATCAM_OPTION_LOW_NOISE, checked ? 1 : 0);
      // Other windows are told only for models whose flags say that low noise affects the frame
      // rate.
      if (winshared::LowNoiseMovesFrameRate(flags_)) Broadcast(kLowNoiseChanged);
      break;
    default:
      break;
  }
}

void CMiscPropertyPage::OnSlider(int id, int position) {
  if (!kFamilies[family_].contrastGamma) return;
  if (id == kMiscGamma) {
    // The slider's whole number is what the camera receives: position 150 shows 1.50 and is
    // written as 150.
    ShowMiscValue(dialog_, kMiscGamma, kMiscGammaText, position, true);
    camera_->put_Gamma(position);
  } else if (id == kMiscContrast) {
    ShowMiscValue(dialog_, kMiscContrast, kMiscContrastText, position, false);
    camera_->put_Contrast(position);
  }
}

INT_PTR CMiscPropertyPage::OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    // `active_` stays false until InitPage has returned, so notifications raised while the
    // controls are being filled are not written back to the camera.
    if (active_ && camera_) Command(LOWORD(wParam), HIWORD(wParam));
    SharedHandler(window, message, wParam, lParam);
    return TRUE;
  }
  return SharedHandler(window, message, wParam, lParam);
}

}  // namespace bcam::dshow
