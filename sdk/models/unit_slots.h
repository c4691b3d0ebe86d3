// Slot bodies that many model units share.
#pragma once

#include <cstdint>

#include "brisomatcam.h"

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

// Installs a model's default 8-bit linear table (no 16-bit table).
void InstallDefaultLinear(PlBase& layer, const uint8_t* table);

}  // namespace bcam
