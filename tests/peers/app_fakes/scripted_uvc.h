// A UVC manager for the tests: its list of cameras, the model code and the
// extension-unit control of each, and its hot-plug notice when a test plugs
// a camera in or out.
#pragma once

#include <vector>

#include <QMap>
#include <QStringList>

#include "camera/uvc_manager.h"

// An exposure range of a scripted device (its unit: the device's).
struct ScriptedExposure {
  long long min = 0, max = 0, def = 0;
  bool present = false;
};

class ScriptedUvcDevice : public KjHavroDevice {
 public:
  ScriptedUvcDevice(int code, bool xu, ScriptedExposure exposure, std::vector<long long>* timesPut)
      : code_(code), xu_(xu), exposure_(exposure), timesPut_(timesPut) {}
  int modelCode() const override { return code_; }
  bool xuCtrl() const override { return xu_; }
  bool exposureRange(long long* min, long long* max, long long* def) const override {
    if (!exposure_.present) return false;
    *min = exposure_.min;
    *max = exposure_.max;
    *def = exposure_.def;
    return true;
  }
  bool putExposureTime(long long t) override {
    if (!exposure_.present) return false;
    timesPut_->push_back(t);
    return true;
  }
  // The lens: a focus range and a zoom range when given; every call noted.
  ScriptedExposure focus, zoom;
  QStringList* lensCalls = nullptr;
  bool focusRange(long long* min, long long* max, long long* def) const override {
    return RangeOf(focus, min, max, def);
  }
  bool zoomRange(long long* min, long long* max, long long* def) const override { return RangeOf(zoom, min, max, def); }
  bool putAfMode(int mode) override { return Note(QStringLiteral("afmode %1").arg(mode)); }
  bool putFocus(long long p) override { return Note(QStringLiteral("focus %1").arg(p)); }
  bool putZoom(long long z) override { return Note(QStringLiteral("zoom %1").arg(z)); }

 private:
  static bool RangeOf(const ScriptedExposure& r, long long* min, long long* max, long long* def) {
    if (!r.present) return false;
    *min = r.min;
    *max = r.max;
    *def = r.def;
    return true;
  }
  bool Note(const QString& call) {
    if (!focus.present || !lensCalls) return false;
    lensCalls->append(call);
    return true;
  }
  int code_;
  bool xu_;
  ScriptedExposure exposure_;
  std::vector<long long>* timesPut_;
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
      if (d.id == id) {
        auto device = std::make_unique<ScriptedUvcDevice>(modelCodes.value(id, 3), xu.value(id, false),
                                                          exposures.value(id), &timesPut);
        device->focus = focusRanges.value(id);
        device->zoom = zoomRanges.value(id);
        device->lensCalls = &lensCalls;
        return device;
      }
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
  QMap<QString, ScriptedExposure> exposures;
  // The lens of a device (none unless given), and the calls its lens took.
  QMap<QString, ScriptedExposure> focusRanges;
  QMap<QString, ScriptedExposure> zoomRanges;
  QStringList lensCalls;
  // The exposure times the opened devices were given, in order.
  std::vector<long long> timesPut;
};
