// The chip-id poll of a unit's start-up: read the sensor's id until it
// answers the expected value or a time limit passes on the injectable clock.
// Every poll has an end: a sensor that never answers fails the start with
// 0x8007001F instead of hanging it.
#pragma once

#include <cstdint>
#include <functional>

#include "brisomatcam.h"

namespace bcam {

// 0x8007001F: the sensor or bridge did not identify itself.
inline constexpr HRESULT kChipIdFailed = HRESULT(0x8007001Fu);

struct ChipIdCheck {
  const char* name;           // log name ("InitSensor", "OpenUSB")
  uint16_t expected;          // id after `mask`
  uint16_t mask;              // bits of the read value that are compared
  uint32_t pauseMs;           // pause between reads
  bool pauseBeforeRead;       // pause before each read, else after each miss
  int64_t limitMs;            // time limit from the start of the poll
  bool limitInclusive;        // the poll ends at elapsed >= limit (else > limit)
  bool passOnLenient;         // LOG_LENIENT lets any id pass
  bool longForm;              // logs carry the expected id; misses are logged
  uint32_t missPauseMs = 0;   // a further pause after each miss
  bool quietLast = false;     // the read that ends the poll logs the time-out only
  uint16_t alsoExpected = 0;  // a second id that passes too (0: none); logs name both
};

// Reads the id: S_OK with `value` set, or the failed transfer's result.
using ChipIdReader = std::function<HRESULT(uint16_t& value)>;

// S_OK when the id matched (or the lenient flag passed it); kChipIdFailed
// after the time limit, with the last value read in the log line.
HRESULT PollChipId(const ChipIdCheck& check, const ChipIdReader& read);

}  // namespace bcam
