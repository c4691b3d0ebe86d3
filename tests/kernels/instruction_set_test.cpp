// The choice among a kernel family's builds: the caller's permission first,
// then the widest build under the machine's set and the ceiling in force.
#include "kernels/isa/instruction_set.h"

#include <gtest/gtest.h>

namespace bcam {
namespace {

// Each function returns its own index in the builds array below, so calling the pointer that Pick
// returns tells which build was chosen.
int Plain() { return 0; }
int Ssse3() { return 1; }
int Sse41() { return 2; }
int Avx2() { return 3; }

using Fn = int (*)();

TEST(InstructionSet, PermissionFirstThenTheWidestBuildUnderTheCeiling) {
  const struct {
    const char* name;
    KernelTable<Fn> table;
  } families[] = {
      {"every build", {Plain, Ssse3, Sse41, Avx2}},
      {"no SSSE3 build", {Plain, nullptr, Sse41, Avx2}},
      {"no SSE4.1 build", {Plain, Ssse3, nullptr, Avx2}},
      {"plain only", {Plain, nullptr, nullptr, nullptr}},
  };
  const InstructionSet machine = MachineInstructionSet();
  for (const auto& f : families)
    for (int c = 0; c <= int(InstructionSet::Avx2); ++c) {
      SCOPED_TRACE(testing::Message() << f.name << ", ceiling " << c);
      const ScopedInstructionSet ceiling{InstructionSet(c)};
      // A ceiling can only lower the active set: above the machine's own set the machine's wins,
      // so the loop also holds on a processor without AVX2.
      EXPECT_EQ(ActiveInstructionSet(), InstructionSet(c) < machine ? InstructionSet(c) : machine);
      EXPECT_EQ(f.table.Pick(false)(), 0);  // no permission: plain, whatever the processor
      const Fn builds[] = {f.table.plain, f.table.ssse3, f.table.sse41, f.table.avx2};
      // The search walks down from the active set to the first build present, and want stays 0
      // when there is none. With no SSSE3 build and an SSSE3 ceiling, s = 1 finds null and the
      // plain build is expected.
      int want = 0;
      for (int s = int(ActiveInstructionSet()); s > 0 && want == 0; --s)
        if (builds[s] != nullptr) want = s;
      EXPECT_EQ(f.table.Pick(true)(), want);
    }
}

TEST(InstructionSet, ScopesNestAndRestore) {
  // The later expectations are relative to this value because the set in force may already be
  // below SSE4.1.
  const InstructionSet before = ActiveInstructionSet();
  {
    const ScopedInstructionSet outer(InstructionSet::Sse41);
    {
      const ScopedInstructionSet inner(InstructionSet::Plain);
      EXPECT_EQ(ActiveInstructionSet(), InstructionSet::Plain);
    }
    EXPECT_EQ(ActiveInstructionSet(), InstructionSet::Sse41 < before ? InstructionSet::Sse41 : before);
  }
  EXPECT_EQ(ActiveInstructionSet(), before);
  EXPECT_STREQ(InstructionSetName(InstructionSet::Sse41), "sse4.1");
}

}  // namespace
}  // namespace bcam
