// The pipeline's settings in the camera's configuration store, and the
// conversion of the size-independent measurement rectangles (ratios in
// units of 1/10,000,000 of the frame) into pixel rectangles.
//
// These run on the camera object's thread (creation, preset apply, flush)
// and take no lock of their own. Without a store every read gives its
// default and every write does nothing.
#pragma once

#include <cstdint>

#include "foundation/models/table.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

// The private fields of a model record; null for no record.
inline const ModelRow* RowOfModel(const VaskcamModelV2* model) { return model ? RowOf(model) : nullptr; }

inline constexpr int32_t kRatioUnit = 10000000;

// Pixel rectangle to ratios and back for a frame of `width` x `height`.
// Overflow gives 0; pixels are clamped into the frame and reversed edges
// swapped.
PlRatioRect RoiToRatio(const PlRect& rect, int32_t width, int32_t height);
PlRect RatioToRoi(const PlRatioRect& ratios, int32_t width, int32_t height);

// Writes the settings under their keys, in the store's fixed order.
template <class T>
void PL_SaveCfg(Pipeline<T>& p);
// Reads them (defaults and clamps as the keys say), then PL_UpdateRects.
template <class T>
void PL_LoadCfg(Pipeline<T>& p);
// Pixel rectangles from the ratios, the white-balance gains (from the
// block's packed RGB gains when `gainsInBlock`) and every table derived from
// the settings.
template <class T>
void PL_UpdateRects(Pipeline<T>& p, bool gainsInBlock);
// The range the auto-exposure controller may use; a zero keeps a limit, a
// value outside the camera's limits after clamping leaves it as it was.
template <class T>
void PL_SetAutoExpoRange(Pipeline<T>& p, uint32_t maxTime, uint32_t minTime, uint16_t maxGain, uint16_t minGain);

}  // namespace bcam
