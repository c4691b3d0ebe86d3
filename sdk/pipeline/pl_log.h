// Log lines of the pipeline.
//
// Every pipeline operation writes its lines through PlLog, which formats the
// line once and hands it to the process-wide log. A test tap sees the same
// finished text; it is installed and removed by the test thread while no
// pipeline runs, and is called on whatever thread logs.
#pragma once

#include "foundation/log.h"

namespace bcam {

// Operation lines are written when LogFlags has any bit of 0x8200.
inline bool PlLogOn() { return LogDebugOn(); }

// Formats one line (printf rules, cut at 1024 bytes) and writes it.
void PlLog(const char* format, ...) BCAM_PRINTF(1, 2);

using PlLogTapFn = void (*)(const char* line, void* ctx);
// Installs (or with null removes) the tap that receives every line.
void SetPlLogTap(PlLogTapFn tap, void* ctx);

}  // namespace bcam
