/*
 * Holds the process-wide settings and the processor count, where a non-zero override wins over the
 * machine's cached figure.
 */
#include "pipeline/pl_globals.h"

#include <atomic>
#include <thread>

namespace bcam {
namespace {
std::atomic<unsigned> g_processorOverride{0};

unsigned MachineProcessorCount() {
  static const unsigned count = [] {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the count is unknown; callers still get at least 1.
    return n == 0 ? 1u : n;
  }();
  return count;
}
}  // namespace

PipelineGlobals& PlGlobals() {
  static PipelineGlobals globals;
  return globals;
}

unsigned ProcessorCount() {
  unsigned n = g_processorOverride.load();
  return n != 0 ? n : MachineProcessorCount();
}

void SetProcessorCount(unsigned count) { g_processorOverride.store(count); }

}  // namespace bcam
