// The telescope guide port without a camera handle: the guide port of the
// first listed camera that has one and whose device handle opens, else a
// USB guide adapter (10c4:82cd) spoken to with HID reports.
//
// The state is process-wide and not locked: callers serialise connect,
// guide and disconnect.
#pragma once

#include <windows.h>

#include <cstdint>

namespace bcam {

// 1 when connected (or already connected), 0 when nothing was found; flag 0
// disconnects and answers 1.
int St4Connect(int flag);
// The camera's result, the adapter's report result (non-zero on success),
// or 0 with nothing connected.
int St4PlusGuide(unsigned direction, unsigned durationMs);
// 1 while a pulse runs, else 0.
int St4PlusGuideState();

// The adapter's guide-pulse report: id 3, direction + 0x82, duration (LE).
void St4PulseReport(unsigned direction, unsigned durationMs, uint8_t report[4]);

}  // namespace bcam
