// What the measuring tools reach of the main window: the current view's
// resolution and unit and its zoom. The main window implements it and
// registers itself for its lifetime; GUI thread only.
#pragma once

#include <utility>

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
};

// The registered main window, or null.
MeasureHost* CurrentMeasureHost();
void SetMeasureHost(MeasureHost* host);
