/*
 * Connects the exposure page to two shared modal dialogs, which know neither the page nor the
 * camera's interface. For each dialog a small adapter on the stack turns the dialog's abstract
 * calls into calls on the page or the camera, and a table tells it the control ids. The adapters
 * only borrow what they are given, so page and camera must stay alive until DoModal returns.
 */
#include "pages/exposure/exposure_dialogs.h"

#include "pages/exposure/exposure_page.h"
#include "settings/user_settings.h"
#include "text/translation.h"
#include "ui/auto_exposure_dialog.h"
#include "ui/exposure_time_dialog.h"

namespace bcam::dshow {

namespace {

// Some numbers appear twice, such as 1044 for both kTypedTime and kMaxTimeEdit. Ids need to differ
// only within one dialog, and these belong to two.
enum ExposureDialogControl : int {
  kTypedTime = 1044,
  kTypedTimeUpDown = 1447,
  kTimeRange = 1446,
  kPolicyCombo = 1108,
  kMaxTimeEdit = 1044,
  kMaxTimeUpDown = 1447,
  kMaxGainEdit = 1449,
  kMaxGainUpDown = 1448,
  kThresholdEdit = 1107,
  kThresholdUpDown = 1109,
  kPeakEnable = 1221,
  kPeakDisable = 1209,
  kPercentEdit = 1050,
  kPercentUpDown = 1354,
  kMaxTimeRange = 1450,
  kMaxGainRange = 1454,
  kThresholdRange = 1459,
  kTips = 1186,
  kOptionDefaults = 1001,
};

// Handed to both dialogs as their translation step. The language must be set first, as the later
// calls depend on it.
void TranslateDialog(HWND dialog, LANGID langId) {
  winshared::InitTranslation(langId);
  winshared::TranslateWindowText(dialog);
  if (winshared::TranslationActive()) ::EnumChildWindows(dialog, winshared::TranslateChildProc, 0);
}

// The exposure-time dialog's reads and writes through the page.
class PageExposureTime final : public winshared::ExposureTimePage {
 public:
  explicit PageExposureTime(CExposurePropertyPage& page) : page_(page) {}
  uint32_t MinTime() const override { return page_.minTime(); }
  uint32_t MaxTime() const override { return page_.maxTime(); }
  uint32_t StoredTime() const override { return page_.storedTime(); }
  // Asks the camera directly, so the page must be connected to one while the dialog is open.
  HRESULT GetRealTime(unsigned* us) override { return page_.camera()->get_RealExpoTime(us); }
  // Goes through the page rather than the camera, so that the page's stored time, button and
  // slider follow the typed value.
  void SetTime(uint32_t us) override { page_.SetTime(us); }

 private:
  CExposurePropertyPage& page_;
};

constexpr winshared::ExposureTimeControls kExposureTimeIds = {kTypedTime, kTypedTimeUpDown, kTimeRange};

}  // namespace

INT_PTR ShowExposureTime(LANGID langId, CExposurePropertyPage& page, HWND owner) {
  PageExposureTime calls(page);
  winshared::CExposureTimeDlg dialog(kExposureTimeIds, langId, &TranslateDialog, calls);
  return dialog.DoModal(ModuleHandle(), kExposureTimeDialog, owner);
}

namespace {

// The auto-exposure dialog's camera calls through the camera's interface.
class ForwardedAutoExposure final : public winshared::AutoExposureCamera {
 public:
  // Keeps the plain pointer and takes no reference of its own.
  explicit ForwardedAutoExposure(ICam* camera) : camera_(camera) {}
  HRESULT GetMaxTimeGain(unsigned* timeUs, unsigned short* gain) override {
    return camera_->get_MaxAutoExpoTimeAGain(timeUs, gain);
  }
  HRESULT PutMaxTimeGain(unsigned timeUs, unsigned short gain) override {
    return camera_->put_MaxAutoExpoTimeAGain(timeUs, gain);
  }
  HRESULT GetOption(unsigned option, int* value) override { return camera_->get_Option(option, value); }
  HRESULT PutOption(unsigned option, int value) override { return camera_->put_Option(option, value); }

 private:
  ICam* camera_;
};

// The entries are matched by position, so their order must follow the members of the struct.
constexpr winshared::AutoExposureControls kAutoExposureIds = {
    kPolicyCombo,   kMaxTimeEdit,     kMaxTimeUpDown,  kMaxTimeRange, kMaxGainEdit, kMaxGainUpDown, kMaxGainRange,
    kThresholdEdit, kThresholdUpDown, kThresholdRange, kPeakEnable,   kPeakDisable, kPercentEdit,   kPercentUpDown,
    kTips,          kOptionDefaults};

}  // namespace

// Passes the dialog's result on; the page uses IDOK to decide whether its controls need enabling
// anew.
INT_PTR ShowAutoExposureOptions(LANGID langId, bool hasGain, ICam* camera, HWND owner) {
  ForwardedAutoExposure calls(camera);
  winshared::CAutoExposureDlg dialog(kAutoExposureIds, langId, &TranslateDialog, hasGain, calls);
  return dialog.DoModal(ModuleHandle(), kAutoExposureDialog, owner);
}

}  // namespace bcam::dshow
