/*
 * Holds the process-wide ceiling on instruction sets and combines it with what the processor
 * offers, so that KernelTable::Pick can ask for one effective set. The processor is probed on the
 * first request and the result kept, while the ceiling is read afresh on each call.
 * ScopedInstructionSet swaps the ceiling in and puts the previous one back, so nested scopes must
 * end in reverse order.
 */
#include "kernels/isa/instruction_set.h"

#include <atomic>

#include "foundation/log/log.h"
#include "port/cpu_features.h"

namespace bcam {

namespace {

std::atomic<InstructionSet> g_ceiling{InstructionSet::Avx2};

InstructionSet ProbeMachine() {
#if defined(__x86_64__)
  const port::CpuFeatures& f = port::GetCpuFeatures();
  if (f.avx2) return InstructionSet::Avx2;
  if (f.sse41) return InstructionSet::Sse41;
  if (f.ssse3) return InstructionSet::Ssse3;
#endif
  return InstructionSet::Plain;
}

}  // namespace

InstructionSet MachineInstructionSet() {
  static const InstructionSet machine = ProbeMachine();
  return machine;
}

InstructionSet ActiveInstructionSet() {
  const InstructionSet machine = MachineInstructionSet();
  const InstructionSet ceiling = g_ceiling.load(std::memory_order_relaxed);
  // The smaller enum value wins, which relies on the enumerators running from narrowest to widest.
  return ceiling < machine ? ceiling : machine;
}

const char* InstructionSetName(InstructionSet set) {
  switch (set) {
    case InstructionSet::Ssse3:
      return "ssse3";
    case InstructionSet::Sse41:
      return "sse4.1";
    case InstructionSet::Avx2:
      return "avx2";
    case InstructionSet::Plain:
      break;
  }
  return "plain";
}

bool VectorKernelsAllowed() { return (LogFlagsNow() & LOG_SIMD) != 0; }

ScopedInstructionSet::ScopedInstructionSet(InstructionSet ceiling)
    : previous_(g_ceiling.exchange(ceiling, std::memory_order_relaxed)) {}

ScopedInstructionSet::~ScopedInstructionSet() { g_ceiling.store(previous_, std::memory_order_relaxed); }

}  // namespace bcam
