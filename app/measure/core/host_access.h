// The measuring layer's reads of the main window (MeasureHost), with the
// values they fall back on when no host is registered: no calibration, no
// current view, no default look.
#pragma once

#include <QPointF>

#include "base/measure_host.h"
#include "measure/core/shape_types.h"

// Units per pixel of the current calibration: px2UnitRatio of the
// resolution and unit when the resolution is above 0, else 1.
double CurrentUnitRatio();
// The current unit (the pixel without a calibration).
eUnit CurrentUnit();
// Whether there is a current view; its zoom in `zoom` (kept finite and
// above 0: a zoom near 0 reads as the smallest zoom a view takes).
bool CurrentZoom(double* zoom);
// The current view's visible width and centre in image pixels.
double CurrentVisibleWidth();
QPointF CurrentVisibleCenter();
// The default look of `type`; the type's default colour, width 0 and the
// solid style when the host has none.
MeasureDefault CurrentDefaultProperty(eShapeType type);
