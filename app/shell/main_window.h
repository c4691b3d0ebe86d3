// MainWindow: the application's one window. Its frame: the view tabs in the
// middle (live video, images), the camera dock at the side (the control dock
// goes there), the bottom dock with a tab widget, the compact dock bar that
// replaces the side docks when they are hidden, and the status bar with its
// four items (frame rate, temperature, recording, timed capture) beside the
// current view's size and zoom and the transient texts.
// It serves the layers below as their ShellHost and MeasureHost.
#pragma once

#include <functional>
#include <utility>

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include "base/errors.h"
#include "base/measure_host.h"
#include "base/shell_host.h"
#include "measure/measure_codes.h"
#include "camera/trigger_setup.h"
#include "files/save_rules.h"
#include "measure/calibration/calibration_dialog.h"
#include "measure/calibration/auto_edge.h"

class KjAutoCaptureDlg;
class KjMeasureBar;
class KjMeasureInfo;
class KjShape;
class KjCtrlPanel;
class KjTriggerOptionDlg;
class KjDockBar;
class KjPanel;
class QDockWidget;
class QKeyEvent;
class QLabel;
class QTabWidget;
class QTimer;

class MainWindow : public QMainWindow, public ShellHost, public MeasureHost {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // ShellHost
  KjView* videoView() const override;
  KjView* currentView() const override;
  KjView* viewTab(const QString& title) const override;
  KjVideoView* createVideoView() override;
  KjImageView* createImageView(bool unsaved) override;
  bool addViewTab(KjView* view, const QString& title, int width, int height, bool makeCurrent, double resolution,
                  QImage::Format format) override;
  void updateStatusBar() override;
  void showMessage(const QString& text, int timeoutMs) override;
  void resetAdvStatus(bool enable) override;
  void enableAutoCap(bool enable) override;
  double calibrationResolution() const override;
  QString getCaptureName() override;
  QString imageFileType() const override { return saveRules_.fileType; }
  int getCaptureTime() const override;
  int getCaptureNum() const override;
  int getCaptureTotalTime() const override;
  int getCaptureCompTime() const override;
  void setCapOem(const bool& running) override;
  bool isCapOem() const { return capOem_; }

  // Triggered and timed capture (main_window_capture.cpp): the one trigger
  // options dialog and auto-capture dialog, the stored show mode and I/O
  // lines' settings (read at start, written at exit).
  KjTriggerOptionDlg* triggerOptionDialog() const { return triggerDlg_; }
  KjAutoCaptureDlg* autoCaptureDialog() const { return autoCapDlg_; }
  QAction* autoCaptureAction() const { return autoCapAction_; }
  eTriggerShowMode triggerShowMode() const { return showMode_; }
  const IOParam& ioParam() const { return ioParam_; }
  // Opens the trigger options dialog (the trigger panel's options button).
  void onOpenTriggerOptionDlg();
  // The timed-capture action: starts a run after the dialog, or stops it.
  void onAutoCap();
  void onTriggerCounterReset();
  // One frame of a sequence run, by the show mode.
  void onMultiTrigger(const QImage& image);
  bool saveWithLayer() const override { return withLayer_; }

  // The image save rules (folder, names, file type) every capture uses.
  const SSParam& imageSaveRules() const { return saveRules_; }
  void setImageSaveRules(const SSParam& rules) { saveRules_ = rules; }
  // Saves the current tab's image by the save rules (the Save action); the
  // status text, or empty (error 4 is shown) when nothing was written.
  QString saveCurrentImage();
  QAction* quickSaveAction() const { return quickSaveAction_; }
  QAction* saveImageAction() const { return saveImageAction_; }

  // MeasureHost
  double getResolution() const override;
  std::pair<int, double> getUnit() const override;
  bool hasCurrentView() const override;
  double currentZoom() const override;
  double visibleWidth() const override;
  QPointF visibleCenter() const override;
  MeasureDefault defaultProperty(int type) const override;

  // The measurement tool bar's act codes: 0 to 23 choose the current view's
  // tool, 28 to 31 move its selected shapes one pixel left, right, up and
  // down, 32 asks "ids_deleteitem" and removes them. Nothing without a view.
  void onShapeClicked(int code);
  // The arrow keys (moves) and Backspace (code 32); true when handled.
  bool handleKeyEvent(int key);

  // The measurement table and tool bar (main_window_measure.cpp): the table
  // is the bottom dock's tab "ids_measurement" and follows the current
  // view's manager; the bar's acts go to the manager of the current view.
  KjMeasureInfo* measureInfo() const { return measureInfo_; }
  KjMeasureBar* measureBar() const { return measureBar_; }
  // The manager's messages (add, remove, refresh rows; focus and selection).
  void onRecvCustomMsg(eMMsg msg, int value);
  // The table's messages (an edited record, a chosen row, a range; -1
  // clears the view's selection).
  void onRecvTableMsg(eMMsg msg, int value);
  void addMMInfoItem(int index);
  void removeMMInfoItem(int index);
  void updateMMInfoItem(bool all);
  // The table refilled from the current view, the bar enabled for it.
  void resetMeasureStatus();
  void onDeleteAllClicked();
  // Asks for a file (filter "*.csv") and writes the table's CSV there.
  void onExportClicked();
  // Writes the CSV of the table's visible records to `path`; a file that
  // cannot be written is reported and left as it was. True when written.
  bool exportMeasureCsv(const QString& path);
  void setWithLayer(const bool& withLayer);

  // The panels the control dock shows, in order; the dock bar is rebuilt
  // from them.
  void setDockPanels(const QList<KjPanel*>& panels);
  // Empties the dock bar and adds every panel of the dock's list to it: each
  // panel is reset to compact mode exactly when the dock bar is shown, and is
  // hidden while the dock bar is shown (shown otherwise).
  void reLayoutActions();
  // Hides the side docks (every panel switches its mode, the dock bar is
  // shown) or shows them again (the dock re-lays its panels out through
  // sideDocksShown, then every panel switches its mode back).
  void setSideDocksVisible(bool visible);
  bool sideDocksVisible() const { return !sideDocksHidden_; }

  // Where the two texts of the trigger exposure range come from (the control
  // dock's trigger times); "--" each without a source.
  void setTriggerTimeSource(std::function<std::pair<QString, QString>()> source);

  QTabWidget* viewTabs() const { return tabs_; }
  QDockWidget* cameraDock() const { return cameraDock_; }
  QDockWidget* bottomDock() const { return bottomDock_; }
  QTabWidget* bottomTabs() const { return bottomTabs_; }
  KjDockBar* dockBar() const { return dockBar_; }
  KjCtrlPanel* ctrlPanel() const { return ctrlPanel_; }

  // The SDK's hot-plug callback and the network library's event callback,
  // registered for the window's life: on their libraries' threads they only
  // hand over to the GUI thread.
  static void VaskcamHotPlugCallback(void* ctx);
  static void VasknamEventCallback(unsigned event, unsigned value, void* ctx);

  // Calibration, scale bar and measurement settings
  // (main_window_calibration.cpp). The calibration list ("Calibration"),
  // the chosen entry of the magnification choice (0 "NA", k calibration
  // k - 1; "CalibrationIndex") and unit (eUnit), read at start and written
  // at exit. The measurement tool bar follows calibrationsChanged,
  // magnifyIndexChosen and unitIndexChosen and reports the user's choices
  // to onMagnifyIndexChanged and onUnitIndexChanged.
  const QList<Calibration>& calibrations() const { return calibrations_; }
  int magnifyIndex() const { return magnifyIndex_; }
  int unitIndex() const { return unitIndex_; }
  Calibration getCurCalibration() const;
  void addCalibration(const Calibration& calibration);
  void onCalibrationClicked();
  void onCalibrationComplete(const Calibration& calibration);
  void onCalibrationApply(const double& resolution);
  void onMagnifyIndexChanged(int index);
  void onUnitIndexChanged(int index);
  void onScaleBarClicked();
  void onResLabelDoubleClicked();
  void onSetting();
  const QList<MeasureDefault>& defaultProperties() const { return defaultProperties_; }
  AutoEdgeParam autoEdgeParam() const { return autoEdge_; }
  KjCalibrationDlg* calibrationDialog() const { return calibrationDlg_; }
  QLabel* resolutionItem() const { return resolutionItem_; }

  // Opening an image file (main_window_open.cpp): a new image view with the
  // shapes the file keeps, and a status-bar notice about them.
  KjView* openImage(const QString& path);
  KjView* onShowImage(const QImage& image, const QString& title, const QList<KjShape*>& shapes, double resolution,
                      const QString& notice);
  QAction* openImageAction() const { return openImageAction_; }
  QAction* settingsAction() const { return settingsAction_; }

 public slots:
  // A view's measurement history became undoable (or not): an image or
  // processing view's tab is marked as to be saved and saving enabled.
  void onCanUndoChanged(bool canUndo);
  // A failure or warning as a message box with its text.
  void handleError(eErrors error);
  void handleWarning(eWarnings warning);
  // The four status-bar items (the control dock's once-a-second texts).
  void setFrameRateInfo(const QString& text);
  void setTemperatureInfo(const QString& text);
  void setRecordInfo(const QString& text);
  void setAutoCaptureInfo(const QString& text);
  // A saved file's text, in the status bar for a while.
  void onSaveDone(const QString& text);

 signals:
  // The calibration list changed, and a magnification or unit entry was
  // chosen by the program (for the measurement tool bar).
  void calibrationsChanged(const QList<Calibration>& calibrations);
  void magnifyIndexChosen(int index);
  void unitIndexChosen(int index);
  // The measurement tool bar's drawing tools are enabled (false while a
  // calibration dialog is open).
  void measureToolsEnabled(bool enabled);
  // The current tab changed (null: no tab left).
  void currentViewChanged(KjView* view);
  // A view tab was closed by the user; the view is deleted afterwards.
  void viewClosed(int viewType);
  // The side docks are shown again: the control dock re-lays its panels out.
  void sideDocksShown();
  // A network-library event (the callback's, queued to the GUI thread).
  void vasknamEvent(unsigned event, unsigned value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // The measurement table and tool bar with their connections.
  void buildMeasureTools();
  void showStoredCalibrations();
  void connectMeasureView(KjView* view);
  // The default look of each shape type from the settings array
  // "Default_Property" (a missing colour gives the type's own).
  void loadDefaultProperties();
  void saveDefaultProperties() const;
  void buildDocks();
  void connectCtrlPanel();
  void watchCameras();
  void buildStatusBar();
  void onTabCloseRequested(int index);
  int tabOfTitle(const QString& title) const;
  void buildCaptureDialogs();
  void loadTriggerSettings();
  void saveTriggerSettings() const;
  // The timed-capture action's look for a run going (true) or not.
  void showAutoCapRunning(bool running);
  void loadCalibrationSettings();
  void saveCalibrationSettings() const;
  void buildResolutionItem();
  void refreshResolutionItem();
  void buildToolActions();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QTabWidget* tabs_ = nullptr;
  QDockWidget* cameraDock_ = nullptr;
  QDockWidget* bottomDock_ = nullptr;
  QTabWidget* bottomTabs_ = nullptr;
  KjDockBar* dockBar_ = nullptr;
  KjCtrlPanel* ctrlPanel_ = nullptr;
  bool hotPlugWatched_ = false;
  bool namWatched_ = false;
  QAction* sideDocksAction_ = nullptr;
  QAction* quickSaveAction_ = nullptr;
  QAction* saveImageAction_ = nullptr;
  SSParam saveRules_;
  QList<MeasureDefault> defaultProperties_;
  bool withLayer_ = true;
  KjMeasureInfo* measureInfo_ = nullptr;
  KjMeasureBar* measureBar_ = nullptr;
  int imageTabsMade_ = 0;
  QLabel* viewItem_ = nullptr;
  QLabel* frameRateItem_ = nullptr;
  QLabel* temperatureItem_ = nullptr;
  QLabel* recordItem_ = nullptr;
  QLabel* autoCaptureItem_ = nullptr;
  QTimer* messageTimer_ = nullptr;
  QList<QPointer<KjPanel>> dockPanels_;
  bool sideDocksHidden_ = false;
  std::function<std::pair<QString, QString>()> triggerTimeSource_;
  KjTriggerOptionDlg* triggerDlg_ = nullptr;
  KjAutoCaptureDlg* autoCapDlg_ = nullptr;
  QAction* autoCapAction_ = nullptr;
  eTriggerShowMode showMode_ = TRIGGER_SHOW_LIVE;
  bool capOem_ = false;
  IOParam ioParam_;
  // A sequence's frames that were not saved, and whether that was said.
  int sequenceUnsaved_ = 0;
  bool sequenceReported_ = false;
  QList<Calibration> calibrations_;
  int magnifyIndex_ = 0;
  int unitIndex_ = 0;
  AutoEdgeParam autoEdge_;
  QPointer<KjCalibrationDlg> calibrationDlg_;
  QLabel* resolutionItem_ = nullptr;
  QAction* openImageAction_ = nullptr;
  QAction* settingsAction_ = nullptr;
};
