// The control dock's look panels: white balance, colour, colour or grey,
// flips, sharpening and the miscellaneous panel. Which member of a group
// the camera's kind uses, what the panels show of the camera's entries at
// set-up, and the camera's events for them.
#include "base/map_loader.h"
#include "base/shell_host.h"
#include "camera/camera.h"
#include "camera/uvc_camera.h"
#include "measure/measure_manager.h"
#include "panels/color/chroma_panel.h"
#include "panels/color/color_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/misc/misc_panel.h"
#include "panels/sharp/flip_panel.h"
#include "panels/sharp/sharp_panel.h"
#include "panels/wb/wb_panel.h"
#include "sdk/nam_functions.h"
#include "views/view.h"

namespace {
// The network record's white-balance capability bits.
constexpr unsigned kNetWBRegion = 0x800;
// The region bit is tested first, then this one, then the auto bit, so a record with several bits
// set gets the first match: 0x60 picks the RGBWB member, not the AWB one.
constexpr unsigned kNetWBRgb = 0x40;
constexpr unsigned kNetWBAuto = 0x20;
// Event 15's auto-white-balance states.
constexpr int kAwbManual = 0, kAwbAuto = 1, kAwbRegion = 2;

// The three words of an entry as the panels' setters take them.
unsigned U(long long v) { return unsigned(v); }
}  // namespace

// The cast is unchecked and holds because this role's row builds a KjColorPanel. The role belongs
// to no group, so it needs no pointer to a current member as white balance, chroma and misc do.
KjColorPanel* KjCtrlPanel::colourPanel() const { return static_cast<KjColorPanel*>(panel(PanelRole::Color)); }

// Any open kind other than 2 gives 0, which matches none of the capability bits.
unsigned KjCtrlPanel::networkWBCaps() const {
  // The copy of the open camera's record, kept past the table's end.
  return openKind_ == 2 ? NamDeviceCaps((*namTable_)[kNamTableSize]) : 0;
}

// Points wbPanel_, chromaPanel_ and miscPanel_ at the group members that suit this kind.
// showLookPanels, reSetLookRange and the event handlers go through these pointers, so they reach
// the right member only once this has run for the new camera.
void KjCtrlPanel::chooseLookPanels(int kind) {
  // Every member of the three groups is hidden first; otherwise the last camera's member could
  // stay on screen beside the new one.
  for (PanelRole role : {PanelRole::TWB, PanelRole::AWB, PanelRole::RGBWB, PanelRole::RGBWBM, PanelRole::ROIWB,
                         PanelRole::Chroma, PanelRole::ChromaNeg, PanelRole::Misc, PanelRole::MiscNoSharp})
    panel(role)->setVisible(false);
  const CameraParam& param = camera_->currentParam();
  // An entry's flag tells whether the camera offers the control, its value how it is set. Here the
  // flag counts: a camera with the entry present but switched off still gets the colour-or-grey
  // panel.
  const bool mono = param[ParamId::MonochromeEnable].flag != 0;
  // The casts are unchecked, so each lambda may only be given roles whose table rows build that
  // kind of panel.
  auto wb = [this](PanelRole role) { wbPanel_ = static_cast<KjWBPanel*>(panel(role)); };
  auto chroma = [this](PanelRole role) { chromaPanel_ = static_cast<KjChromaPanel*>(panel(role)); };
  bool chromaShown = false;
  const bool sdk = kind == 1;
  // The separate sharpness panel goes with kind 1 only. That kind is paired with the MiscNoSharp
  // member below, while other kinds have this panel hidden.
  for (PanelRole role : {PanelRole::Sharp}) panel(role)->setVisible(sdk);
  if (sdk) {
    static_cast<KjSharpPanel*>(panel(PanelRole::Sharp))->enableSharpness(param[ParamId::Sharpnesss].flag != 0);
    miscPanel_ = static_cast<KjMiscPanel*>(panel(PanelRole::MiscNoSharp));
    wb(PanelRole::TWB);
    chroma(PanelRole::Chroma);
    chromaShown = mono;
  } else if (kind == 2) {
    // The capabilities follow openKind_, not the kind passed in, so openKind_ must already be 2
    // here; with any other value the choice falls through to TWB.
    const unsigned caps = networkWBCaps();
    wb(caps & kNetWBRegion ? PanelRole::ROIWB
       : caps & kNetWBRgb  ? PanelRole::RGBWB
       : caps & kNetWBAuto ? PanelRole::AWB
                           : PanelRole::TWB);
    chroma(PanelRole::Chroma);
    chromaShown = mono;
  } else if (kind == 3) {
    // The cast gives null when the camera is not a KjSCamera, and the test then settles on AWB.
    // This branch leaves chromaPanel_ as it was, and chromaShown stays false, so that panel ends
    // up hidden.
    auto* uvc = qobject_cast<KjSCamera*>(camera_);
    wb(uvc && uvc->xuCtrl() ? PanelRole::RGBWB : PanelRole::AWB);
  } else if (kind >= 4 && kind <= 6) {
    wb(kind == 6 ? PanelRole::ROIWB : PanelRole::RGBWBM);
    chroma(kind == 6 ? PanelRole::Chroma : PanelRole::ChromaNeg);
    // Kind 5 gets a current chroma member but never shows it, even when the camera has the
    // monochrome entry.
    chromaShown = mono && kind != 5;
  } else {
    // For any remaining kind only the misc member is chosen; the white-balance and chroma pointers
    // keep what they had.
    miscPanel_ = static_cast<KjMiscPanel*>(panel(PanelRole::Misc));
  }
  // Kinds 2 to 6 keep the miscellaneous member of the camera before.
  chromaPanel_->setVisible(chromaShown);
}

// Settles visibility from what the camera offers. The chroma panel is left out because
// chooseLookPanels has already shown or hidden it.
void KjCtrlPanel::showLookPanels() {
  const CameraParam& param = camera_->currentParam();
  panel(PanelRole::Color)->setVisible(true);
  wbPanel_->setVisible(camera_->isWBSupp());
  // Either entry is enough to show the panel. The debayer, tone-mapping and shutter entries do not
  // count here.
  miscPanel_->setVisible(param[ParamId::Denoise].flag || param[ParamId::Sharpnesss].flag);
  panel(PanelRole::Flip)->setVisible(param[ParamId::VFlip].flag || param[ParamId::HFlip].flag);
}

// Copies the camera's entries into the current panels: the flag enables a control, then value, min
// and max fill it. Values are written even for most controls that are disabled.
void KjCtrlPanel::reSetLookRange() {
  const CameraParam& p = camera_->currentParam();
  auto on = [&p](ParamId id) { return p[id].flag != 0; };
  // 7: white balance.
  wbPanel_->enableAWB(on(ParamId::AutoWhiteBalance));
  wbPanel_->enableTemp(on(ParamId::WhiteBalanceTemp));
  wbPanel_->enableTint(on(ParamId::WhiteBalanceTint));
  wbPanel_->enableWBR(on(ParamId::WhiteBalanceR));
  wbPanel_->enableWBG(on(ParamId::WhiteBalanceG));
  wbPanel_->enableWBB(on(ParamId::WhiteBalanceB));
  using WBSet = void (KjWBPanel::*)(unsigned, unsigned, unsigned);
  // Each entry is paired with its setter, so a further white-balance control needs a row here as
  // well as its own enable call above.
  const std::pair<ParamId, WBSet> wbValues[] = {{ParamId::WhiteBalanceTemp, &KjWBPanel::setTempValue},
                                                {ParamId::WhiteBalanceTint, &KjWBPanel::setTintValue},
                                                {ParamId::WhiteBalanceR, &KjWBPanel::setWBRValue},
                                                {ParamId::WhiteBalanceG, &KjWBPanel::setWBGValue},
                                                {ParamId::WhiteBalanceB, &KjWBPanel::setWBBValue}};
  // U turns each word into an unsigned one, so a negative word wraps: -10 goes in as 4294967286.
  for (const auto& [id, set] : wbValues) (wbPanel_->*set)(U(p[id].value), U(p[id].min), U(p[id].max));
  wbPanel_->setAutoWB(int(p[ParamId::AutoWhiteBalance].value));
  // 8: colour.
  auto* colour = colourPanel();
  colour->enableHue(on(ParamId::Hue));
  colour->enableSat(on(ParamId::Saturation));
  colour->enableBri(on(ParamId::Brightness));
  colour->enableCont(on(ParamId::Contrast));
  colour->enableGamma(on(ParamId::Gamma));
  using ColourSet = void (KjColorPanel::*)(unsigned, unsigned, unsigned);
  const std::pair<ParamId, ColourSet> colourValues[] = {{ParamId::Hue, &KjColorPanel::setHueValue},
                                                        {ParamId::Saturation, &KjColorPanel::setSatValue},
                                                        {ParamId::Brightness, &KjColorPanel::setBriValue},
                                                        {ParamId::Contrast, &KjColorPanel::setContValue},
                                                        {ParamId::Gamma, &KjColorPanel::setGammaValue}};
  for (const auto& [id, set] : colourValues) (colour->*set)(U(p[id].value), U(p[id].min), U(p[id].max));
  // 9: colour or grey.
  chromaPanel_->setColorModeChecked(p[ParamId::MonochromeEnable].value == 0);
  // 11: flips.
  auto* flip = static_cast<KjFlipPanel*>(panel(PanelRole::Flip));
  flip->enabledVFlip(on(ParamId::VFlip));
  flip->enabledHFlip(on(ParamId::HFlip));
  flip->setVFlipChecked(p[ParamId::VFlip].value != 0);
  flip->setHFlipChecked(p[ParamId::HFlip].value != 0);
  // 13: the miscellaneous panel.
  miscPanel_->enableSharpness(on(ParamId::Sharpnesss));
  miscPanel_->enableDenoise(on(ParamId::Denoise));
  miscPanel_->enableLownoise(on(ParamId::LowNoise));
  miscPanel_->enableDebayer(on(ParamId::Debayer));
  // The index is set only when the entry is offered. Set-up passes true as the last argument,
  // where onEventDebayer passes false.
  if (on(ParamId::Debayer)) miscPanel_->setDebayerIndex(int(p[ParamId::Debayer].value), true);
  miscPanel_->enabletonemapping(on(ParamId::ToneMapping));
  if (on(ParamId::ToneMapping)) miscPanel_->setTonemappingIndex(int(p[ParamId::ToneMapping].value), true);
  // Read before the list is refilled, since adding the first entry makes a choice for the camera
  // and the entry may then no longer tell that it was in global reset.
  const bool inReset = on(ParamId::GlobalReset) && p[ParamId::GlobalReset].value != 0;
  // Without this the entries of the last camera would stay in front and shift the indexes used
  // below.
  miscPanel_->clearItemShutter();
  // Global shutter wins over rolling shutter, so at most one of them is added and it takes index
  // 0.
  if (on(ParamId::GlobalShutter))
    miscPanel_->addItemShutter(MapLoader::value("ids_glsh"));
  else if (on(ParamId::RollingShutter))
    miscPanel_->addItemShutter(MapLoader::value("ids_rosh"));
  if (on(ParamId::GlobalReset)) miscPanel_->addItemShutter(MapLoader::value("ids_globalrs"));
  // Filling the list chose its first entry for the camera: a camera in
  // global reset behind a first entry is put back into it.
  const bool first = on(ParamId::GlobalShutter) || on(ParamId::RollingShutter);
  // With rolling shutter and global reset both offered, the reset is at index 1 and has to be
  // chosen here. Offered alone it is at index 0, which filling the list has already chosen.
  if (first && inReset) miscPanel_->setShutterIndex(1);
  miscPanel_->enableAntiShutter(on(ParamId::Antishutter));
  const stParam& sharp = p[ParamId::Sharpnesss];
  miscPanel_->setSharpnessValue(int(sharp.value), int(sharp.min), int(sharp.max));
  const stParam& denoise = p[ParamId::Denoise];
  miscPanel_->setDenoiseValue(int(denoise.value), int(denoise.min), int(denoise.max));
  // The sharpness panel shows this camera's word, not the last camera's
  // (its own field ranges stay).
  if (on(ParamId::Sharpnesss))
    static_cast<KjSharpPanel*>(panel(PanelRole::Sharp))->setSharpnessValue(int(sharp.value), 0, 0);
}

// The live view's shapes follow the flipped picture.
void KjCtrlPanel::onHFlipClicked(bool) {
  // The checked state is ignored: every click flips once, so a second click undoes the first.
  // Without a host, a view or a video view nothing happens.
  ShellHost* host = CurrentShellHost();
  KjView* view = host ? host->currentView() : nullptr;
  if (view && view->type() == VIEW_VIDEO) view->getMManager()->hFlip();
}

void KjCtrlPanel::onVFlipClicked(bool) {
  ShellHost* host = CurrentShellHost();
  KjView* view = host ? host->currentView() : nullptr;
  if (view && view->type() == VIEW_VIDEO) view->getMManager()->vFlip();
}

void KjCtrlPanel::onEventAutoWB(int value) { wbPanel_->setAutoWB(value); }

// Sets which white-balance controls can be used in each state. Only the blue and red fields are
// switched, green is left as it is, and an unknown state changes nothing.
void KjCtrlPanel::onEventAwbState(int value) {
  if (value == kAwbManual) {
    wbPanel_->enableWBB(true);
    wbPanel_->enableWBR(true);
    wbPanel_->enableBtnDft(true);
    wbPanel_->enableBtnPush(false);
  } else if (value == kAwbAuto) {
    wbPanel_->enableWBB(false);
    wbPanel_->enableWBR(false);
    wbPanel_->enableBtns(false);
  } else if (value == kAwbRegion) {
    wbPanel_->enableWBB(false);
    wbPanel_->enableWBR(false);
    wbPanel_->enableBtnDft(false);
    wbPanel_->enableBtnPush(true);
  }
}

// An event brings a value but no limits, so these handlers pass 0 for both min and max.
void KjCtrlPanel::onEventWBTint(int value) { wbPanel_->setTintValue(U(value), 0, 0); }
void KjCtrlPanel::onEventWBTemp(int value) { wbPanel_->setTempValue(U(value), 0, 0); }
void KjCtrlPanel::onEventWBRed(int value) { wbPanel_->setWBRValue(U(value), 0, 0); }
void KjCtrlPanel::onEventWBGreen(int value) { wbPanel_->setWBGValue(U(value), 0, 0); }
void KjCtrlPanel::onEventWBBlue(int value) { wbPanel_->setWBBValue(U(value), 0, 0); }

void KjCtrlPanel::onEventHue(int value) { colourPanel()->setHueValue(U(value), 0, 0); }
void KjCtrlPanel::onEventSaturation(int value) { colourPanel()->setSatValue(U(value), 0, 0); }
void KjCtrlPanel::onEventGamma(int value) { colourPanel()->setGammaValue(U(value), 0, 0); }
void KjCtrlPanel::onEventContrast(int value) { colourPanel()->setContValue(U(value), 0, 0); }
void KjCtrlPanel::onEventBrightness(int value) { colourPanel()->setBriValue(U(value), 0, 0); }

// Both panels are updated because the kind decides which one shows sharpness; the handler need not
// know which is on screen.
void KjCtrlPanel::onEventSharpness(int value) {
  static_cast<KjSharpPanel*>(panel(PanelRole::Sharp))->setSharpnessValue(value, 0, 0);
  miscPanel_->setSharpnessValue(value, 0, 0);
}

void KjCtrlPanel::onEventDenoise(int value) { miscPanel_->setDenoiseValue(value, 0, 0); }
void KjCtrlPanel::onEventDebayer(int value) { miscPanel_->setDebayerIndex(value, false); }
void KjCtrlPanel::onEventToneMapping(int value) { miscPanel_->setTonemappingIndex(value, false); }
// The value is an index into the list reSetLookRange built, so its meaning depends on which
// shutter entries the camera offers.
void KjCtrlPanel::onEventShutter(int value) { miscPanel_->setShutterIndex(value); }

void KjCtrlPanel::onEventRepaint(int value) {
  // The array order is the event's numbering: 0 is capture and 4 is misc. It is built on each
  // call, so 2 repaints whichever white-balance member is current.
  KjPanel* const panels[] = {capturePanel_, expPanel_, wbPanel_, panel(PanelRole::Color), miscPanel_};
  // Values below 0 or above 4 are dropped.
  if (value >= 0 && value < int(std::size(panels))) panels[value]->repaint();
}
