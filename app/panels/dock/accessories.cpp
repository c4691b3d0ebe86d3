// The control dock's correction, cooling, heat, autofocus and light panels:
// which of them a camera shows, what they show of its entries at set-up,
// the camera's events for them, the dark-field reference the dock runs,
// the flat-field and fixed-pattern progress and the autofocus feedback on
// the live view.
#include <array>

#include "base/map_loader.h"
#include "camera/camera.h"
#include "panels/af/af_panel.h"
#include "panels/correction/correction_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/light/light_panel.h"
#include "panels/thermal/heat_panel.h"
#include "panels/thermal/tec_panel.h"
#include "views/video_view.h"

namespace {
// The cast is unchecked: T must be the class, or a base of the class, of the panel the dock holds
// for that role.
template <class T>
T* PanelAs(KjPanel* p) {
  return static_cast<T*>(p);
}

// A reference's progress as the panels show it.
QString ProgressText(int step, int total) { return QString::asprintf("%u / %u", unsigned(step), unsigned(total)); }

// The autofocus feedback texts by state (0 none).
const std::array<QString, 6>& AfTexts() {
  // Filled at the first call rather than at program start, so the texts are looked up at run time;
  // they then stay as they were at that call. The order is the state number that onafFeedback uses
  // as its index.
  static const std::array<QString, 6> texts = {QString(),
                                               MapLoader::value("ids_affocused"),
                                               MapLoader::value("ids_affocusing"),
                                               MapLoader::value("ids_afdefocus"),
                                               MapLoader::value("ids_up"),
                                               MapLoader::value("ids_down")};
  return texts;
}
}  // namespace

// Needs an open camera, since its parameters are read without a check. An entry's flag decides
// whether its panel appears, and either the fan or the target temperature alone is enough for the
// cooling panel.
void KjCtrlPanel::showAccessoryPanels(int kind) {
  const CameraParam& p = camera_->currentParam();
  // The corrections run on the SDK camera's frames only.
  for (PanelRole role : {PanelRole::Dfc, PanelRole::Ffc, PanelRole::Fpnc}) panel(role)->setVisible(kind == 1);
  panel(PanelRole::Tec)->setVisible(p[ParamId::FanSpeedValue].flag || p[ParamId::TargetTempture].flag);
  panel(PanelRole::Heat)->setVisible(p[ParamId::HeatValue].flag != 0);
  panel(PanelRole::Af)->setVisible(p[ParamId::AfMode].flag != 0);
  // The custom-capture panel carries the light itself.
  panel(PanelRole::Light)->setVisible(p[ParamId::LightSource].flag && !panel(PanelRole::OemCapture));
}

// Fills the panels from the open camera's entries, ranges included; later events bring the value
// alone. Hidden panels are mostly filled too, so visibility need not be settled first.
void KjCtrlPanel::reSetAccessoryRange() {
  const CameraParam& p = camera_->currentParam();
  // 12: cooling and heat.
  auto* tec = PanelAs<KjTecPanel>(panel(PanelRole::Tec));
  const stParam& target = p[ParamId::TargetTempture];
  const stParam& fan = p[ParamId::FanSpeedValue];
  tec->enableTecOn(p[ParamId::TecSwitch].flag != 0);
  tec->enableFanSpeedSet(fan.flag != 0);
  tec->setTemp(int(target.value), int(target.min), int(target.max));
  tec->setTecOn(p[ParamId::TecSwitch].value != 0);
  tec->setFanSpeedValue(unsigned(fan.value), unsigned(fan.min), unsigned(fan.max));
  const stParam& heat = p[ParamId::HeatValue];
  PanelAs<KjHeatPanel>(panel(PanelRole::Heat))
      ->setHeatValue(unsigned(heat.value), unsigned(heat.min), unsigned(heat.max));
  // 15: autofocus, zoom and light.
  auto* af = PanelAs<KjAfPanel>(panel(PanelRole::Af));
  // The position takes its limits from two entries: its own minimum and maximum, then those of
  // AfRange. Zoom below is set whether or not the camera has autofocus.
  if (p[ParamId::AfMode].flag) {
    const stParam& pos = p[ParamId::AfPosition];
    const stParam& range = p[ParamId::AfRange];
    af->setAfMode(int(p[ParamId::AfMode].value));
    af->setAfPosition(int(pos.value), int(pos.min), int(pos.max), int(range.min), int(range.max));
  }
  const stParam& zoom = p[ParamId::Zoom];
  af->setZoom(int(zoom.value), int(zoom.min), int(zoom.max));
  if (const stParam& light = p[ParamId::LightSource]; light.flag)
    PanelAs<KjLightPanel>(panel(PanelRole::Light))->setLightPosition(int(light.value), int(light.min), int(light.max));
}

// Puts the three panels back to having no reference: unchecked, disabled and without progress.
// Only the dark-field button needs its text restored, as it is the only one that changes to
// "stop".
void KjCtrlPanel::resetCorrectionPanels() {
  for (PanelRole role : {PanelRole::Dfc, PanelRole::Ffc, PanelRole::Fpnc}) {
    dropReference(role);
    PanelAs<KjCorrectionPanel>(panel(role))->setProgressInfo(QString());
  }
  PanelAs<KjDfcPanel>(panel(PanelRole::Dfc))->setBtnText(MapLoader::value("ids_capture"));
}

// One click handler for start and stop, told apart by the camera's capturing state and not by the
// button's text.
void KjCtrlPanel::onDfcCaptureClicked() {
  if (!camera_) return;
  auto* dfc = PanelAs<KjDfcPanel>(panel(PanelRole::Dfc));
  // The button shows "stop" while a reference is taken: a click ends it.
  if (camera_->dfc() && camera_->dfc()->isCapturing()) {
    // The text is not changed here: onDfcCaptureCallback puts "capture" back when it is called
    // with a total of 0.
    camera_->stopDfc();
    return;
  }
  // The text changes only if the run began; after a refusal the button still offers a capture.
  if (camera_->initDfc(dfc->getCurrentNums())) dfc->setBtnText(MapLoader::value("ids_stop"));
}

// A total other than 0 is progress: step 3 of 10 shows "3 / 10" and leaves the rest alone. A total
// of 0 is the end of the run, which resets the button.
void KjCtrlPanel::onDfcCaptureCallback(int step, int total) {
  auto* dfc = PanelAs<KjDfcPanel>(panel(PanelRole::Dfc));
  if (total != 0) {
    dfc->setProgressInfo(ProgressText(step, total));
    return;
  }
  dfc->setProgressInfo(QStringLiteral(" "));
  dfc->setBtnText(MapLoader::value("ids_capture"));
  // Ending does not imply a usable reference, so the camera is asked; if none is ready, or the
  // camera is gone, the check box is disabled.
  dfc->setCheckBoxEnabled(camera_ && camera_->dfc() && camera_->dfc()->isDfcReady());
}

void KjCtrlPanel::onDfcEnabled(bool on) {
  // Does nothing without a camera or its dark-field object, as the check box can also be changed
  // by code.
  if (camera_ && camera_->dfc()) camera_->dfc()->enableDfc(on);
}

void KjCtrlPanel::onFfcCapture(int step, int total) { showSdkReference(PanelRole::Ffc, step, total); }

void KjCtrlPanel::onFpncCapture(int step, int total) { showSdkReference(PanelRole::Fpnc, step, total); }

// Shared by flat-field and fixed-pattern. With a total above 0 it shows progress, such as "4 /
// 16"; 0 or less ends the run, clears the text and enables the check box, with no question to the
// camera as the dark field has.
void KjCtrlPanel::showSdkReference(PanelRole role, int step, int total) {
  auto* p = PanelAs<KjCorrectionPanel>(panel(role));
  if (total <= 0) {
    p->setCheckBoxEnabled(true);
    p->setProgressInfo(QString());
  } else {
    p->setProgressInfo(ProgressText(step, total));
  }
}

void KjCtrlPanel::onEventDfcGone(int) { dropReference(PanelRole::Dfc); }

void KjCtrlPanel::onEventFfcGone(int) { dropReference(PanelRole::Ffc); }

void KjCtrlPanel::onEventFpncGone(int) { dropReference(PanelRole::Fpnc); }

// Unchecking emits the panel's status signal if the box was checked, so a correction that was on
// is also reported as off; a box already unchecked stays silent.
void KjCtrlPanel::dropReference(PanelRole role) {
  auto* p = PanelAs<KjCorrectionPanel>(panel(role));
  p->setCheckBoxChecked(false);
  p->setCheckBoxEnabled(false);
}

void KjCtrlPanel::onEventAfMode(int value) { PanelAs<KjAfPanel>(panel(PanelRole::Af))->setAfMode(value); }

void KjCtrlPanel::onEventAfPosition(int value) {
  // The event carries no limits, so zeros fill the places of both ranges; zoom and light below do
  // the same with one range.
  PanelAs<KjAfPanel>(panel(PanelRole::Af))->setAfPosition(value, 0, 0, 0, 0);
}

void KjCtrlPanel::onEventZoom(int value) { PanelAs<KjAfPanel>(panel(PanelRole::Af))->setZoom(value, 0, 0); }

void KjCtrlPanel::onEventLight(int value) {
  PanelAs<KjLightPanel>(panel(PanelRole::Light))->setLightPosition(value, 0, 0);
}

// True only in automatic mode with the panel expanded; collapsing the panel is enough to make it
// false.
bool KjCtrlPanel::afAreaShown() const {
  auto* af = PanelAs<KjAfPanel>(panel(PanelRole::Af));
  return af->afAutoMode && !af->isCollapse();
}

void KjCtrlPanel::onafFeedback(int type) {
  // Keeps the index within the six texts: states 0 to 5 pass, -1 and 6 are dropped. State 0 passes
  // an empty text to the view.
  if (type < 0 || type >= int(AfTexts().size()) || !camera_) return;
  KjVideoView* view = camera_->liveView();
  if (!view) return;
  // The second argument is the inverse of afAreaShown(), worked out afresh for each event, so it
  // is true in manual mode or with the panel collapsed.
  view->setAfInmation(AfTexts()[size_t(type)], !afAreaShown());
}
