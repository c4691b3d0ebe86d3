// What the measuring tools reach of the main window: the current view's
// resolution and unit, its zoom and visible part, and the default look of
// each shape type. The main window implements it and registers itself for
// its lifetime; GUI thread only.
#pragma once

#include <utility>

#include <QColor>
#include <QPointF>

// The default look of one shape type (line width 0..8, pen style, colour).
struct MeasureDefault {
  int lineWidth = 0;
  int penStyle = 0;
  QColor color;
};

class MeasureHost {
 public:
  virtual ~MeasureHost() = default;

  // Pixels per metre of the current view (an image or processing view's
  // own, else the selected calibration's); 0 or less when there is none.
  virtual double getResolution() const = 0;
  // The selected unit (0 pixel when the resolution is not above 0) and the
  // resolution.
  virtual std::pair<int, double> getUnit() const = 0;
  // Whether there is a current view, and its zoom (screen pixels per image
  // pixel; 1 without a view).
  virtual bool hasCurrentView() const = 0;
  virtual double currentZoom() const = 0;
  // The current view's visible part in image pixels: its width and centre
  // (0 and (0, 0) without a view).
  virtual double visibleWidth() const = 0;
  virtual QPointF visibleCenter() const = 0;
  // The default look of shape type `type` (0 to 24); an invalid colour when
  // the list has no entry for it.
  virtual MeasureDefault defaultProperty(int type) const = 0;
};

// The registered main window, or null.
MeasureHost* CurrentMeasureHost();
void SetMeasureHost(MeasureHost* host);
