// Logical processors that the band workers are counted from.
//
// The count is the one start-up read from the machine; tests replace it
// through SetProcessorCount.
#pragma once

namespace bcam {

// Logical processors of the machine (at least 1).
unsigned ProcessorCount();
// Replaces the machine's count; 0 restores the machine's own.
void SetProcessorCount(unsigned count);

}  // namespace bcam
