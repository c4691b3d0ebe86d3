// The run-time address of a function, hidden from the compiler: a
// comparison of two distinct declarations' addresses may otherwise be
// folded to "different" even when one is an alias of the other.
#pragma once

#include <cstdint>

namespace bcam::test {

template <class F>
uintptr_t SymbolAddress(F* f) {
  void* p = reinterpret_cast<void*>(f);
  asm volatile("" : "+r"(p));
  return reinterpret_cast<uintptr_t>(p);
}

}  // namespace bcam::test
