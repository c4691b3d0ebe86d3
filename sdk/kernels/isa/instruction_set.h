// The instruction sets the per-pixel kernels are built for, and the one
// place that chooses among the builds of a kernel family.
//
// A kernel family keeps its builds in one KernelTable, an entry per
// instruction set (on x86-64 the vector builds are the same loops compiled
// with the target attribute beside the base build; other processors run the
// plain build only). The family's entry picks once per call, in this order:
// the caller's permission to run vector builds first (a pipeline passes the
// copy of LogFlags bit 0x4000 it took when it was created, other callers the
// bit as it is now, VectorKernelsAllowed()), then the widest build that the
// processor runs and the ceiling in force allows. Every build gives exactly
// the samples of the plain one.
#pragma once

#include <cstdint>

namespace bcam {

// Lowest first; each set includes the ones before it.
enum class InstructionSet : uint8_t { Plain, Ssse3, Sse41, Avx2 };

// The widest set of this processor that a build exists for (x86-64: from
// the port layer's probe; other processors: Plain). Probed once.
InstructionSet MachineInstructionSet();
// The set the kernels choose from now: the machine's, at most the ceiling of
// the innermost ScopedInstructionSet.
InstructionSet ActiveInstructionSet();
// "plain", "ssse3", "sse4.1", "avx2".
const char* InstructionSetName(InstructionSet set);

// The process's permission to run vector builds now: bit 0x4000 of LogFlags.
bool VectorKernelsAllowed();

// Tests and benchmarks: no kernel chooses a set above `ceiling` while the
// scope lasts; the ceiling before it comes back at its end. Process-wide,
// so it is set while no other thread runs kernels.
class ScopedInstructionSet {
 public:
  explicit ScopedInstructionSet(InstructionSet ceiling);
  ~ScopedInstructionSet();
  ScopedInstructionSet(const ScopedInstructionSet&) = delete;
  ScopedInstructionSet& operator=(const ScopedInstructionSet&) = delete;

 private:
  InstructionSet previous_;
};

// The builds of one kernel family: the plain build always, a vector build
// where the family has one for that set (null where not).
template <class Fn>
struct KernelTable {
  Fn plain = nullptr;
  Fn ssse3 = nullptr;
  Fn sse41 = nullptr;
  Fn avx2 = nullptr;

  // The build for a caller: the plain one unless the caller allows vector
  // builds, else the widest one at most the active set.
  Fn Pick(bool vectorAllowed) const {
    if (!vectorAllowed) return plain;
    switch (ActiveInstructionSet()) {
      case InstructionSet::Avx2:
        if (avx2 != nullptr) return avx2;
        [[fallthrough]];
      case InstructionSet::Sse41:
        if (sse41 != nullptr) return sse41;
        [[fallthrough]];
      case InstructionSet::Ssse3:
        if (ssse3 != nullptr) return ssse3;
        [[fallthrough]];
      case InstructionSet::Plain:
        break;
    }
    return plain;
  }
};

}  // namespace bcam
