/*
 * Mirrors a mixed set of camera options in check boxes and drop-down lists. OnInit fills the lists
 * that are the same for all cameras, SetUpForCamera fits the others to the camera just opened, and
 * ReadValues then shows the current values. OnCommand sends check boxes to Clicked and lists to
 * Chosen, which write to the camera. Some lists use the row index as the option's value and others
 * translate it, so the row order matters.
 */
#include "pages/misc/misc_page.h"

#include <cwchar>
#include <iterator>

#include "settings/control_helpers.h"
#include "settings/misc_switches.h"
#include "text/translation.h"
#include "window/device.h"

namespace bcam::twain {

namespace {

// Bit 36 of the model flags, used here only to name the shutter of a camera without the
// global-reset option.
constexpr uint64_t kGlobalShutterSensor = uint64_t(1) << 36;

// The check boxes that are one camera option each.
struct MiscSwitch {
  int box;
  unsigned option;
};
// Serves both directions, reading in ReadValues and writing in Clicked. The negative box is not in
// it because it has camera calls of its own.
constexpr MiscSwitch kMiscSwitches[] = {
    {kMiscLowNoise, BRISOMATCAM_OPTION_LOW_NOISE},
    {kMiscLowPower, BRISOMATCAM_OPTION_LOW_POWERCONSUMPTION},
    {kMiscAntiShutter, BRISOMATCAM_OPTION_ANTI_SHUTTER},
};

// The demosaic methods in list order; the first carries "(Default)".
struct DebayerEntry {
  const wchar_t* text;
  int method;
};
// The method goes into each row's item data, so rows may be reordered freely, except that the
// first is the one marked as default and the fallback for an unknown method.
constexpr DebayerEntry kDebayerEntries[] = {
    {L"Bilinear", BRISOMATCAM_DEMOSAIC_BILINEAR},
    {L"Edge Aware", BRISOMATCAM_DEMOSAIC_EDGE_AWARE},
    {L"Variable Number of Gradients", BRISOMATCAM_DEMOSAIC_VNG},
    {L"Adaptive Homogeneity Directed", BRISOMATCAM_DEMOSAIC_AHD},
};

// The row index is the option's value in both directions: "IWR" is 0 and "ITR" is 1. Reordering
// these would change what is written.
constexpr const wchar_t* kReadoutModes[] = {L"IWR", L"ITR"};

const wchar_t* MiscText(const wchar_t* english) { return winshared::Translate(english, winshared::UiLanguageId()); }

LRESULT AddItem(HWND list, const wchar_t* text) {
  return ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

int Selected(HWND page, int list) { return static_cast<int>(::SendDlgItemMessageW(page, list, CB_GETCURSEL, 0, 0)); }
void Select(HWND page, int list, WPARAM index) { ::SendDlgItemMessageW(page, list, CB_SETCURSEL, index, 0); }

}  // namespace

// The readout list is left out because SetUpForCamera enables it by the camera's support alone.
const int CMiscPage::kControls[] = {kMiscLowNoise,    kMiscNegative,    kMiscAntiShutter, kMiscDebayer,
                                    kMiscToneMapping, kMiscShutterMode, kMiscLowPower,    0};

std::span<const winshared::MessageEntry<CMiscPage>> CMiscPage::Messages() {
  static const winshared::MessageEntry<CMiscPage> kMap[] = {
      {WM_INITDIALOG, WM_INITDIALOG, &CMiscPage::OnInit},
      {WM_COMMAND, WM_COMMAND, &CMiscPage::OnCommand},
      {kPageMessage, kPageMessage, &CMiscPage::OnRefresh},
      {kToggleMessage, kToggleMessage, &CMiscPage::OnRefresh},
  };
  return kMap;
}

HVaskcam CMiscPage::camera() const { return device_ ? device_->camera() : nullptr; }

// get_MonoMode answers 0 for a monochrome camera.
bool CMiscPage::colour() const { return camera() && Brisomatcam_get_MonoMode(camera()) != 0; }

// No place for a value is passed, as only the result code counts. Just E_NOTIMPL means that the
// option is missing; another failure still counts as supported.
bool CMiscPage::Has(unsigned option) const {
  return Brisomatcam_get_Option(camera(), option, nullptr) != BRISOMATCAM_E_NOTIMPL;
}

LRESULT CMiscPage::OnInit(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // The debayer and shutter lists are not filled here, because their rows depend on the camera.
  OnInitBase(message, wParam, lParam, handled);
  HWND tone = ::GetDlgItem(hwnd_, kMiscToneMapping);
  for (const winshared::ToneMappingChoice& c : winshared::ToneMappingChoices()) AddItem(tone, MiscText(c.text));
  Select(hwnd_, kMiscToneMapping, 0);
  HWND readout = ::GetDlgItem(hwnd_, kMiscReadout);
  for (const wchar_t* mode : kReadoutModes) AddItem(readout, MiscText(mode));
  Select(hwnd_, kMiscReadout, 0);
  return TRUE;
}

void CMiscPage::RefreshPage(WPARAM reason) {
  if (reason == kPageReset) {
    winshared::EnablePageControls(hwnd_, controls_, false);
    return;
  }
  if (reason == kCameraOpened) {
    if (camera()) SetUpForCamera();
    // Must come before the read. ReadValues disables the controls the camera cannot serve, and
    // enabling afterwards would undo that.
    winshared::EnablePageControls(hwnd_, controls_, camera() != nullptr);
    // Does nothing without a camera, since the kReadAll branch tests for one.
    RefreshPage(kReadAll);
    return;
  }
  if (reason == kReadAll && camera()) ReadValues();
}

void CMiscPage::SetUpForCamera() {
  HWND debayer = ::GetDlgItem(hwnd_, kMiscDebayer);
  // The row count tells what the list holds: four methods for a colour camera, one "NA" row for a
  // monochrome one. It is rebuilt only when the kind of camera changes or when it is still empty.
  const LRESULT items = ::SendMessageW(debayer, CB_GETCOUNT, 0, 0);
  if (colour() && items != static_cast<LRESULT>(std::size(kDebayerEntries))) {
    ::SendMessageW(debayer, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < std::size(kDebayerEntries); ++i) {
      wchar_t text[256];
      if (i == 0)
        swprintf(text, 256, L"%ls (%ls)", MiscText(kDebayerEntries[i].text), MiscText(L"Default"));
      else
        swprintf(text, 256, L"%ls", MiscText(kDebayerEntries[i].text));
      // The method is attached to the row the list reports, not to the loop index.
      const LRESULT at = AddItem(debayer, text);
      ::SendMessageW(debayer, CB_SETITEMDATA, static_cast<WPARAM>(at), kDebayerEntries[i].method);
    }
  } else if (!colour() && items != 1) {
    ::SendMessageW(debayer, CB_RESETCONTENT, 0, 0);
    AddItem(debayer, MiscText(L"NA"));
  }

  HWND shutter = ::GetDlgItem(hwnd_, kMiscShutterMode);
  ::SendMessageW(shutter, CB_RESETCONTENT, 0, 0);
  // Without the option the list is a mere statement with one row, named after the sensor. With it
  // there are two rows whose indexes, 0 and 1, are the values Chosen writes.
  if (!Has(BRISOMATCAM_OPTION_GLOBAL_RESET)) {
    const VaskcamModelV2* model = Brisomatcam_query_Model(camera());
    // An unknown model is shown as a rolling shutter.
    const bool global = model && (model->flag & kGlobalShutterSensor) != 0;
    AddItem(shutter, MiscText(global ? L"Global Shutter" : L"Rolling Shutter"));
  } else {
    AddItem(shutter, MiscText(L"Rolling Shutter"));
    AddItem(shutter, MiscText(L"Global Reset"));
  }

  // Support alone decides whether the list is enabled; a failed read only leaves its selection
  // unchanged.
  const bool readout = Has(BRISOMATCAM_OPTION_READOUT);
  int mode = 0;
  if (readout && Brisomatcam_get_Option(camera(), BRISOMATCAM_OPTION_READOUT, &mode) >= 0)
    Select(hwnd_, kMiscReadout, static_cast<WPARAM>(mode));
  ::EnableWindow(::GetDlgItem(hwnd_, kMiscReadout), readout);
}

// Disables controls but does not enable them, so it relies on the camera's opening having enabled
// them first.
void CMiscPage::ReadValues() {
  HVaskcam cam = camera();
  for (const MiscSwitch& s : kMiscSwitches) {
    int v = 0;
    // A failed read is taken as a missing option: the box is cleared and disabled.
    if (Brisomatcam_get_Option(cam, s.option, &v) < 0) {
      ::CheckDlgButton(hwnd_, s.box, BST_UNCHECKED);
      ::EnableWindow(::GetDlgItem(hwnd_, s.box), FALSE);
    } else {
      ::CheckDlgButton(hwnd_, s.box, v ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  int negative = 0;
  // Unlike the boxes above, this one keeps its state and stays enabled when the read fails.
  if (Brisomatcam_get_Negative(cam, &negative) >= 0)
    ::CheckDlgButton(hwnd_, kMiscNegative, negative ? BST_CHECKED : BST_UNCHECKED);

  const bool colourCamera = colour();
  int method = 0;
  // A monochrome camera is not asked for its method; its list shows the first row, disabled.
  if (colourCamera && Brisomatcam_get_Option(cam, BRISOMATCAM_OPTION_DEMOSAIC, &method) >= 0) {
    const LRESULT count = ::SendDlgItemMessageW(hwnd_, kMiscDebayer, CB_GETCOUNT, 0, 0);
    // A method that no row carries leaves row 0, the default, selected.
    WPARAM at = 0;
    for (LRESULT i = 0; i < count; ++i)
      if (::SendDlgItemMessageW(hwnd_, kMiscDebayer, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == method)
        at = static_cast<WPARAM>(i);
    Select(hwnd_, kMiscDebayer, at);
  } else {
    Select(hwnd_, kMiscDebayer, 0);
    ::EnableWindow(::GetDlgItem(hwnd_, kMiscDebayer), FALSE);
  }

  int curve = 0;
  // The curve value is translated to a row. When it does not apply, the list is disabled and shows
  // the row for BRISOMATCAM_CURVE_OFF.
  if (colourCamera && Brisomatcam_get_Option(cam, BRISOMATCAM_OPTION_CURVE, &curve) >= 0) {
    Select(hwnd_, kMiscToneMapping, winshared::ToneMappingIndex(curve));
  } else {
    ::EnableWindow(::GetDlgItem(hwnd_, kMiscToneMapping), FALSE);
    Select(hwnd_, kMiscToneMapping, winshared::ToneMappingIndex(BRISOMATCAM_CURVE_OFF));
  }

  int reset = 0;
  // Only the value 1 selects "Global Reset". Other values, a failed read and a missing option
  // select row 0, which exists in both forms of the list.
  if (Has(BRISOMATCAM_OPTION_GLOBAL_RESET) && Brisomatcam_get_Option(cam, BRISOMATCAM_OPTION_GLOBAL_RESET, &reset) >= 0)
    Select(hwnd_, kMiscShutterMode, reset == 1 ? 1 : 0);
  else
    Select(hwnd_, kMiscShutterMode, 0);

  int mode = 0;
  if (Has(BRISOMATCAM_OPTION_READOUT) && Brisomatcam_get_Option(cam, BRISOMATCAM_OPTION_READOUT, &mode) >= 0)
    Select(hwnd_, kMiscReadout, static_cast<WPARAM>(mode));
}

LRESULT CMiscPage::OnCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED &&
      (id == kMiscLowNoise || id == kMiscLowPower || id == kMiscNegative || id == kMiscAntiShutter)) {
    // Without a camera the click still counts as handled, but nothing is written.
    if (camera()) Clicked(id);
    return 0;
  }
  if (code == CBN_SELCHANGE &&
      (id == kMiscDebayer || id == kMiscToneMapping || id == kMiscShutterMode || id == kMiscReadout)) {
    if (camera()) Chosen(id);
    return 0;
  }
  handled = false;
  return 0;
}

void CMiscPage::Clicked(int id) {
  HVaskcam cam = camera();
  const int on = ::IsDlgButtonChecked(hwnd_, id) == BST_CHECKED ? 1 : 0;
  if (id == kMiscNegative) {
    Brisomatcam_put_Negative(cam, on);
    return;
  }
  for (const MiscSwitch& s : kMiscSwitches) {
    if (s.box == id) Brisomatcam_put_Option(cam, s.option, on);
  }
  // Only the low-noise box can affect other pages. They are told after the write, and only for
  // models whose frame rate moves with it.
  if (id != kMiscLowNoise) return;
  const VaskcamModelV2* model = Brisomatcam_query_Model(cam);
  if (model && winshared::LowNoiseMovesFrameRate(model->flag)) device_->NotifyPages(kLowNoiseChanged);
}

void CMiscPage::Chosen(int id) {
  HVaskcam cam = camera();
  // The answer is -1 when nothing is selected. Tone mapping then takes row 0, while the other
  // lists write nothing.
  const int at = Selected(hwnd_, id);
  switch (id) {
    case kMiscDebayer:
      // The "NA" row of a monochrome camera carries no method, so it must not reach the option.
      if (colour() && at >= 0)
        Brisomatcam_put_Option(cam, BRISOMATCAM_OPTION_DEMOSAIC,
                               static_cast<int>(::SendDlgItemMessageW(hwnd_, id, CB_GETITEMDATA, at, 0)));
      break;
    case kMiscToneMapping:
      if (colour()) Brisomatcam_put_Option(cam, BRISOMATCAM_OPTION_CURVE, winshared::ToneMappingCurve(at < 0 ? 0 : at));
      break;
    case kMiscShutterMode:
      // The support test keeps the single descriptive row from being written as a value.
      if (at >= 0 && Has(BRISOMATCAM_OPTION_GLOBAL_RESET))
        Brisomatcam_put_Option(cam, BRISOMATCAM_OPTION_GLOBAL_RESET, at);
      break;
    case kMiscReadout:
      if (at >= 0 && Has(BRISOMATCAM_OPTION_READOUT)) Brisomatcam_put_Option(cam, BRISOMATCAM_OPTION_READOUT, at);
      break;
    default:
      break;
  }
}

}  // namespace bcam::twain
