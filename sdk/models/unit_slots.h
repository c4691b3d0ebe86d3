// Slot bodies that many model units share.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "usb/device/cam.h"

namespace bcam {

class Cam;
class CUsb;
class PlBase;
struct FrontBuffer;
namespace port {
class Event;
}

// Bin/skip mode (device slot 31): marks the window for re-sending, so the
// new mode reaches the sensor with the next frame handled on the grab thread.
HRESULT MarkRoiPending(Cam& device);

// tSetSpeed of the units whose window write programs the speed: S_FALSE
// for an unchanged level without force; otherwise the level is stored and
// the window marked for re-sending.
HRESULT SetSpeedDeferred(PlBase& layer, Cam& device, uint16_t level, bool force);

// GrabFrame: reads one frame of `bytes` into the buffer, waiting as
// GrabTimeoutMs says. 1 a frame, 0 a time-out, negative a failure.
int32_t GrabUnitFrame(PlBase& layer, CUsb& device, FrontBuffer* buffer, uint32_t bytes, port::Event* stop);

// GrabStill of the units: one still frame of the resolution through the
// layer's single-frame path (the ISP flag chooses its defect list, the abort
// event is the stop of its re-reads). The path's status is the result: 1 a
// still, 0 none, negative a fatal read error; -1 without a layer.
HRESULT GrabUnitStill(PlBase* layer, void* output, void* raw, int isp, int bits, void* abortEvent, unsigned resolution,
                      uint8_t* pixelFormat, VaskcamFrameHeader* header);

// The window normalisation of slot 25 (bAdjustRoi) as data: top lowered
// and bottom raised to even rows, left lowered and right raised to the
// mode's column step; then, where the rule has them, an all-zero window
// becomes the mode's full window and a narrower or lower one is widened to
// the minimum by moving the edge that has room (the right or bottom edge
// when more room lies beyond it than before the other).
struct RoiRule {
  uint8_t step[3];               // column step per mode (1: none)
  uint16_t minWidth, minHeight;  // 0: no minimum
  bool zeroIsFull;               // all zero: the full window (else all zero stays)
};

// `modeWidth` x `modeHeight`: the current mode's full window.
CamRect AdjustRoi(const RoiRule& rule, uint8_t mode, int32_t modeWidth, int32_t modeHeight, const CamRect& requested);

// The window bApplyRoi programs: an all-zero rectangle is the mode's whole
// width x height; false (logged) for one without area or outside the mode,
// which no register write may follow.
bool ModeWindow(const CamRect& requested, uint32_t width, uint32_t height, CamRect& window);

// Installs a model's default 8-bit linear table (no 16-bit table).
void InstallDefaultLinear(PlBase& layer, const uint8_t* table);

}  // namespace bcam
