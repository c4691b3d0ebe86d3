// Register programs of the model units: tables of {register, value} pairs in
// which register 0xffff means "sleep value milliseconds", the port that a
// unit writes them through, and the walk over a table.
//
// A unit states only which register receives which value; how a write
// travels (scrambled vendor request, bridge request, bank command) is the
// port's business. Sleeps run on the injectable clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "brisomatcam.h"

namespace bcam {

struct RegPair {
  uint16_t reg;
  uint16_t value;
};

// The register number of a sleep pair.
inline constexpr uint16_t kSleepReg = 0xffff;

// Where a unit's register writes and reads go.
class RegisterPort {
 public:
  virtual ~RegisterPort() = default;
  // One register write; negative on failure.
  virtual HRESULT Write(uint16_t reg, uint16_t value) = 0;
  // One register read: the device's raw reply bytes (3 for the CCmos form);
  // a failed read leaves `reply` unchanged.
  virtual HRESULT Read(uint16_t reg, uint8_t reply[3]) = 0;
};

// What a walk does with a failed write.
enum class WalkPolicy : uint8_t {
  StopOnFailure,   // return the first negative result, the rest unsent
  IgnoreFailures,  // write every pair, answer S_OK
};

// Walks `table` in order: a sleep pair sleeps, every other pair is written
// through `port`.
HRESULT WalkTable(RegisterPort& port, std::span<const RegPair> table, WalkPolicy policy = WalkPolicy::StopOnFailure);

// One write whose result the program does not look at.
inline void WriteIgnored(RegisterPort& port, uint16_t reg, uint16_t value) { (void)port.Write(reg, value); }

}  // namespace bcam
