// Process-wide settings and machine facts that every pipeline reads.
//
// The settings are filled by library start-up from the global configuration
// before any camera opens and are read afterwards without a lock (plain
// fields, like the rest of the global configuration). The processor count is
// read once from the machine; tests replace it through SetProcessorCount.
#pragma once

#include <cstdint>

namespace bcam {

struct PipelineGlobals {
  bool PipelineWB = true;            // raw white-balance tables applied
  bool PipelineMatrix = true;        // colour steps on
  uint32_t MaxGamma = 180;           // upper limit of the gamma setting, 180..400
  uint32_t FrameRateHistogramV2 = 0; // full-depth histogram limit, frames per second
  uint8_t EnableDefect = 3;          // bit 0 hardware, bit 1 software defect repair
};

PipelineGlobals& PlGlobals();

// Logical processors of the machine (at least 1).
unsigned ProcessorCount();
// Replaces the machine's count; 0 restores the machine's own.
void SetProcessorCount(unsigned count);

}  // namespace bcam
