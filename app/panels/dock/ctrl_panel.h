// KjCtrlPanel: the control dock, the content of the main window's camera
// dock. It owns the camera list and every control panel, keeps at most one
// open camera (it owns it), decides which panels a camera shows, links the
// panels' signals to the camera and to itself and the camera's signals back
// (the link table, links.cpp), turns the camera's events into panel updates
// (the event table, events.cpp) and remembers which panels the user
// collapsed (settings group "PanelStatus").
//
// The panels are data: the panel table (panel_table.cpp) gives each panel's
// maker, how it starts and its status key; the shown-panel list and the
// all-panel list are orders of its roles. The camera list is its first row;
// every panel added to the dock adds its row.
//
// GUI thread only. From other threads come only the signal eventHotPlug
// (the SDK's hot-plug callback; its automatic connection queues it), the
// camera signals a camera emits on its own threads (queued the same way)
// and histogramCallback (a copy under the mailbox's leaf lock, handed over
// by one queued call).
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include "base/errors.h"
#include "brisomatcam.h"
#include "camera/events.h"
#include "camera/trigger_setup.h"
#include "camera/uvc_manager.h"
#include "panels/camlist/cam_list_panel.h"
#include "panels/dock/panel_table.h"
#include "sdk/lib_loader.h"
#include "views/view.h"

class KjCamera;
class KjCapturePanel;
class KjExpPanel;
class KjWBPanel;
class KjChromaPanel;
class KjColorPanel;
class KjMiscPanel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// A mains-frequency step in milliseconds as the exposure step: whole
// microseconds, at least 1.
long long ExposureStepUs(float ms);

class KjCtrlPanel : public QWidget {
  Q_OBJECT

 public:
  explicit KjCtrlPanel(QWidget* parent = nullptr);
  ~KjCtrlPanel() override;

  // Enables or disables the panels (the camera list stays enabled).
  void enablePanels(bool on);
  // Puts every panel back into the dock's layout in order and shows the
  // shown ones (after the dock bar had them).
  void reLayoutPanels();
  // The collapse state of the panels with a status key.
  void savePanelsStatus();
  void loadPanelsStatus();
  // A view tab was closed: the live view's closes the camera.
  void closeView(eViewType type);
  // Closes the open camera without a message (the window is closing).
  void shutdown();

  // Tests: makes the camera of a clicked entry in place of the kind's own
  // class (null: the kind's own); the entry's record is copied first.
  using CameraMaker = std::function<KjCamera*(const KJCamList& entry, QObject* parent)>;
  void setCameraMaker(CameraMaker maker) { cameraMaker_ = std::move(maker); }

  // The panels of the dock for the current camera, in display order, and
  // every panel in layout order.
  const QList<KjPanel*>& shownPanels() const { return shownPanels_; }
  const QList<KjPanel*>& allPanels() const { return allPanels_; }
  KjPanel* panel(PanelRole role) const { return panels_[size_t(role)]; }
  KjCamListPanel* camListPanel() const { return camListPanel_; }
  // The capture panel of the open camera's set (the normal one without).
  KjCapturePanel* capturePanel() const { return capturePanel_; }
  // The exposure panel of the open camera's set (the normal one without).
  KjExpPanel* exposurePanel() const { return expPanel_; }
  // The granularity exposure times are aligned to (microseconds, at least
  // 1) and the exposure time last shown in the panels.
  // The current members of the white-balance, chroma and miscellaneous
  // groups (before a camera: the temperature/tint, colour-or-grey and
  // with-sharpness panels).
  KjWBPanel* wbPanel() const { return wbPanel_; }
  KjChromaPanel* chromaPanel() const { return chromaPanel_; }
  KjMiscPanel* miscPanel() const { return miscPanel_; }
  long long exposureStep() const { return expStep_; }
  // The histogram copies handed to the panel since the dock was made.
  unsigned long long histogramDeliveries() const { return histDeliveries_; }
  // The histogram callback the dock installs in the camera: it copies the
  // four arrays (given as luminance, blue, green, red) into the rows red,
  // green, blue, grey and hands the copy to the GUI thread; the newest copy
  // wins and at most one hand-over is pending. Any thread.
  static void histogramCallback(const float* a1, const float* a2, const float* a3, const float* a4, void* ctx);
  long long lastExposureTime() const { return lastExpTime_; }
  // `t` aligned to the exposure step inside the open camera's exposure
  // range (the UVC kinds 3 to 6: unaltered): the nearest multiple of the
  // step, one step up below the minimum and one down above the maximum,
  // and the bound when no multiple lies in the range.
  long long alignExpTime(long long t) const;
  // The largest exposure time the controls offer: the ExposureTime
  // maximum, and no more than 5 s for a camera with a trigger.
  long long exposureTimeMax() const;
  static constexpr long long kTriggerExposureMax = 5000000;
  KjCamera* camera() const { return camera_; }
  QTimer* infoTimer() const { return infoTimer_; }
  QScrollArea* scrollArea() const { return scrollArea_; }

  // The table of records of each kind (read by the removal rule).
  static constexpr int kSdkTableSize = KJLibLoader::kMaxSdkCameras;
  static constexpr int kNamTableSize = KJLibLoader::kMaxNamCameras;

 signals:
  void notifyFpsInfo(const QString& text);
  void notifyTempInfo(const QString& text);
  void notifyRecordInfo(const QString& text);
  void notifyAutoCapInfo(const QString& text);
  // Raised by the SDK's hot-plug callback, on the SDK's thread.
  void eventHotPlug(const QString& id = QString());
  void eventTrigger(eTriggerType type);
  void errorOccured(eErrors error);
  void warnOccured(eWarnings warning);
  void openTriggerOptionDlg();
  void autoCaptureFinished();
  void saveDone(const QString& path);
  // The shown-panel list was rebuilt: the main window rebuilds its dock bar
  // from it (reLayoutActions), at once.
  void shownPanelsChanged(const QList<KjPanel*>& panels);
  // Each frame of a sequence run (the open camera's, relayed).
  void multiTriggerd(const QImage& image);

 public slots:
  // The I/O lines' settings and the trigger counter's reset to the open camera.
  void setIOControlParams(const IOParam& p);
  void resetTriggerCounter();
  // The trigger exposure time's limits as texts ("1m1s500ms250" and the
  // text of "ids_us"), appended to `min` and `max`.
  void getTriggerTimeString(QString& min, QString& max) const;
  // Opens `image` in a new image tab as a snapshot does.
  void openImageTab(const QImage& image);
  // The capture panel's timed capture started or stopped (custom-capture mode).
  void onStartCapture(bool start);
  // The timed capture of the main window's dialog started or stopped (the
  // capture panel's own run goes through onStartCapture).
  void startTimedCapture(bool start);
  // The capture panel's watermark text to the live view.
  void onShowWatermark(const QString& text);
  // The main window's quick save: the camera saves its last frame by the
  // image save rules.
  void onQuickSaveImage();
  // A camera event (the open camera's sendEvent); an event that does not
  // come from the open camera through that link is dropped.
  void handleEvent(eEvent event, int value);
  void onProcess(eAdvMode mode);
  // A network event (the main window relays the library's callback).
  void notifyEvent(unsigned event, unsigned value);

 private slots:
  void onCamClicked(KJCamList entry);
  void onShowVideoInfo();
  void onEventEnum();
  void onEventHotPlug(const QString& id);
  void onHistPanelHideStatusChanged(int type);
  void onAuxRectChanged();
  // A still of the camera's snapshot: a new image tab.
  void onImageCaptured(const QImage& image);
  // The camera's output formats (RGB24, and RGB48 for a deep mode).
  void UpdateFormatContent(int bitdepth, int mode, bool ipf);
  // A snapshot or save of the camera failed: error 4.
  void onCaptureFailed(const QString& what);
  // Triggered capture, timed capture and recording (trigger.cpp).
  void onTrigger(eTriggerType type);
  void onCaptureModeChanged(bool video);
  void onImageAutoCaptured(const QImage& image);
  void onStartedRecVideo(int flag);
  void onStopedRecVideo(int flag, const QString& info);
  // The exposure controls the dock handles itself (exposure.cpp).
  void onAutoExpStateChanged(int state);
  void onExpTimeStepChanged(float ms);
  void onSliderExpTimeChanged(int position);
  void onSliderExpTimeReleased();
  void onValueExpTimeEdit();
  void onExpDftClicked(bool checked = false);
  // The flip boxes: the live view's shapes follow the flipped picture
  // (nothing to mirror while the view holds no shapes).
  void onHFlipClicked(bool checked);
  void onVFlipClicked(bool checked);
  // The histogram, black offsets and the data's form (data.cpp).
  void onLevelChanged(ushort* low, ushort* high);
  void onDefBlackBalance(bool checked = false);
  void onSetBlackBalanceValue(unsigned short* values);
  void UpdateBlackBalanceRange(int bitdepth, int mode, bool ipf);
  void onBlackBlanceValueChanged(int value);
  void UpdateBlackLevelRange(int bitdepth, int mode, bool ipf);
  void UpdateFrameRange(int min, int max, int pre);
  void OnPFRValueChange(int value);
  void UpdatePixelFormatList(const char* name);
  void OnsetPrePixelFormat(int index);
  // The newest histogram handed over by histogramCallback.
  void deliverHistogram();
  // The corrections and the autofocus feedback (accessories.cpp).
  void onDfcCaptureClicked();
  void onDfcCaptureCallback(int step, int total);
  void onDfcEnabled(bool on);
  void onFfcCapture(int step, int total);
  void onFpncCapture(int step, int total);
  void onafFeedback(int type);

 private:
  friend struct DockEvents;

  void initSubPanels();
  void initPanel();
  void enumCamList(bool atConstruction);
  void enumUCamList();
  void enumNCamList();
  void enumSCamList();
  void openCamera();
  void closeDevice();
  void reConfigPanels();
  void reSetParamRange();
  void connectSignals();
  void disConnectSignals();
  // A party of the link table (links.cpp's LinkEnd), or null.
  QObject* linkEnd(int end) const;
  // Whether the open camera's id is in the newest list of its kind.
  bool openCameraListed() const;
  void onEventError(int value);
  void onEventWarning(int value);
  // Events 5 to 9, 11, 12 and 29 (exposure.cpp).
  void onEventAutoExp(int value);
  void onEventAeTarget(int value);
  void onEventLowLight(int value);
  void onEventExpTimeLabel(int value);
  void onEventGainLabel(int value);
  void onEventGain(int value);
  void onEventExpTime(int value);
  void onEventPowerFrequency(int value);
  // Events 14 to 25, 31 to 35 and 37 (look.cpp).
  void onEventAutoWB(int value);
  void onEventAwbState(int value);
  void onEventWBTint(int value);
  void onEventWBTemp(int value);
  void onEventWBRed(int value);
  void onEventWBGreen(int value);
  void onEventWBBlue(int value);
  void onEventHue(int value);
  void onEventSaturation(int value);
  void onEventGamma(int value);
  void onEventContrast(int value);
  void onEventBrightness(int value);
  void onEventSharpness(int value);
  void onEventDenoise(int value);
  void onEventDebayer(int value);
  void onEventToneMapping(int value);
  void onEventShutter(int value);
  void onEventRepaint(int value);
  // The look panels' choice by the camera's kind and their set-up.
  void chooseLookPanels(int kind);
  void showLookPanels();
  void reSetLookRange();
  KjColorPanel* colourPanel() const;
  // The network camera's white-balance capability word (byte 644 of its record).
  unsigned networkWBCaps() const;
  // Shows slider position p on both exposure displays.
  void showExpSliderPos(int position);
  // Sends `t` aligned to the camera and shows its position.
  void applyAlignedExpTime(long long t, bool showPosition);
  void updateExpTimeStep();
  // The current member of a row's group, or the row's own panel.
  KjPanel* groupPanel(const PanelRow& row) const;
  void reSetExposureRange();
  // Events 26, 27, 30 and 43 (data.cpp).
  void onEventHistMode(int value);
  void onEventHistChannel(int value);
  void onEventSubsample(int value);
  void onEventBps(int value);
  // The set-up of the histogram, black, frame, sample, bit-depth, binning
  // and bandwidth panels (data.cpp): which are shown, the binning lists,
  // and their values.
  void showDataPanels();
  void fillBinningLists();
  void reSetDataRange();
  // The histogram callback on (the panel open or in the dock bar) or off.
  void updateHistogramCallback();
  // The depth a black value is in after a bit-depth report (8 unless deep).
  static int BlackDepthOf(int bitdepth, int mode) { return mode > 0 ? bitdepth : 8; }
  // Events 36 and 38: a sequence ended; a countdown.
  void onEventTriggerDone(int value);
  void onEventTimerDialog(int value);
  // The correction, cooling, heat, autofocus and light panels
  // (accessories.cpp): events 2 to 4 and 40 to 42 and 44, which are shown
  // for the camera, their values, and the correction panels at rest.
  void onEventDfcGone(int value);
  void onEventFfcGone(int value);
  void onEventFpncGone(int value);
  void onEventAfMode(int value);
  void onEventAfPosition(int value);
  void onEventZoom(int value);
  void onEventLight(int value);
  void showAccessoryPanels(int kind);
  void reSetAccessoryRange();
  void resetCorrectionPanels();
  // A correction panel's reference is gone (unchecked, disabled); an SDK
  // reference's progress (total 0 or less: done, the box enabled).
  void dropReference(PanelRole role);
  void showSdkReference(PanelRole role, int step, int total);
  // The focus area is shown: the autofocus panel open in automatic mode.
  bool afAreaShown() const;
  // Events 28 and 39: the frame's size or format changed.
  void curPreviewResChanged(int value = 0);
  void curViewFormatChanged(int value = 0);

  std::array<KjPanel*, size_t(PanelRole::Count)> panels_{};
  KjCamListPanel* camListPanel_ = nullptr;
  KjCapturePanel* capturePanel_ = nullptr;
  KjExpPanel* expPanel_ = nullptr;
  KjWBPanel* wbPanel_ = nullptr;
  KjChromaPanel* chromaPanel_ = nullptr;
  KjMiscPanel* miscPanel_ = nullptr;
  QList<KjPanel*> shownPanels_;
  QList<KjPanel*> allPanels_;
  QVBoxLayout* panelLayout_ = nullptr;
  QScrollArea* scrollArea_ = nullptr;

  KjCamera* camera_ = nullptr;
  int openKind_ = 0;  // the list kind the open camera came from
  QTimer* infoTimer_ = nullptr;
  bool triggerSupported_ = false;
  long long expStep_ = 1;
  long long lastExpTime_ = 0;
  // Black balance: one grey value (a monochrome camera); the depths the
  // black-balance and black-level values are in for the open camera.
  bool bbGrey_ = false;
  int bbDepth_ = 8;
  int blDepth_ = 8;
  // The histogram's hand-over (histogramCallback): the newest copy under
  // its leaf lock, whether a delivery is queued, whether the panel takes
  // histograms now (kept by the GUI thread).
  struct HistMailbox {
    std::mutex lock;
    float rows[4][256] = {};
    std::atomic<bool> queued{false};
    std::atomic<bool> wanted{false};
  };
  std::unique_ptr<HistMailbox> hist_ = std::make_unique<HistMailbox>();
  unsigned long long histDeliveries_ = 0;

  std::unique_ptr<std::array<VaskcamDeviceV2, kSdkTableSize + 1>> sdkTable_;
  unsigned sdkCount_ = 0;
  std::unique_ptr<std::array<VasknamDevice, kNamTableSize + 1>> namTable_;
  unsigned namCount_ = 0;
  QVector<tagKJHAVRODev> uvcList_;
  QString openUvcId_;
  QString openUvcName_;
  CameraMaker cameraMaker_;
  // The timed capture's shots that could not be saved, and whether the
  // run's failure was reported (once a run).
  int autoCapUnsaved_ = 0;
  bool autoCapReported_ = false;
};
