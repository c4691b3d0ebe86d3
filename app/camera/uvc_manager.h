// The UVC manager: the application's list of UVC cameras, their hot-plug
// notice and the devices it opens. The system's own interfaces for UVC
// cameras exist on macOS only; this build's manager lists none. Tests give
// a scripted manager of their own (SetUvcManagerFactory).
//
// One process-wide instance (KjSCameraF::m_pSCam), made on first use; GUI
// thread only.
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QVector>

// A UVC camera as the manager lists it.
struct tagKJHAVRODev {
  QString id;
  QString name;
};

// An opened UVC device.
class KjHavroDevice {
 public:
  virtual ~KjHavroDevice() = default;
  // 3, or 4 to 6 for the models the manager recognises by their USB ids.
  virtual int modelCode() const = 0;
  // The device offers UVC extension-unit control.
  virtual bool xuCtrl() const = 0;
  // The exposure time in the device's unit (microseconds; milliseconds for
  // the models 4 to 6): its range and default, false when it has none; and
  // setting it (false when refused).
  virtual bool exposureRange(long long* min, long long* max, long long* def) const {
    (void)min, (void)max, (void)def;
    return false;
  }
  virtual bool putExposureTime(long long t) {
    (void)t;
    return false;
  }
  // The motorised lens: the focus position's and the zoom's range and
  // default (false: the device has none; zoom in tenths of the
  // magnification), and setting the autofocus mode (0 manual, 1 auto,
  // 2 once, 3 reset), the position and the zoom (false when refused).
  virtual bool focusRange(long long* min, long long* max, long long* def) const {
    (void)min, (void)max, (void)def;
    return false;
  }
  virtual bool zoomRange(long long* min, long long* max, long long* def) const {
    (void)min, (void)max, (void)def;
    return false;
  }
  virtual bool putAfMode(int mode) {
    (void)mode;
    return false;
  }
  virtual bool putFocus(long long position) {
    (void)position;
    return false;
  }
  virtual bool putZoom(long long zoom) {
    (void)zoom;
    return false;
  }
};

class KJHAVROCAMERAMAC : public QObject {
  Q_OBJECT

 public:
  ~KJHAVROCAMERAMAC() override = default;
  // The attached UVC cameras.
  virtual QVector<tagKJHAVRODev> enumHAVRODevice() = 0;
  // Opens the camera of `id`; null when it cannot.
  virtual std::unique_ptr<KjHavroDevice> openDevice(const QString& id) = 0;

 signals:
  // A UVC camera was plugged in or out.
  void havroHotPlug(const QString& id);
};

// Holder of the process-wide manager.
struct KjSCameraF {
  // Made on first use by the factory (this build's: one that lists nothing).
  static KJHAVROCAMERAMAC* instance();
  static std::unique_ptr<KJHAVROCAMERAMAC> m_pSCam;
};

// Tests: the manager made on next first use (an empty function restores
// this build's); the present one is dropped.
void SetUvcManagerFactory(std::function<std::unique_ptr<KJHAVROCAMERAMAC>()> factory);
