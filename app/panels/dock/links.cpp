// The control dock's links and set-up for an opened camera: the link table
// of connectSignals and disConnectSignals, the panel set-up (reConfigPanels,
// reSetParamRange) and the region rectangles on the live view.
#include <array>

#include <QComboBox>
#include <QSlider>

#include "camera/camera.h"
#include "camera/uvc_camera.h"
#include "panels/capture/capture_panel.h"
#include "panels/color/chroma_panel.h"
#include "panels/misc/misc_panel.h"
#include "panels/wb/wb_panel.h"
#include "panels/dock/ctrl_panel.h"
#include "panels/format/bitdepth_panel.h"
#include "panels/frame/frame_panel.h"
#include "panels/exposure/exp_panel.h"
#include "panels/gain/gain_panel.h"
#include "panels/power/power_panel.h"
#include "views/video_view.h"

namespace {
// Who takes part in a link.
enum class LinkEnd {
  // The open camera. linkEnd gives null for it when none is open, and a row with a null end is
  // passed over.
  Camera,
  // The dock itself. It is also what linkEnd returns for a number that has no case of its own.
  Dock,
  // Whichever capture panel reConfigPanels chose (normal, trigger or custom), so one set of rows
  // serves all three. The rows reach only the panel that is current when the table is walked.
  Capture,
  // Also a chosen panel: the normal exposure panel or the LLExp one, depending on the camera's
  // kind.
  Exposure,
  Power,
  Gain,
  // Like Chroma and Misc below, this end is read from a dock member instead of being looked up by
  // a fixed role.
  WhiteBalance,
  Color,
  Chroma,
  Flip,
  Misc,
  Sharp,
  Hist,
  BlackBalance,
  BlackLevel,
  Frame,
  Sample,
  Bitdepth,
  Bps,
  HBinning,
  Dfc,
  Ffc,
  Fpnc,
  Tec,
  Heat,
  Af,
  Light,
};

// One link of the table: a signal of one end to a slot or signal of the
// other, by signature (SIGNAL()/SLOT() texts), as automatic connections.
// `sdkOnly`: the signal exists on the SDK camera only (not linked for the
// other kinds). Panels add their rows as they join the dock.
struct LinkRow {
  // Resolved to an object by linkEnd each time the table is walked; the table itself holds no
  // object pointers and so stays valid from one camera to the next.
  LinkEnd sender;
  // The text is matched against the sender's signals at run time. A misspelt name or argument list
  // still compiles, and the link then simply fails to be made, with a warning from Qt. When a
  // signal is renamed, its rows have to be changed by hand.
  const char* signal;
  LinkEnd receiver;
  // Usually a slot. Where it is a signal, as for saveDone, multiTriggerd and openTriggerOptionDlg,
  // the dock passes the sender's signal on as its own without any code in between. Its arguments
  // must match the leading arguments of the sender's signal.
  const char* method;
  // Read by connectSignals alone, where it keeps Qt from being asked for a signal the other camera
  // classes do not have. disConnectSignals walks all rows whatever this says.
  bool sdkOnly;
};
// Not constexpr: SIGNAL() and SLOT() note their place in debug builds.
const auto kLinkRows = std::to_array<LinkRow>({
    {LinkEnd::Camera, SIGNAL(saveDone(QString)), LinkEnd::Dock, SIGNAL(saveDone(QString)), false},
    {LinkEnd::Camera, SIGNAL(preciseFramerate(int, int, int)), LinkEnd::Dock, SLOT(UpdateFrameRange(int, int, int)),
     true},
    {LinkEnd::Camera, SIGNAL(setPixelFormatName(const char*)), LinkEnd::Dock, SLOT(UpdatePixelFormatList(const char*)),
     true},
    {LinkEnd::Camera, SIGNAL(setPrePixelFormat(int)), LinkEnd::Dock, SLOT(OnsetPrePixelFormat(int)), true},
    {LinkEnd::Camera, SIGNAL(getBitdepth(int, int, bool)), LinkEnd::Dock, SLOT(UpdateBlackBalanceRange(int, int, bool)),
     true},
    {LinkEnd::Camera, SIGNAL(getBitdepth(int, int, bool)), LinkEnd::Dock, SLOT(UpdateBlackLevelRange(int, int, bool)),
     true},
    {LinkEnd::Camera, SIGNAL(getBitdepth(int, int, bool)), LinkEnd::Dock, SLOT(UpdateFormatContent(int, int, bool)),
     true},
    {LinkEnd::Camera, SIGNAL(imageCaptured(QImage)), LinkEnd::Dock, SLOT(onImageCaptured(QImage)), false},
    {LinkEnd::Camera, SIGNAL(sendEvent(eEvent, int)), LinkEnd::Dock, SLOT(handleEvent(eEvent, int)), false},
    {LinkEnd::Camera, SIGNAL(auxRectChanged()), LinkEnd::Dock, SLOT(onAuxRectChanged()), false},
    {LinkEnd::Camera, SIGNAL(captureFailed(QString)), LinkEnd::Dock, SLOT(onCaptureFailed(QString)), false},
    {LinkEnd::Camera, SIGNAL(imageAutoCaptured(QImage)), LinkEnd::Dock, SLOT(onImageAutoCaptured(QImage)), false},
    {LinkEnd::Camera, SIGNAL(startedRecVideo(int)), LinkEnd::Dock, SLOT(onStartedRecVideo(int)), false},
    {LinkEnd::Camera, SIGNAL(stopedRecVideo(int, QString)), LinkEnd::Dock, SLOT(onStopedRecVideo(int, QString)), false},
    {LinkEnd::Camera, SIGNAL(multiTriggerd(QImage)), LinkEnd::Dock, SIGNAL(multiTriggerd(QImage)), false},
    {LinkEnd::Camera, SIGNAL(dfcCaptureCallback(int, int)), LinkEnd::Dock, SLOT(onDfcCaptureCallback(int, int)), false},
    {LinkEnd::Camera, SIGNAL(ffcCapture(int, int)), LinkEnd::Dock, SLOT(onFfcCapture(int, int)), true},
    {LinkEnd::Camera, SIGNAL(fpncCapture(int, int)), LinkEnd::Dock, SLOT(onFpncCapture(int, int)), true},
    {LinkEnd::Camera, SIGNAL(afFeedback(int)), LinkEnd::Dock, SLOT(onafFeedback(int)), false},
    {LinkEnd::Dock, SIGNAL(eventTrigger(eTriggerType)), LinkEnd::Camera, SLOT(onEventTrigger(eTriggerType)), false},
    {LinkEnd::Capture, SIGNAL(captureModeChanged(bool)), LinkEnd::Dock, SLOT(onCaptureModeChanged(bool)), false},
    {LinkEnd::Capture, SIGNAL(captureModeChanged(bool)), LinkEnd::Camera, SLOT(onCaptureModeChanged(bool)), false},
    {LinkEnd::Capture, SIGNAL(triggerTimeChange(unsigned long long)), LinkEnd::Camera,
     SLOT(onTriggerTimeChanged(unsigned long long)), false},
    {LinkEnd::Capture, SIGNAL(triggerSourceChange(int)), LinkEnd::Camera, SLOT(onTriggerSourceChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(triggerNumberChange(int)), LinkEnd::Camera, SLOT(onTriggerNumberChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(trigger(eTriggerType)), LinkEnd::Dock, SLOT(onTrigger(eTriggerType)), false},
    {LinkEnd::Capture, SIGNAL(btnOptionClicked()), LinkEnd::Dock, SIGNAL(openTriggerOptionDlg()), false},
    {LinkEnd::Capture, SIGNAL(focusValueChanged(int)), LinkEnd::Camera, SLOT(onFocusValueChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(lightValueChanged(int)), LinkEnd::Camera, SLOT(onLightValueChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(startCapture(bool)), LinkEnd::Dock, SLOT(onStartCapture(bool)), false},
    {LinkEnd::Capture, SIGNAL(showWatermark(QString)), LinkEnd::Dock, SLOT(onShowWatermark(QString)), false},
    {LinkEnd::Camera, SIGNAL(setBbVal(unsigned short*)), LinkEnd::Dock, SLOT(onSetBlackBalanceValue(unsigned short*)),
     true},
    {LinkEnd::Camera, SIGNAL(histLevelChanged(ushort*, ushort*)), LinkEnd::Dock, SLOT(onLevelChanged(ushort*, ushort*)),
     false},
    {LinkEnd::Capture, SIGNAL(curPrevResIndexChanged(int)), LinkEnd::Camera, SLOT(onCurPreviewResIndexChanged(int)),
     false},
    {LinkEnd::Capture, SIGNAL(curSnapResIndexChanged(int)), LinkEnd::Camera, SLOT(onCurSnapResIndexChanged(int)),
     false},
    {LinkEnd::Capture, SIGNAL(curFormatIndexChanged(int)), LinkEnd::Camera, SLOT(onCurFormatIndexChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(clickedBtnRecord(bool)), LinkEnd::Camera, SLOT(onRecordVideoClicked(bool)), false},
    {LinkEnd::Capture, SIGNAL(clickedBtnCapture(bool)), LinkEnd::Camera, SLOT(onCaptureImageClicked(bool)), false},
    {LinkEnd::Capture, SIGNAL(sliderPressed()), LinkEnd::Camera, SLOT(onSliderPressed()), false},
    {LinkEnd::Capture, SIGNAL(sliderReleased()), LinkEnd::Camera, SLOT(onSliderReleased()), false},
    {LinkEnd::Capture, SIGNAL(aexpStateChanged(int)), LinkEnd::Camera, SLOT(onAutoExpStateChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(expPanelHideStatusChanged(int)), LinkEnd::Camera, SLOT(onPanelHideStatusChanged(int)),
     false},
    {LinkEnd::Capture, SIGNAL(aexpStateChanged(int)), LinkEnd::Dock, SLOT(onAutoExpStateChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(expTgtValueChanged(int)), LinkEnd::Camera, SLOT(onExpTgtValueChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(expTimeValueChanged(int)), LinkEnd::Dock, SLOT(onSliderExpTimeChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(expTimeSliderReleased()), LinkEnd::Dock, SLOT(onSliderExpTimeReleased()), false},
    {LinkEnd::Capture, SIGNAL(expGainValueChanged(int)), LinkEnd::Camera, SLOT(onExpGainValueChanged(int)), false},
    {LinkEnd::Capture, SIGNAL(valueExpTimeEdit()), LinkEnd::Dock, SLOT(onValueExpTimeEdit()), false},
    {LinkEnd::Exposure, SIGNAL(sliderPressed()), LinkEnd::Camera, SLOT(onSliderPressed()), false},
    {LinkEnd::Exposure, SIGNAL(sliderReleased()), LinkEnd::Camera, SLOT(onSliderReleased()), false},
    {LinkEnd::Exposure, SIGNAL(stateAEChanged(int)), LinkEnd::Camera, SLOT(onAutoExpStateChanged(int)), false},
    {LinkEnd::Exposure, SIGNAL(stateAEChanged(int)), LinkEnd::Dock, SLOT(onAutoExpStateChanged(int)), false},
    {LinkEnd::Exposure, SIGNAL(stateLLCChanged(int)), LinkEnd::Camera, SLOT(onLowLightCompStateChanged(int)), false},
    {LinkEnd::Exposure, SIGNAL(clickedExpDft(bool)), LinkEnd::Camera, SLOT(onExpDftClicked(bool)), false},
    {LinkEnd::Exposure, SIGNAL(clickedExpDft(bool)), LinkEnd::Dock, SLOT(onExpDftClicked(bool)), false},
    {LinkEnd::Exposure, SIGNAL(valueAETgtChanged(int)), LinkEnd::Camera, SLOT(onExpTgtValueChanged(int)), false},
    {LinkEnd::Exposure, SIGNAL(valueExpTimeChanged(int)), LinkEnd::Dock, SLOT(onSliderExpTimeChanged(int)), false},
    {LinkEnd::Exposure, SIGNAL(expTimeSliderReleased()), LinkEnd::Dock, SLOT(onSliderExpTimeReleased()), false},
    {LinkEnd::Exposure, SIGNAL(valueExpGainChanged(int)), LinkEnd::Camera, SLOT(onExpGainValueChanged(int)), false},
    {LinkEnd::Exposure, SIGNAL(expPanelHideStatusChanged(int)), LinkEnd::Camera, SLOT(onPanelHideStatusChanged(int)),
     false},
    {LinkEnd::Exposure, SIGNAL(valueExpTimeEdit()), LinkEnd::Dock, SLOT(onValueExpTimeEdit()), false},
    {LinkEnd::BlackBalance, SIGNAL(clickedBB(bool)), LinkEnd::Camera, SLOT(onBBClicked(bool)), false},
    {LinkEnd::BlackBalance, SIGNAL(clickedBBDft(bool)), LinkEnd::Dock, SLOT(onDefBlackBalance(bool)), false},
    {LinkEnd::BlackBalance, SIGNAL(valueBBRedChanged(int)), LinkEnd::Camera, SLOT(onBBRedValueChanged(int)), false},
    {LinkEnd::BlackBalance, SIGNAL(valueBBGreenChanged(int)), LinkEnd::Camera, SLOT(onBBGreenValueChanged(int)), false},
    {LinkEnd::BlackBalance, SIGNAL(valueBBBlueChanged(int)), LinkEnd::Camera, SLOT(onBBBlueValueChanged(int)), false},
    {LinkEnd::BlackBalance, SIGNAL(valueBBGrayChanged(int)), LinkEnd::Camera, SLOT(onBBGrayValueChanged(int)), false},
    {LinkEnd::BlackBalance, SIGNAL(bbPanelHideStatusChanged(int)), LinkEnd::Camera, SLOT(onPanelHideStatusChanged(int)),
     false},
    {LinkEnd::BlackLevel, SIGNAL(sliderValChanged(int)), LinkEnd::Camera, SLOT(onBlackBlanceValueChanged(int)), false},
    {LinkEnd::BlackLevel, SIGNAL(sliderValChanged(int)), LinkEnd::Dock, SLOT(onBlackBlanceValueChanged(int)), false},
    {LinkEnd::WhiteBalance, SIGNAL(stateAutoWBChanged(int)), LinkEnd::Camera, SLOT(onAWBStateChanged(int)), false},
    {LinkEnd::WhiteBalance, SIGNAL(clickedWB(bool)), LinkEnd::Camera, SLOT(onWBClicked(bool)), false},
    {LinkEnd::WhiteBalance, SIGNAL(clickedWBDft(bool)), LinkEnd::Camera, SLOT(onWBDftClicked(bool)), false},
    {LinkEnd::WhiteBalance, SIGNAL(valueWBTempChanged(int)), LinkEnd::Camera, SLOT(onWBTempValueChanged(int)), false},
    {LinkEnd::WhiteBalance, SIGNAL(valueWBTintChanged(int)), LinkEnd::Camera, SLOT(onWBTintValueChanged(int)), false},
    {LinkEnd::WhiteBalance, SIGNAL(valueWBRChanged(int)), LinkEnd::Camera, SLOT(onWBRValueChanged(int)), false},
    {LinkEnd::WhiteBalance, SIGNAL(valueWBGChanged(int)), LinkEnd::Camera, SLOT(onWBGValueChanged(int)), false},
    {LinkEnd::WhiteBalance, SIGNAL(valueWBBChanged(int)), LinkEnd::Camera, SLOT(onWBBValueChanged(int)), false},
    {LinkEnd::WhiteBalance, SIGNAL(wbPanelHideStatusChanged(int)), LinkEnd::Camera, SLOT(onPanelHideStatusChanged(int)),
     false},
    {LinkEnd::WhiteBalance, SIGNAL(wbMode(int)), LinkEnd::Camera, SLOT(onWBMode(int)), false},
    {LinkEnd::Color, SIGNAL(clickedColorDft(bool)), LinkEnd::Camera, SLOT(onColorDftClicked(bool)), false},
    {LinkEnd::Color, SIGNAL(valueHueChanged(int)), LinkEnd::Camera, SLOT(onHueValueChanged(int)), false},
    {LinkEnd::Color, SIGNAL(valueSatChanged(int)), LinkEnd::Camera, SLOT(onSatValueChanged(int)), false},
    {LinkEnd::Color, SIGNAL(valueBriChanged(int)), LinkEnd::Camera, SLOT(onBriValueChanged(int)), false},
    {LinkEnd::Color, SIGNAL(valueConChanged(int)), LinkEnd::Camera, SLOT(onContrastValueChanged(int)), false},
    {LinkEnd::Color, SIGNAL(valueGamChanged(int)), LinkEnd::Camera, SLOT(onGammaValueChanged(int)), false},
    {LinkEnd::Power, SIGNAL(clickedLightFrequency(int, bool)), LinkEnd::Camera,
     SLOT(onLightFrequencyClicked(int, bool)), false},
    {LinkEnd::Power, SIGNAL(expTimeStepChanged(float)), LinkEnd::Dock, SLOT(onExpTimeStepChanged(float)), false},
    {LinkEnd::Frame, SIGNAL(valueFrameSpeedChanged(int)), LinkEnd::Camera, SLOT(onFrameSpeedLevelChanged(int)), false},
    {LinkEnd::Frame, SIGNAL(valueBandWidthChanged(int)), LinkEnd::Camera, SLOT(onBandWidthValueChanged(int)), false},
    {LinkEnd::Chroma, SIGNAL(clickedColorMode(int, bool)), LinkEnd::Camera, SLOT(onColorModeClicked(int, bool)), false},
    {LinkEnd::Sample, SIGNAL(clickedSubSample(int, bool)), LinkEnd::Camera, SLOT(onSubsampleClicked(int, bool)), false},
    {LinkEnd::Bitdepth, SIGNAL(clickedBitdepth(int, bool)), LinkEnd::Camera, SLOT(onBitdepthClicked(int, bool)), false},
    {LinkEnd::Bitdepth, SIGNAL(showPixelFormatName()), LinkEnd::Camera, SLOT(onShowPixelFormatName()), false},
    {LinkEnd::Flip, SIGNAL(clickedHFlip(bool)), LinkEnd::Camera, SLOT(onHFlipClicked(bool)), false},
    {LinkEnd::Flip, SIGNAL(clickedVFlip(bool)), LinkEnd::Camera, SLOT(onVFlipClicked(bool)), false},
    {LinkEnd::Flip, SIGNAL(clickedHFlip(bool)), LinkEnd::Dock, SLOT(onHFlipClicked(bool)), false},
    {LinkEnd::Flip, SIGNAL(clickedVFlip(bool)), LinkEnd::Dock, SLOT(onVFlipClicked(bool)), false},
    {LinkEnd::Hist, SIGNAL(levelChanged(ushort*, ushort*)), LinkEnd::Camera, SLOT(onLevelChanged(ushort*, ushort*)),
     false},
    {LinkEnd::Hist, SIGNAL(currentIndexChanged(int)), LinkEnd::Camera, SLOT(onCurHistChanneltIndexChanged(int)), false},
    {LinkEnd::Hist, SIGNAL(clickedHisDft(bool)), LinkEnd::Camera, SLOT(onHistDftClicked(bool)), false},
    {LinkEnd::Hist, SIGNAL(clickedHisAuto(bool)), LinkEnd::Camera, SLOT(onHistAutoClicked(bool)), false},
    {LinkEnd::Misc, SIGNAL(valueSharpnessChanged(int)), LinkEnd::Camera, SLOT(onSharpnessValueChanged(int)), false},
    {LinkEnd::Misc, SIGNAL(valueDenoiseChanged(int)), LinkEnd::Camera, SLOT(onDenoiseValueChanged(int)), false},
    {LinkEnd::Misc, SIGNAL(clickedMiscDefault()), LinkEnd::Camera, SLOT(onMiscDftClicked()), false},
    {LinkEnd::Misc, SIGNAL(enableLowNoise(int)), LinkEnd::Camera, SLOT(onEnableLowNoise(int)), false},
    {LinkEnd::Misc, SIGNAL(setAntiShutter(int)), LinkEnd::Camera, SLOT(onSetAntiShutter(int)), false},
    {LinkEnd::Misc, SIGNAL(ShutterCbbIndexChanged(int)), LinkEnd::Camera, SLOT(onShutterCbbIndexChanged(int)), false},
    {LinkEnd::Misc, SIGNAL(ToneMappingCbbIndexChanged(int)), LinkEnd::Camera, SLOT(onToneMappingCbbIndexChanged(int)),
     false},
    {LinkEnd::Misc, SIGNAL(DebayerCbbIndexChanged(int)), LinkEnd::Camera, SLOT(onDebayerCbbIndexChanged(int)), false},
    {LinkEnd::Gain, SIGNAL(clickedGain(int, bool)), LinkEnd::Camera, SLOT(onGainClicked(int, bool)), false},
    {LinkEnd::Sharp, SIGNAL(clickedSharpDft()), LinkEnd::Camera, SLOT(onSharpDftClicked()), false},
    {LinkEnd::Sharp, SIGNAL(valueSharpChanged(int)), LinkEnd::Camera, SLOT(onSharpValueChanged(int)), false},
    {LinkEnd::Hist, SIGNAL(histPanelHideStatusChanged(int)), LinkEnd::Dock, SLOT(onHistPanelHideStatusChanged(int)),
     false},
    {LinkEnd::Bps, SIGNAL(clickedBpsDft()), LinkEnd::Camera, SLOT(onBpsDftClicked()), false},
    {LinkEnd::Bps, SIGNAL(valueBpsChanged(int)), LinkEnd::Camera, SLOT(onBpsValueChanged(int)), false},
    {LinkEnd::Bps, SIGNAL(sliderPressed()), LinkEnd::Camera, SLOT(onSliderPressed()), false},
    {LinkEnd::Bps, SIGNAL(sliderReleased()), LinkEnd::Camera, SLOT(onSliderReleased()), false},
    {LinkEnd::HBinning, SIGNAL(curHBinningChanged(int, int)), LinkEnd::Camera, SLOT(onHBinningChanged(int, int)),
     false},
    {LinkEnd::Tec, SIGNAL(tecStatusChanged(bool, int)), LinkEnd::Camera, SLOT(onTecStatusChanged(bool, int)), false},
    {LinkEnd::Tec, SIGNAL(tecTempChanged(int)), LinkEnd::Camera, SLOT(onTecTempChanged(int)), false},
    {LinkEnd::Tec, SIGNAL(fanSpeedLevelChanged(int)), LinkEnd::Camera, SLOT(onFanSpeedLevelChanged(int)), false},
    {LinkEnd::Heat, SIGNAL(heatvalchanged(int)), LinkEnd::Camera, SLOT(onHeatLevelChanged(int)), false},
    {LinkEnd::Dfc, SIGNAL(clickedDfcCapture()), LinkEnd::Dock, SLOT(onDfcCaptureClicked()), false},
    {LinkEnd::Dfc, SIGNAL(dfcStatusChanged(bool)), LinkEnd::Dock, SLOT(onDfcEnabled(bool)), false},
    {LinkEnd::Ffc, SIGNAL(clickedFfcCapture(int)), LinkEnd::Camera, SLOT(onCaptureFfc(int)), false},
    {LinkEnd::Ffc, SIGNAL(ffcStatusChanged(bool)), LinkEnd::Camera, SLOT(onFfcEnabled(bool)), false},
    {LinkEnd::Fpnc, SIGNAL(clickedFpncCapture(int)), LinkEnd::Camera, SLOT(onCaptureFpnc(int)), false},
    {LinkEnd::Fpnc, SIGNAL(fpncStatusChanged(bool)), LinkEnd::Camera, SLOT(onFpncEnabled(bool)), false},
    {LinkEnd::Af, SIGNAL(clickedAfMode(int)), LinkEnd::Camera, SLOT(onAfModeChanged(int)), false},
    {LinkEnd::Af, SIGNAL(valuePositionChanged(int)), LinkEnd::Camera, SLOT(onAfPositionChanged(int)), false},
    {LinkEnd::Af, SIGNAL(valueZoomChanged(int)), LinkEnd::Camera, SLOT(onZoomChanged(int)), false},
    {LinkEnd::Af, SIGNAL(sliderPressed()), LinkEnd::Camera, SLOT(onSliderPressed()), false},
    {LinkEnd::Af, SIGNAL(sliderReleased()), LinkEnd::Camera, SLOT(onSliderReleased()), false},
    {LinkEnd::Af, SIGNAL(afPanelHideStatusChanged(int)), LinkEnd::Camera, SLOT(onPanelHideStatusChanged(int)), false},
    {LinkEnd::Light, SIGNAL(valueLightChanged(int)), LinkEnd::Camera, SLOT(onLightValueChanged(int)), false},
    {LinkEnd::Light, SIGNAL(sliderPressed()), LinkEnd::Camera, SLOT(onSliderPressed()), false},
    {LinkEnd::Light, SIGNAL(sliderReleased()), LinkEnd::Camera, SLOT(onSliderReleased()), false},
});

// The mark of the format box's entries.
const QString kResolutionText = QStringLiteral("%1 x %2");
}  // namespace

// Turns an end of a row into the object that plays it at this moment. The number is a LinkEnd
// passed as an int, as that enum is local to this source file and unknown to the class
// declaration. The answer changes when camera_ or a chosen panel changes, so links must be removed
// while those members still point to the objects that were linked. A new LinkEnd needs a case
// here, or its rows silently act on the dock.
QObject* KjCtrlPanel::linkEnd(int end) const {
  switch (LinkEnd(end)) {
    case LinkEnd::Camera:
      return camera_;
    // The capture and exposure ends follow the choice made in reConfigPanels, so connectSignals
    // has to run after that choice.
    case LinkEnd::Capture:
      return capturePanel_;
    case LinkEnd::Exposure:
      return expPanel_;
    case LinkEnd::Power:
      return panel(PanelRole::Power);
    case LinkEnd::Gain:
      return panel(PanelRole::Gain);
    case LinkEnd::WhiteBalance:
      return wbPanel_;
    case LinkEnd::Color:
      return panel(PanelRole::Color);
    case LinkEnd::Chroma:
      return chromaPanel_;
    case LinkEnd::Flip:
      return panel(PanelRole::Flip);
    case LinkEnd::Misc:
      return miscPanel_;
    case LinkEnd::Sharp:
      return panel(PanelRole::Sharp);
    case LinkEnd::Hist:
      return panel(PanelRole::Hist);
    case LinkEnd::BlackBalance:
      return panel(PanelRole::BlackBalance);
    case LinkEnd::BlackLevel:
      return panel(PanelRole::BlackLevel);
    case LinkEnd::Frame:
      return panel(PanelRole::Frame);
    case LinkEnd::Sample:
      return panel(PanelRole::Sample);
    case LinkEnd::Bitdepth:
      return panel(PanelRole::Bitdepth);
    case LinkEnd::Bps:
      return panel(PanelRole::Bps);
    case LinkEnd::HBinning:
      return panel(PanelRole::HBinning);
    case LinkEnd::Dfc:
      return panel(PanelRole::Dfc);
    case LinkEnd::Ffc:
      return panel(PanelRole::Ffc);
    case LinkEnd::Fpnc:
      return panel(PanelRole::Fpnc);
    case LinkEnd::Tec:
      return panel(PanelRole::Tec);
    case LinkEnd::Heat:
      return panel(PanelRole::Heat);
    case LinkEnd::Af:
      return panel(PanelRole::Af);
    case LinkEnd::Light:
      return panel(PanelRole::Light);
    // The method is const but connect needs a mutable object, hence the cast. The dock shares this
    // branch with unknown numbers.
    case LinkEnd::Dock:
    default:
      return const_cast<KjCtrlPanel*>(this);
  }
}

// Removes the table's links before making them, because Qt allows the same link twice and each
// signal would then arrive twice. Rows are linked in table order, and Qt calls the receivers of
// one signal in the order they were linked: getBitdepth reaches the black balance, then the black
// level, then the format content, and stateAEChanged reaches the camera before the dock. Moving
// rows of the same signal changes that order.
void KjCtrlPanel::connectSignals() {
  disConnectSignals();
  if (!camera_) return;
  // Kind 1 is the SDK camera, the only kind that gets the sdkOnly rows.
  const bool sdkCamera = camera_->camType() == 1;
  for (const LinkRow& row : kLinkRows) {
    if (row.sdkOnly && !sdkCamera) continue;
    QObject* from = linkEnd(int(row.sender));
    QObject* to = linkEnd(int(row.receiver));
    // An automatic connection runs the slot directly when the signal is emitted in the receiver's
    // own thread and queues it otherwise. What the camera emits from a thread of its own therefore
    // reaches the dock on the GUI thread. A queued argument has to be of a type known to Qt's
    // meta-type system, which matters when a row with a new argument type is added. A row whose
    // panel does not exist is skipped.
    if (from && to) connect(from, row.signal, to, row.method, Qt::AutoConnection);
  }
}

// Must run while camera_ still points to the linked camera: once it is null the method returns at
// once and the links stay as they are. It names the same four parts that connectSignals used, so
// it removes exactly the table's links and no others between these objects. Rows that were never
// linked do no harm, since disconnect then just returns false.
void KjCtrlPanel::disConnectSignals() {
  if (!camera_) return;
  for (const LinkRow& row : kLinkRows) {
    QObject* from = linkEnd(int(row.sender));
    QObject* to = linkEnd(int(row.receiver));
    if (from && to) disconnect(from, row.signal, to, row.method);
  }
  // The links the set-up made: the pixel-format box and the precise frame rate.
  QObject* formats = static_cast<KjBitdepthPanel*>(panel(PanelRole::Bitdepth))->pixelFormatCombo;
  // The frame-rate slider and the pixel-format box are linked outside the table, by
  // UpdateFrameRange and OnsetPrePixelFormat once the camera has announced its settings. The loop
  // above does not cover them, so a link added in those methods needs its own line here.
  QObject* rate = static_cast<KjFramePanel*>(panel(PanelRole::Frame))->preciseFrameRateSlider;
  // While this link stands, any change of the box's selection is sent to the camera as a new pixel
  // format, including one caused by refilling the list.
  disconnect(formats, SIGNAL(currentIndexChanged(int)), camera_, SLOT(onSetPixelFormat(int)));
  // The slider feeds two receivers: the camera, which gets the rate, and the dock, which writes it
  // to the label. Both links are removed, and UpdateFrameRange makes them again when a camera
  // announces its range.
  disconnect(rate, SIGNAL(valueChanged(int)), camera_, SLOT(onPFRValueChange(int)));
  disconnect(rate, SIGNAL(valueChanged(int)), this, SLOT(OnPFRValueChange(int)));
}

// Sets the dock up for the current camera, or for none. The steps build on each other: the panels
// are chosen, shown or hidden, and their boxes filled; the list of shown panels is built from the
// result; then the links are made to the chosen panels, and last the values are loaded. A panel
// chosen or hidden after the list is built would be missing from it or wrongly in it.
void KjCtrlPanel::reConfigPanels() {
  // 1: the members of the panel groups are hidden, then the camera's kind
  // chooses the current ones (the groups join with their panels).
  for (PanelRole role :
       {PanelRole::NCapture, PanelRole::Trigger, PanelRole::OemCapture, PanelRole::NExp, PanelRole::LLExp})
    if (KjPanel* member = panel(role)) member->setVisible(false);
  // 2: the capture panel: the trigger panel for an SDK camera with a
  // trigger, else the normal one; the exposure panel by the kind.
  const CameraParam none;
  // Without a camera a default block takes its place, so the support flags below can be read
  // without a null check each time. It is declared ahead of the reference so that it outlives it.
  const CameraParam& param = camera_ ? camera_->currentParam() : none;
  // Kind 0 means no camera and matches none of the kind tests below.
  const int kind = camera_ ? camera_->camType() : 0;
  // Set for every kind and before the values are loaded, because exposureTimeMax caps the exposure
  // range by it when reSetParamRange fills the sliders.
  triggerSupported_ = param[ParamId::TriggerSwitch].flag != 0;
  // The custom-capture panel, where the build has it, for every SDK camera.
  PanelRole captureRole = PanelRole::NCapture;
  // The order of the tests decides. An SDK camera with a trigger gets the custom panel if the
  // build has one, and the trigger panel only if not; an SDK camera without a trigger then gets
  // the normal panel. Other kinds always get the normal panel, even with a trigger flag. With no
  // camera, the custom panel is preferred where it exists.
  if (kind == 1 && panel(PanelRole::OemCapture))
    captureRole = PanelRole::OemCapture;
  else if (kind == 1 && triggerSupported_)
    captureRole = PanelRole::Trigger;
  else if (!camera_ && panel(PanelRole::OemCapture))
    captureRole = PanelRole::OemCapture;
  // From here on capturePanel_ is the panel that the links, the box filling, the value loading and
  // the region rectangles use. The chosen role must have a panel, since it is used below without a
  // check.
  capturePanel_ = static_cast<KjCapturePanel*>(panel(captureRole));
  auto* normalExp = static_cast<KjExpPanel*>(panel(PanelRole::NExp));
  // No camera, or a kind outside 1 to 6, matches no branch and leaves expPanel_ as it was. It is
  // used below without a check, so it must already be set when this runs without a camera.
  if (kind == 1 || kind == 2) {
    expPanel_ = normalExp;
    // The normal panel is shared between kinds, so each branch writes msUnit; otherwise a camera
    // of kind 1 opened after one of kind 4 would keep the value true. Kinds 4 to 6, which set it,
    // are also those for which the exposure dialog gets true as its unit argument.
    expPanel_->msUnit = false;
  } else if (kind == 3) {
    // The cast gives null if the camera is not a KjSCamera. The normal panel is used only when the
    // cast succeeds and xuCtrl() holds; in both other cases it is the LLExp panel.
    auto* uvc = qobject_cast<KjSCamera*>(camera_);
    expPanel_ = uvc && uvc->xuCtrl() ? normalExp : static_cast<KjExpPanel*>(panel(PanelRole::LLExp));
    expPanel_->msUnit = false;
  } else if (kind >= 4 && kind <= 6) {
    expPanel_ = normalExp;
    expPanel_->msUnit = true;
  }
  if (camera_) chooseLookPanels(kind);
  // 3: the exposure panel is shown unless the trigger panel is the capture
  // panel (it carries the exposure controls itself).
  capturePanel_->setVisible(true);
  // Compared by pointer with the trigger panel, so under the normal or custom capture panel the
  // exposure panel is shown as well.
  expPanel_->setVisible(capturePanel_ != panel(PanelRole::Trigger));
  // Power and gain are set on every run, with or without a camera, from the flags of the block in
  // use. The panels handled in the camera branch below keep their visibility when no camera is
  // open.
  panel(PanelRole::Power)->setVisible(param[ParamId::PowerFrequency].flag != 0);
  panel(PanelRole::Gain)->setVisible(param[ParamId::ConversionGain].flag != 0);
  if (camera_) {
    showLookPanels();
    showDataPanels();
    showAccessoryPanels(kind);
  }
  // 4: both boxes hold the camera's resolution list.
  capturePanel_->clearComBox();
  // Both boxes get the same entries in the same order as the camera's list. The camera's preview
  // and snapshot settings are indexes into that list, and reSetParamRange selects by them, so an
  // entry must not be sorted, skipped or added in between.
  if (camera_) {
    for (const QSize& size : camera_->resolutionList()) {
      // A size of 1920 by 1080 becomes "1920 x 1080".
      const QString text = kResolutionText.arg(size.width()).arg(size.height());
      capturePanel_->appendSnapRes(text);
      capturePanel_->appendPreviewRes(text);
    }
  }
  // 5
  capturePanel_->appendFormat(QStringLiteral("RGB24"));
  // RGB24 is entry 0 and RGB48, offered only when the current bit-depth value is above 0, is entry
  // 1. reSetParamRange uses that same value as the index: 0 selects RGB24 and 1 selects RGB48.
  if (camera_ && camera_->currentParam()[ParamId::BitDepth].value > 0)
    capturePanel_->appendFormat(QStringLiteral("RGB48"));
  capturePanel_->initComBox();
  // 6: the binning lists.
  fillBinningLists();
  // 7: the shown panels are the panels of the layout order not hidden.
  shownPanels_.clear();
  // isHidden tells whether the panel itself was hidden. isVisible would not do: it is also false
  // for every panel while the dock or its window is not on screen, and the list would come out
  // empty. The order is that of allPanels_.
  for (KjPanel* p : allPanels_) {
    if (!p->isHidden()) shownPanels_.append(p);
  }
  // 8
  emit shownPanelsChanged(shownPanels_);
  loadPanelsStatus();
  // The links have to exist before the values are loaded, because reSetDataRange makes the camera
  // announce its black balance, level range and frame-rate range through signals. Without the
  // links those announcements would reach nobody and the panels would keep their former ranges.
  connectSignals();
  reSetParamRange();
}

// Loads every panel from the camera's current block. It relies on reConfigPanels having chosen the
// panels, filled the resolution and format boxes and set triggerSupported_. Without a camera or a
// capture panel it does nothing, and the panels keep what they show.
void KjCtrlPanel::reSetParamRange() {
  // Each panel loads its values, ranges and capabilities from the camera's
  // current block here as it joins the dock.
  if (!camera_ || !capturePanel_) return;
  const CameraParam& param = camera_->currentParam();
  // 1: capture.
  const bool editable = param[ParamId::ExposureTimeEdit].flag != 0;
  // Both panels get the flag, since either one can carry the exposure time control and its edit
  // request.
  capturePanel_->expTimeEditable = editable;
  expPanel_->expTimeEditable = editable;
  capturePanel_->enableUI(0, true);
  capturePanel_->enableUI(1, true);
  // These are positions in the lists filled by reConfigPanels, so the boxes must already hold this
  // camera's entries.
  capturePanel_->setPreviewBoxIndex(int(param[ParamId::PreviewResolution].value));
  capturePanel_->setSnapBoxIndex(int(param[ParamId::SnapResolution].value));
  // The bit-depth value doubles as the index of the format entry, which is why reConfigPanels adds
  // the second entry only for a value above 0.
  capturePanel_->setFormatBoxIndex(int(param[ParamId::BitDepth].value));
  capturePanel_->setVideoModeOn(true);
  // The record button is put back to its idle state, whatever it showed for the camera before.
  capturePanel_->setRecordState(false);
  capturePanel_->enableUI(4, true);
  capturePanel_->enableUI(15, true);
  // 2 to 4: exposure.
  reSetExposureRange();
  // 4: the trigger's time, count and sources (the sources before the chosen one).
  capturePanel_->setTriggerTimeValue(param[ParamId::TriggerSwitch].value, long(param[ParamId::TriggerSwitch].max));
  capturePanel_->setTriggerNumberValue(int(param[ParamId::TriggerNumber].value), param[ParamId::TriggerNumber].flag);
  capturePanel_->initTriggerSource(unsigned(param[ParamId::ModelFlags].value), param[ParamId::ModelFlags].flag);
  capturePanel_->setTriggerSourceValue(int(param[ParamId::TriggerSource].value), param[ParamId::TriggerSource].flag);
  // 4: the focus motor and the light, where the camera has them.
  if (const stParam& focus = param[ParamId::Focus]; focus.flag)
    capturePanel_->setFocusValue(int(focus.value), int(focus.min), int(focus.max));
  // Where the flag is not set the control is left untouched; nothing resets it here.
  if (const stParam& light = param[ParamId::LightSource]; light.flag)
    capturePanel_->setLightSourceValue(int(light.value), int(light.min), int(light.max));

  // 11: power. Its setter reports as a click does (when the button
  // changes); the step follows the camera's light in any case, and a camera
  // without a mains setting aligns to 1 µs.
  const stParam& power = param[ParamId::PowerFrequency];
  // The step is written directly as well, as onExpTimeStepChanged would only run if the button
  // changed: two cameras in a row with the same mains setting would otherwise leave the second
  // with whatever step was stored. StepOf gives milliseconds, so 10 is stored as 10000. With a
  // step of 1 the alignment only applies the range, and 12345 stays 12345.
  expStep_ = power.flag ? ExposureStepUs(KjPowerPanel::StepOf(int(power.value))) : 1;
  // The links already exist here, so a changed button does report its step to the dock, and the
  // current exposure time is then aligned to it and sent to the camera.
  if (power.flag) static_cast<KjPowerPanel*>(panel(PanelRole::Power))->setChecked(int(power.value), true);
  // 7 to 9, 11 and 13: the look panels.
  reSetLookRange();
  // 5, 6, 9, 10 and 15: the histogram, black, frame, sample, bit-depth,
  // bandwidth and binning panels.
  reSetDataRange();
  // 12 and 15: cooling, heat, autofocus and light.
  reSetAccessoryRange();
  // 14: conversion gain.
  if (param[ParamId::ConversionGain].flag) {
    auto* gain = static_cast<KjGainPanel*>(panel(PanelRole::Gain));
    // The first argument chooses the form of the panel: 2 for HDR gain, 1 for MCG gain, 0 for
    // plain conversion gain. The first supported one wins, so a camera with both the HDR and the
    // MCG flag gets form 2. None of it is read unless conversion gain itself is supported, which
    // is also the condition for showing the panel.
    if (param[ParamId::HdrGain].flag)
      gain->setGainMode(2, int(param[ParamId::HdrGain].value), true);
    else if (param[ParamId::McgGain].flag)
      gain->setGainMode(1, int(param[ParamId::McgGain].value), true);
    else
      gain->setGainMode(0, int(param[ParamId::ConversionGain].value), true);
  }
}

// Puts the four region rectangles on the camera's live view and then decides for each whether it
// is seen. The positions are set even for areas that end up hidden, so an area shown later is
// already in the right place. Nothing is kept in the dock: each call works from the present state
// of the camera and panels.
void KjCtrlPanel::onAuxRectChanged() {
  if (!camera_) return;
  // The camera fills these in the order black balance, exposure, white balance. All three are
  // plain QRects, so swapped arguments would compile and exchange the areas on the view.
  QRect abb, ae, awb;
  camera_->getRects(abb, ae, awb);
  const QRect focus = camera_->getAfRect();
  // The camera may have no live view, in which case there is nothing to place the areas on.
  KjVideoView* view = camera_->liveView();  // the live view of the camera's tab
  if (!view) return;
  view->setAuxRect(AUXRECT_AE, ae);
  view->setAuxRect(AUXRECT_WB, awb);
  view->setAuxRect(AUXRECT_BB, abb);
  view->setAuxRect(AUXRECT_AF, focus);
  // The exposure area follows the panel that carries the exposure
  // controls: the capture panel for a camera with a trigger whose exposure
  // panel is not shown, else the exposure panel (with the camera's region
  // support).
  bool hideAe = true;
  // Only the trigger panel takes this branch. The normal and the custom capture panel leave the
  // decision to the exposure panel, which reConfigPanels shows beside them.
  if (capturePanel_ == panel(PanelRole::Trigger)) {
    // Seen only while the panel is open, out of trigger mode and on auto exposure; any one of the
    // three failing hides the area. An open panel in trigger mode therefore hides it even with
    // auto exposure on.
    hideAe = capturePanel_->isCollapse() || capturePanel_->isTriggerMode() || !capturePanel_->isAutoExp();
  } else {
    // The bracket states when the area is seen and the negation turns that into the hide flag.
    // Here the camera's support for an exposure region counts too: without it the area stays
    // hidden even with the panel open and auto exposure on.
    hideAe = !(camera_->isEXPROISupp() && !expPanel_->isCollapse() && expPanel_->isAutoExp());
  }
  view->hideAuxRect(AUXRECT_AE, hideAe);
  // The white-balance area while its panel is open on a region mode.
  view->hideAuxRect(AUXRECT_WB,
                    !(camera_->isWBSupp() && camera_->isWBROISupp() && !wbPanel_->isCollapse() && wbPanel_->isROi()));
  // The black-balance area while its panel is open.
  view->hideAuxRect(AUXRECT_BB, panel(PanelRole::BlackBalance)->isCollapse());
  // The focus area while the autofocus panel is open in automatic mode.
  view->hideAuxRect(AUXRECT_AF, !afAreaShown());
}
