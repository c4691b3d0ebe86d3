// The zoom as the camera page reads and shows it: the typed text and the
// text of a ratio. Pure steps.
#pragma once

namespace bcam::twain {

// The zoom steps of the zoom list, in percent.
inline constexpr int kZoomSteps[10] = {10, 25, 33, 50, 67, 80, 100, 150, 200, 400};

// A typed zoom: a number, optional spaces and tabs, at most one "%", spaces
// and tabs (the text already trimmed). Gives the zoom in tenths of a percent,
// limited to 10 %..1000 %; false for anything else, for 0, negatives and
// not-a-number.
bool ParseTypedZoom(const wchar_t* text, int& tenths);
// What the zoom field shows for numerator/denominator: the step entry (0..9)
// or -1 with the text in `text`.
int ZoomDisplay(int numerator, int denominator, wchar_t (&text)[32]);

}  // namespace bcam::twain
