/*
 * Paints the histogram in layers, each over the one before: white background, axis, then each
 * channel's curve followed by its markers, and the frame last. Positions of curves and markers
 * come from the level arithmetic, so a drawn line and a dropped one use the same scale. Each
 * helper puts back the GDI objects it replaced in the device context before it returns.
 */
#include "histogram/histogram_plot.h"

#include <algorithm>
#include <cwchar>

namespace bcam::winshared {

namespace {

constexpr COLORREF kMarkerColour = RGB(255, 0, 255);
constexpr unsigned kTickLevels[] = {50, 100, 150, 200};

void DrawAxis(HDC dc, const HistogramPlotStyle& style, const HistogramPlotGeometry& g) {
  const RECT& p = g.plot;
  const int width = p.right - p.left, stripBottom = p.bottom + g.strip;
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  wchar_t label[8];
  for (unsigned level : kTickLevels) {
    // The same truncating scale as the marker lines: in a plot 510 wide, level 100 is 200 pixels
    // from the left.
    const int x = p.left + width * static_cast<int>(level) / 255;
    ::MoveToEx(dc, x, p.bottom, nullptr);
    ::LineTo(dc, x, p.bottom + g.tick);
    swprintf(label, 8, L"%u", level);
    RECT box = {x - style.labelHalfWidth, p.bottom + g.tick, x + style.labelHalfWidth, stripBottom};
    ::DrawTextW(dc, label, -1, &box, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The end labels are aligned inside the plot's edges, since boxes centred on 0 and 255 would
  // reach past them.
  RECT edge = {p.left + 2, p.bottom + g.tick, p.right - 2, stripBottom};
  ::DrawTextW(dc, L"0", -1, &edge, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::DrawTextW(dc, L"255", -1, &edge, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, oldPen);
}

// True when a curve was drawn (its largest count above 0).
bool DrawCurve(HDC dc, const RECT& p, const float* counts, COLORREF colour) {
  const float largest = *std::max_element(counts, counts + 256);
  // An empty histogram stops here, before CurveY would divide by zero.
  if (!(largest > 0)) return false;
  const int width = p.right - p.left, height = p.bottom - p.top;
  POINT points[256];
  for (int i = 0; i < 256; ++i) points[i] = {CurveX(p.left, width, i), CurveY(p.bottom, height, counts[i], largest)};
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  // The old pen is kept because a pen must be out of the device context before it is deleted.
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::Polyline(dc, points, 256);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  return true;
}

void DrawMarkers(HDC dc, const RECT& p, unsigned low, unsigned high, HistogramDrag drag) {
  const int width = p.right - p.left;
  // A dragged marker follows the given x directly, without the limits of LowLineX and HighLineX;
  // with the three colours, each channel's dragged line falls on that same x.
  const int lowX = drag.marker == 1 ? drag.x : LowLineX(p.left, width, low);
  const int highX = drag.marker == 2 ? drag.x : HighLineX(p.left, width, high);
  HPEN pen = ::CreatePen(PS_SOLID, 1, kMarkerColour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  for (int x : {lowX, highX}) {
    ::MoveToEx(dc, x, p.top, nullptr);
    ::LineTo(dc, x, p.bottom);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

}  // namespace

HFONT CreateLabelFont(int dpi) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
  // A negative height asks for character height without internal leading; 7 points at 96 dpi gives
  // -9. The caller must delete the returned font.
  metrics.lfMessageFont.lfHeight = -::MulDiv(7, dpi, 72);
  return ::CreateFontIndirectW(&metrics.lfMessageFont);
}

void DrawHistogramPlot(HDC dc, const HistogramPlotStyle& style, const HistogramPlotGeometry& g,
                       const float* const counts[4], const LevelRange& levels, int channel, HistogramDrag drag) {
  const RECT& p = g.plot;
  const RECT background = {p.left, p.top, p.right, p.bottom + g.strip};
  ::FillRect(dc, &background, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // Without a font the context's current one is used, and there is nothing to restore at the end.
  HGDIOBJ oldFont = g.font ? ::SelectObject(dc, g.font) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  DrawAxis(dc, style, g);
  const bool single = channel != kChannelRgb;
  auto drawChannel = [&](int c) {
    const bool drawn = DrawCurve(dc, p, counts[c], style.curves[c]);
    if (style.markersNeedCurve && !drawn) return;
    unsigned low = levels.low[c], high = levels.high[c];
    // The inputs are passed by value, so the same variables can take the results.
    if (single || style.orderEveryChannel) DrawnLevels(low, high, low, high);
    DrawMarkers(dc, p, low, high, drag);
  };
  if (single) {
    drawChannel(channel);
  } else {
    for (int c : {0, 1, 2}) drawChannel(c);
  }
  // The null brush keeps Rectangle from filling over the curves.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::Rectangle(dc, p.left, p.top, p.right, p.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  if (oldFont) ::SelectObject(dc, oldFont);
}

}  // namespace bcam::winshared
