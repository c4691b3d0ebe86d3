/*
 * Answers each count request from an atomic override when it is non-zero, otherwise from the
 * machine's count, with 0 raised to 1.
 */
#include "pipeline/core/processors.h"

#include <atomic>

#include "foundation/startup/sequence.h"

namespace bcam {
namespace {
std::atomic<unsigned> g_processorOverride{0};
}  // namespace

unsigned ProcessorCount() {
  const unsigned n = g_processorOverride.load();
  if (n != 0) return n;
  const unsigned machine = LogicalProcessorCount();
  return machine != 0 ? machine : 1u;
}

void SetProcessorCount(unsigned count) { g_processorOverride.store(count); }

}  // namespace bcam
