#include "models/register_table.h"

#include "port/clock.h"

namespace bcam {

HRESULT WalkTable(RegisterPort& port, std::span<const RegPair> table, WalkPolicy policy) {
  for (const RegPair& p : table) {
    if (p.reg == kSleepReg) {
      port::SleepMs(p.value);
      continue;
    }
    const HRESULT hr = port.Write(p.reg, p.value);
    if (hr < 0 && policy == WalkPolicy::StopOnFailure) return hr;
  }
  return BRISOMATCAM_S_OK;
}

}  // namespace bcam
