// A UVC manager for the tests: its list of cameras, the model code and the
// extension-unit control of each, and its hot-plug notice when a test plugs
// a camera in or out.
#pragma once

#include <QMap>

#include "camera/uvc_manager.h"

class ScriptedUvcDevice : public KjHavroDevice {
 public:
  ScriptedUvcDevice(int code, bool xu) : code_(code), xu_(xu) {}
  int modelCode() const override { return code_; }
  bool xuCtrl() const override { return xu_; }

 private:
  int code_;
  bool xu_;
};

class ScriptedUvc : public KJHAVROCAMERAMAC {
 public:
  // Installs a fresh scripted manager as the process-wide one.
  static ScriptedUvc* install() {
    SetUvcManagerFactory([] { return std::make_unique<ScriptedUvc>(); });
    return static_cast<ScriptedUvc*>(KjSCameraF::instance());
  }

  QVector<tagKJHAVRODev> enumHAVRODevice() override { return devices; }
  std::unique_ptr<KjHavroDevice> openDevice(const QString& id) override {
    for (const tagKJHAVRODev& d : devices) {
      if (d.id == id) return std::make_unique<ScriptedUvcDevice>(modelCodes.value(id, 3), xu.value(id, false));
    }
    return nullptr;
  }
  void plug(const QString& id, const QString& name) {
    devices.append({id, name});
    emit havroHotPlug(id);
  }
  void unplug(const QString& id) {
    for (int i = 0; i < devices.size(); ++i) {
      if (devices[i].id == id) devices.remove(i--);
    }
    emit havroHotPlug(id);
  }

  QVector<tagKJHAVRODev> devices;
  QMap<QString, int> modelCodes;
  QMap<QString, bool> xu;
};
