/*
 * Connects two shared dialogs to this program. Each Show function builds a small adapter on the
 * stack, hands it to the dialog and blocks in DoModal, so the adapter outlives the dialog's use of
 * it. The time dialog works through the page, whose slider and label follow a new time, while the
 * auto-exposure dialog writes to the camera handle directly and leaves the page to adjust itself
 * afterwards.
 */
#include "pages/exposure_dialogs.h"

#include "pages/exposure_page.h"
#include "source/twain_source.h"
#include "settings/user_settings.h"
#include "text/translation.h"
#include "ui/auto_exposure_dialog.h"
#include "ui/exposure_time_dialog.h"

namespace bcam::twain {

namespace {

// Handed to both dialogs as their translation callback; the language argument is ignored here.
void TranslateForUser(HWND dialog, LANGID) {
  winshared::EnableTranslatedChildren(dialog);
  winshared::TranslateWindowText(dialog);
}

// The exposure-time dialog's reads and writes through the page.
class PageExposureTime final : public winshared::ExposureTimePage {
 public:
  explicit PageExposureTime(CExposureBasePage& page) : page_(page) {}
  uint32_t MinTime() const override { return page_.minTime(); }
  uint32_t MaxTime() const override { return page_.maxTime(); }
  uint32_t StoredTime() const override { return page_.currentTime(); }
  HRESULT GetRealTime(unsigned* us) override {
    // With no camera the dialog gets a failure and `us` stays untouched.
    return page_.camera() ? Brisomatcam_get_RealExpoTime(page_.camera(), us) : E_FAIL;
  }
  void SetTime(uint32_t us) override { page_.SetTime(us); }

 private:
  CExposureBasePage& page_;
};

constexpr winshared::ExposureTimeControls kExposureTimeIds = {kTimeEdit, kTimeUpDown, kRangeText};

}  // namespace

INT_PTR ShowExposureTime(CExposureBasePage& page, HWND owner) {
  PageExposureTime calls(page);
  winshared::CExposureTimeDlg dialog(kExposureTimeIds, winshared::UiLanguageId(), &TranslateForUser, calls);
  return dialog.DoModal(Globals().module, kExposureTimeDialog, owner);
}

namespace {

// The auto-exposure dialog's camera calls through the library's functions.
class HandleAutoExposure final : public winshared::AutoExposureCamera {
 public:
  // Borrows the handle and does not close it; the page reaches this dialog only after finding a
  // camera open.
  explicit HandleAutoExposure(HVaskcam camera) : camera_(camera) {}
  HRESULT GetMaxTimeGain(unsigned* timeUs, unsigned short* gain) override {
    return Brisomatcam_get_MaxAutoExpoTimeAGain(camera_, timeUs, gain);
  }
  HRESULT PutMaxTimeGain(unsigned timeUs, unsigned short gain) override {
    return Brisomatcam_put_MaxAutoExpoTimeAGain(camera_, timeUs, gain);
  }
  HRESULT GetOption(unsigned option, int* value) override { return Brisomatcam_get_Option(camera_, option, value); }
  HRESULT PutOption(unsigned option, int value) override { return Brisomatcam_put_Option(camera_, option, value); }

 private:
  HVaskcam camera_;
};

// Filled by position, so the ids must keep the order of the struct's fields. kTimeEdit and
// kTimeUpDown serve in both dialogs' tables.
constexpr winshared::AutoExposureControls kAutoExposureIds = {
    kPolicyList,    kTimeEdit,      kTimeUpDown,      kTimeRangeText,      kGainEdit,   kGainUpDown,
    kGainRangeText, kThresholdEdit, kThresholdUpDown, kThresholdRangeText, kPeakEnable, kPeakDisable,
    kPercentEdit,   kPercentUpDown, kTipText,         kOptionsDefaults};

}  // namespace

INT_PTR ShowAutoExposureOptions(bool hasGain, HVaskcam camera, HWND owner) {
  HandleAutoExposure calls(camera);
  winshared::CAutoExposureDlg dialog(kAutoExposureIds, winshared::UiLanguageId(), &TranslateForUser, hasGain, calls);
  return dialog.DoModal(Globals().module, kAutoExposureDialog, owner);
}

}  // namespace bcam::twain
