// A camera for the control dock's tests: it opens (or not) as told, notes
// the slots the dock calls, and emits its signals on the GUI thread or from
// a std::thread of its own.
#pragma once

#include <thread>
#include <vector>

#include <QStringList>

#include "camera/camera.h"

class FakeCamera : public KjCamera {
 public:
  FakeCamera(const QString& name, const QString& id, int type, QObject* parent)
      : KjCamera(parent), name_(name), id_(id), type_(type) {}
  ~FakeCamera() override { ++*destroyed(); }

  int camType() const override { return type_; }
  int openDevice() override {
    notes << QStringLiteral("openDevice");
    if (openResult >= 0) {
      open_ = true;
      setFrame(320, 240, 24);
    }
    return openResult;
  }
  void closeDevice() override {
    notes << QStringLiteral("closeDevice");
    open_ = false;
  }
  QString displayName() const override { return name_; }
  QString deviceId() const override { return id_; }
  QString fpsInfo() const override { return QStringLiteral("12.5 fps"); }
  bool isOpen() const { return open_; }

  void onPanelHideStatusChanged(int code) override { notes << QStringLiteral("hide %1").arg(code); }
  // The exposure slots the dock's links and handlers reach.
  void onAutoExpStateChanged(int state) override { notes << QStringLiteral("ae %1").arg(state); }
  void onExpTgtValueChanged(int value) override { notes << QStringLiteral("target %1").arg(value); }
  void onExpTimeValueChanged(int value) override { notes << QStringLiteral("time %1").arg(value); }
  void onExpGainValueChanged(int value) override { notes << QStringLiteral("gain %1").arg(value); }
  void onGainClicked(int mode, bool) override { notes << QStringLiteral("cg %1").arg(mode); }
  void onLightFrequencyClicked(int code, bool) override { notes << QStringLiteral("hz %1").arg(code); }
  void onSliderPressed() override { notes << QStringLiteral("pressed"); }
  void onSliderReleased() override { notes << QStringLiteral("released"); }
  // The look's slots the links reach.
  void onWBTempValueChanged(int value) override { notes << QStringLiteral("temp %1").arg(value); }
  void onSharpValueChanged(int word) override { notes << QStringLiteral("sharp %1").arg(word, 0, 16); }
  void onHueValueChanged(int value) override { notes << QStringLiteral("hue %1").arg(value); }
  void onColorModeClicked(int mode, bool colour) override {
    notes << QStringLiteral("chroma %1 %2").arg(mode).arg(colour);
  }
  void onHFlipClicked(bool on) override { notes << QStringLiteral("hflip %1").arg(on); }
  void onDebayerCbbIndexChanged(int index) override { notes << QStringLiteral("debayer %1").arg(index); }
  // The histogram, black and data-form slots the links reach.
  void onBBRedValueChanged(int v) override { notes << QStringLiteral("bbr %1").arg(v); }
  void onBBGreenValueChanged(int v) override { notes << QStringLiteral("bbg %1").arg(v); }
  void onBBBlueValueChanged(int v) override { notes << QStringLiteral("bbb %1").arg(v); }
  void onBBGrayValueChanged(int v) override { notes << QStringLiteral("bbgray %1").arg(v); }
  void onBlackBlanceValueChanged(int v) override { notes << QStringLiteral("bl %1").arg(v); }
  void onPFRValueChange(int v) override { notes << QStringLiteral("pfr %1").arg(v); }
  void onSetPixelFormat(int i) override { notes << QStringLiteral("pixfmt %1").arg(i); }
  void onShowPixelFormatName() override { notes << QStringLiteral("pixnames"); }
  void onLevelChanged(ushort* low, ushort* high) override {
    notes << QStringLiteral("levels %1 %2 %3 %4 / %5 %6 %7 %8")
                 .arg(low[0])
                 .arg(low[1])
                 .arg(low[2])
                 .arg(low[3])
                 .arg(high[0])
                 .arg(high[1])
                 .arg(high[2])
                 .arg(high[3]);
  }
  // The histogram callback the dock installs (null: removed).
  void installHistCb(HistCallback callback, void* context) override {
    notes << QStringLiteral("hist %1").arg(callback ? 1 : 0);
    histCb = callback;
    histCtx = context;
  }
  HistCallback histCb = nullptr;
  void* histCtx = nullptr;
  // The black balance (three) and level range (four lows, four highs) it
  // announces after the links (none: nothing).
  std::vector<unsigned short> blackBalance;
  std::vector<ushort> levelRange;
  void announceSettings() override {
    if (blackBalance.size() == 3) emit setBbVal(blackBalance.data());
    if (levelRange.size() == 8) emit histLevelChanged(levelRange.data(), levelRange.data() + 4);
  }
  // White balance and its region as the test says.
  bool wbSupported = true;
  bool wbRegion = false;
  QRect awbRect;
  bool isWBSupp() const override { return wbSupported; }
  bool isWBROISupp() const override { return wbRegion; }
  void getRects(QRect& abb, QRect& ae, QRect& awb) const override {
    KjCamera::getRects(abb, ae, awb);
    awb = awbRect;
  }
  // Cooling, heat, the corrections, the lens and the light the links reach.
  void onTecStatusChanged(bool on, int degrees) override { notes << QStringLiteral("tec %1 %2").arg(on).arg(degrees); }
  void onTecTempChanged(int degrees) override { notes << QStringLiteral("tectemp %1").arg(degrees); }
  void onFanSpeedLevelChanged(int level) override { notes << QStringLiteral("fan %1").arg(level); }
  void onHeatLevelChanged(int level) override { notes << QStringLiteral("heat %1").arg(level); }
  void onCaptureFfc(int frames) override { notes << QStringLiteral("ffc capture %1").arg(frames); }
  void onCaptureFpnc(int frames) override { notes << QStringLiteral("fpnc capture %1").arg(frames); }
  void onFfcEnabled(bool on) override { notes << QStringLiteral("ffc %1").arg(on); }
  void onFpncEnabled(bool on) override { notes << QStringLiteral("fpnc %1").arg(on); }
  void onAfModeChanged(int mode) override { notes << QStringLiteral("afmode %1").arg(mode); }
  void onAfPositionChanged(int position) override { notes << QStringLiteral("afpos %1").arg(position); }
  void onZoomChanged(int zoom) override { notes << QStringLiteral("zoom %1").arg(zoom); }
  void onLightValueChanged(int level) override { notes << QStringLiteral("light %1").arg(level); }
  QRect afRect;
  QRect getAfRect() const override { return afRect; }
  // A frame delivered as a kind delivers it (dark-field correction first);
  // the last one is what initDfc measures.
  QImage lastFrame;
  void deliver(QImage& frame) {
    correctFrame(frame);
    lastFrame = frame;
  }
  void stop() { dropDfc(); }

  // The default and current parameter blocks (before the open).
  void setParam(const CameraParam& param) {
    defaults_ = param;
    current_ = param;
  }
  // The notes that start with `prefix`.
  QStringList notesOf(const QString& prefix) const {
    QStringList out;
    for (const QString& n : notes)
      if (n.startsWith(prefix)) out << n;
    return out;
  }

  // sendEvent from a thread of its own (queued to the dock), joined.
  void sendFromThread(eEvent event, int value) {
    std::thread([this, event, value] { emit sendEvent(event, value); }).join();
  }

  // Cameras of this class destroyed so far.
  static int* destroyed() {
    static int count = 0;
    return &count;
  }

  int openResult = 0;
  QStringList notes;

 protected:
  QImage autoCaptureFrame() const override { return lastFrame; }

 private:
  QString name_, id_;
  int type_;
  bool open_ = false;
};
