// A stand-in for the main window as the measuring layer sees it: a
// resolution and unit, a current view with a zoom and a visible part, and a
// default-property list; registered for its lifetime. The shapes' shared
// frame is set to `frameW` x `frameH` and reset afterwards.
#pragma once

#include <QVector>

#include "base/measure_host.h"
#include "measure/shape.h"

class FakeMeasureHost : public MeasureHost {
 public:
  explicit FakeMeasureHost(double frameW = 1000, double frameH = 800) {
    previous_ = CurrentMeasureHost();
    SetMeasureHost(this);
    KjShape::m_fW = frameW;
    KjShape::m_fH = frameH;
    KjShape::m_offset = QPointF();
  }
  ~FakeMeasureHost() override {
    SetMeasureHost(previous_);
    KjShape::m_fW = KjShape::m_fH = 0;
  }
  FakeMeasureHost(const FakeMeasureHost&) = delete;
  FakeMeasureHost& operator=(const FakeMeasureHost&) = delete;

  double getResolution() const override { return resolution; }
  std::pair<int, double> getUnit() const override { return {unit, resolution}; }
  bool hasCurrentView() const override { return hasView; }
  double currentZoom() const override { return zoom; }
  double visibleWidth() const override { return width; }
  QPointF visibleCenter() const override { return center; }
  MeasureDefault defaultProperty(int type) const override {
    return type >= 0 && type < defaults.size() ? defaults[type] : MeasureDefault();
  }

  double resolution = 0;
  int unit = 0;
  bool hasView = true;
  double zoom = 1;
  double width = 1000;
  QPointF center{500, 400};
  QVector<MeasureDefault> defaults;

 private:
  MeasureHost* previous_;
};
