// The restart of a C2630 unit for a new window: the bridge is stopped, given
// the new output format, and the whole sensor start-up runs again before the
// frames flow. A unit states what it writes at each step; the order and the
// bridge hand-overs are the same for every unit:
//
//   bLegacyInit 4, Set2630Format (w, h), bLegacyInit 2, bridge table,
//   chip-id poll, sensor tables, window, the gain again (CallExpoGain),
//   stream on, bLegacyInit 3.
//
// Where the stream-on write stands is the unit's data (`streamOnAt`): after
// the gain for most units, before it for those whose sensor takes the gain
// only while it streams.
//
// The steps' results are not looked at, except the poll's: a sensor that
// does not answer in time ends the restart at once, with the bridge left
// stopped (no frames come until the next start, still switch or window
// change; the grab's time-out then reports it). The unit's poll logs it.
#pragma once

#include <cstdint>
#include <functional>

#include "brisomatcam.h"

namespace bcam {

class C2630;
class PlBase;

// An output window of width x height at (left, top), in pixels of the mode.
struct C2630Window {
  uint16_t width, height, left, top;
};

// Where the restart sends the sensor's stream-on write.
enum class C2630StreamOn : uint8_t { AfterGain, BeforeGain };

struct C2630RestartSteps {
  std::function<HRESULT()> loadBridge;                // the bridge table
  std::function<bool()> awaitSensor;                  // the chip-id poll; false: it timed out
  std::function<void()> loadSensor;                   // the start-up and mode tables
  std::function<void(const C2630Window&)> setWindow;  // sensor and bridge window, timing, exposure
  std::function<HRESULT()> streamOn;                  // the sensor's stream-on write
  C2630StreamOn streamOnAt = C2630StreamOn::AfterGain;
};

// The kChipIdFailed of models/chip_id_poll.h when the sensor did not
// answer, else the result of the closing bLegacyInit 3.
HRESULT RunC2630Restart(C2630& device, PlBase* layer, const C2630RestartSteps& steps, const C2630Window& window);

// The still switch of a C2630 unit, once the resolution index is set: the
// bridge stopped (bLegacyInit 4), the unit's whole start-up (`initSensor`),
// the gain again (CallExpoGain), `afterGain` when given, bLegacyInit 3. No
// result is looked at.
void RunC2630StillSwitch(C2630& device, PlBase* layer, const std::function<void()>& initSensor,
                         const std::function<void()>& afterGain = {});

}  // namespace bcam
