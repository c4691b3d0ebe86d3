// The histogram plot both deliverables draw: a white plot with its label
// strip below (ticks and levels 0, 50, 100, 150, 200, 255), the curve of one
// channel or of the three colours scaled to its largest count, the two
// level markers, and a black frame around the plot. The caller owns the
// device context (an off-screen bitmap) and the font.
#pragma once

#include <windows.h>

#include "histogram/histogram_levels.h"

namespace bcam::winshared {

// What differs between the deliverables' plots.
struct HistogramPlotStyle {
  COLORREF curves[4];      // by channel: blue, green, red, gray
  int labelHalfWidth;      // each side of a tick, the box its label is centred in
  bool markersNeedCurve;   // a channel's markers only once its curve is drawn
  bool orderEveryChannel;  // the three colours' markers ordered and widened too
};

struct HistogramPlotGeometry {
  RECT plot = {};  // in the device context's coordinates
  int strip = 0;   // the label strip's height, below plot.bottom
  int tick = 2;    // a tick's length into the strip
  HFONT font = nullptr;
};

// The markers' state while one is dragged (1 low, 2 high, 0 none).
struct HistogramDrag {
  int marker = 0;
  int x = 0;
};

// The labels' font: the system's message font face, 7 points high at `dpi`;
// null when there is none.
HFONT CreateLabelFont(int dpi);

// `counts` by channel index (blue, green, red, gray); `channel` 0..4.
void DrawHistogramPlot(HDC dc, const HistogramPlotStyle& style, const HistogramPlotGeometry& geometry,
                       const float* const counts[4], const LevelRange& levels, int channel, HistogramDrag drag);

}  // namespace bcam::winshared
