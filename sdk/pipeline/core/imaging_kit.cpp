/*
 * Holds the process-wide kit pointer, which is never null, so callers use Kit() unchecked.
 */
#include "pipeline/core/imaging_kit.h"

#include <atomic>

namespace bcam {
namespace {
NullImagingKit g_nullKit;
std::atomic<ImagingKit*> g_kit{&g_nullKit};
}  // namespace

ImagingKit& Kit() { return *g_kit.load(); }

void SetImagingKit(ImagingKit* kit) { g_kit.store(kit ? kit : &g_nullKit); }

}  // namespace bcam
