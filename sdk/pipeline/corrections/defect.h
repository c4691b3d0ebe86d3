// Static defect repair of raw frames from the camera's defect lists.
//
// The camera object hands the list of the frame's sensor mode to DefectFix
// for every raw frame before its run (and in its single-frame path). The
// pipeline keeps a working list per list index and raw flag, made by
// CalDefect for the frame's region of interest and kept until the region or
// the camera's list changes, and repairs the listed pixels in place.
//
// Threads: DefectFix runs on the thread that delivers frames, the switch and
// PL_DefectClear on application threads; the working lists are guarded by
// their own leaf lock (pipeline.h).
#pragma once

#include <cstdint>

#include "kernels/defects/repair.h"
#include "pipeline/core/pipeline.h"

namespace bcam {

// Makes `work` for a frame of width x height (or the region's size) from
// the camera's list, unless it was made for the same region and list:
// entries are moved into frame coordinates and their neighbours chosen or
// pruned to those inside the frame; entries outside the frame, type 5 and
// types above 7, and empty segments are dropped. `d`: the distance of the
// same-colour neighbours (2 Bayer, 1 monochrome, YUV and RGB).
DefectWorkList* CalDefect(DefectWorkList& work, const DefectList& list, int32_t width, int32_t height,
                          const PlRect* region, int32_t d);

// Repairs a raw frame (or a YUV or RGB888 frame of the 8-bit pipeline) in
// place when EnableDefect is non-zero and the defect switch is on. A list
// index of 32 or more is refused. YUV411 and YUV444 frames are left (their
// pixels are not two bytes).
template <class T>
void DefectFix(Pipeline<T>& p, const DefectList* list, uint32_t width, uint32_t height, T* frame, const PlRect* region);

// The defect switch (bit 0x1000 of the settings flag word).
template <class T>
void PL_SetDefectEnable(Pipeline<T>* p, uint8_t on);
// Drops every working list; the next frame makes the one it needs.
template <class T>
void PL_DefectClear(Pipeline<T>* p);

}  // namespace bcam
