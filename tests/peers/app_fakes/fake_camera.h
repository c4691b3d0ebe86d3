// A camera for the control dock's tests: it opens (or not) as told, notes
// the slots the dock calls, and emits its signals on the GUI thread or from
// a std::thread of its own.
#pragma once

#include <thread>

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

 private:
  QString name_, id_;
  int type_;
  bool open_ = false;
};
