// The tone and colour settings of a pipeline, the rebuild of their tables
// and the steps that apply them in the frame runs.
//
// Setters run on the caller's thread (the parameter layer): they clamp their
// values, store them in the settings block under the settings lock, rebuild
// the tables there and publish them (pl_tables.h); a frame started before
// keeps the tables it took. They exist for both pipelines and accept null
// (no effect; the counted setters answer 1).
#pragma once

#include <cstdint>

#include "pipeline/core/pipeline.h"

namespace bcam {

// Contrast -255..255 and gamma 20..MaxGamma (clamped); 0 after a change and
// the tone table rebuilt, 1 when both were already in effect.
template <class T>
int PL_SetContrastGamma(Pipeline<T>* p, int32_t contrast, int32_t gamma);
// Tone-mapping curve 0 none, 1 built-in, 2 logarithmic (others: none); 0
// after a change, 1 when unchanged.
template <class T>
int PL_SetCurve(Pipeline<T>* p, int32_t mode);
// The application's curves (256 bytes, 65,536 16-bit entries; either may be
// null), taken as they are now; returns 0.
template <class T>
int PL_SetCurveTables(Pipeline<T>* p, const uint8_t* curve8, const uint16_t* curve16);
// The tone table from the settings: in software, or on a camera whose ISP
// applies it, computed at the ISP's depth and handed to the camera.
template <class T>
void PL_RebuildLut(Pipeline<T>* p);
// The curve in effect from the mode and the application's curves.
template <class T>
void BuildCurveLut(Pipeline<T>& p);

// Hue -180..180, saturation 0..255, brightness -255..255 (clamped); the
// colour tables rebuilt, and the tone table when the brightness changed.
// A monochrome camera ignores it. Returns 0.
template <class T>
int PL_SetHSB(Pipeline<T>* p, int32_t hue, int32_t saturation, int32_t brightness);
// The camera's colour matrix (nine doubles, row-major; null: identity): the
// matrix-active flag follows it and the colour tables are rebuilt.
template <class T>
void PL_SetColorMatrix(Pipeline<T>* p, const double* matrix);
// H, K from hue, saturation and the matrix; a camera with a hardware
// colour path also receives the quantised matrix.
template <class T>
void UpdateColorTables(Pipeline<T>& p);
// Level range per channel (0..2 colour, 3 grey): a pair whose low is not
// below its high becomes 0..255; the tables are rebuilt unless the camera
// applies the range itself.
template <class T>
void PL_SetLevelRange(Pipeline<T>* p, const uint8_t low[4], const uint8_t high[4]);
template <class T>
void BuildLevelRangeLut(Pipeline<T>& p);
// Monochrome output of a colour camera (a monochrome camera ignores it).
template <class T>
void PL_SetMono(Pipeline<T>* p, bool on);
// The step-enable byte (bit 2: the application's linear table); the tone
// table is rebuilt.
template <class T>
void PL_SetLutFlags(Pipeline<T>* p, uint8_t mode);
// The application's linear table (one entry per value of the depth; null:
// none), kept by address; its revision advances.
template <class T>
void PL_SetLinear(Pipeline<T>* p, const T* table);
// Every table from the settings block (after creation or a settings load).
template <class T>
void PL_RebuildTables(Pipeline<T>& p);

// Steps of the frame runs, reading the frame's snapshot of the tables.
// Colour step of one band (or a whole frame).
template <class T>
void ColorStep(Pipeline<T>& p, T* image, int32_t width, int32_t height, bool mono);
// The tone table on a monochrome run's output image, when it acts.
template <class T>
void ToneMono(Pipeline<T>& p, T* image, int32_t width, int32_t height);
// Level range on an output image (band or whole frame).
template <class T>
void LevelStep(Pipeline<T>& p, bool mono, T* image, int32_t width, int32_t height, unsigned channels, unsigned band,
               bool useKit);
// The curve in effect on a colour band.
template <class T>
void CurveStep(Pipeline<T>& p, T* image, int32_t width, int32_t height, unsigned band);

}  // namespace bcam
