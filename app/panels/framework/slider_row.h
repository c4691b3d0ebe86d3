// The slider rows of the value panels: a caption and a value label above a
// horizontal slider 16 pixels high, in a grid of eight columns (caption in
// column 0 left-aligned, value in column 7 right-aligned, the slider over
// all eight in the row below).
#pragma once

class QGridLayout;
class QLabel;
class QSlider;

inline constexpr int kSliderRowColumns = 8;
inline constexpr int kSliderRowHeight = 16;

// A horizontal slider of the range at `position`, without connections.
QSlider* MakeRowSlider(int min, int max, int position);
// Places a row at `row` (caption and value) and `row` + 1 (the slider).
void PlaceSliderRow(QGridLayout* grid, int row, QLabel* caption, QLabel* value, QSlider* slider);
// The setters' rule: (value, minimum, maximum) as they come from the camera,
// 32-bit words read as signed (a negative gain arrives bit for bit); the
// range is set first unless both bounds are 0, then the position (which the
// slider clamps into its range).
void SetRowSlider(QSlider* slider, unsigned value, unsigned min, unsigned max);
