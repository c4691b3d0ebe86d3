/*
 * Reads the state of the main window for the measuring code, replacing missing or unusable values
 * with defaults. Each function asks for the host anew and keeps nothing between calls.
 */
#include "measure/core/host_access.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 64.0;
}  // namespace

double CurrentUnitRatio() {
  const MeasureHost* host = CurrentMeasureHost();
  if (!host) return 1;
  const double resolution = host->getResolution();
  // Written as a negated test so that NaN, which fails every comparison, also ends in the
  // fallback.
  if (!(resolution > 0)) return 1;
  return px2UnitRatio(resolution, eUnit(host->getUnit().first));
}

eUnit CurrentUnit() {
  const MeasureHost* host = CurrentMeasureHost();
  // Same condition as in CurrentUnitRatio, so the pixel unit goes with ratio 1.
  if (!host || !(host->getResolution() > 0)) return UNIT_PX;
  return eUnit(host->getUnit().first);
}

bool CurrentZoom(double* zoom) {
  const MeasureHost* host = CurrentMeasureHost();
  if (!host || !host->hasCurrentView()) {
    *zoom = 1;
    return false;
  }
  // The finite test comes first because clamp would let NaN through. A zoom of 0.001 becomes 0.01,
  // 100 becomes 64 and infinity becomes 1.
  const double z = host->currentZoom();
  *zoom = std::isfinite(z) ? std::clamp(z, kMinZoom, kMaxZoom) : 1.0;
  return true;
}

double CurrentVisibleWidth() {
  const MeasureHost* host = CurrentMeasureHost();
  return host ? host->visibleWidth() : 0;
}

QPointF CurrentVisibleCenter() {
  const MeasureHost* host = CurrentMeasureHost();
  return host ? host->visibleCenter() : QPointF();
}

MeasureDefault CurrentDefaultProperty(eShapeType type) {
  MeasureDefault look;
  const MeasureHost* host = CurrentMeasureHost();
  // The type serves as an index into the host's table, so it is checked against both ends first.
  if (host && int(type) >= 0 && int(type) < kDefaultPropertyCount) look = host->defaultProperty(int(type));
  look.lineWidth = std::clamp(look.lineWidth, 0, 8);
  if (!look.color.isValid()) look.color = getDefColor(type);
  // The cross lines have no entry and no default colour of their own.
  if (!look.color.isValid()) look.color = QColor(Qt::red);
  return look;
}
