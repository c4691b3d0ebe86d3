// The flash zone 0 of the simulated camera, where a firmware update writes
// the sensor image: zone-addressed 1024-byte writes and reads and the erase
// of a range, answered in front of the camera's other memories (a command
// hook that passes every other command on).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "peers/gige_sim/sim_camera.h"

namespace bcam::gigesim {

class SimUpdateFlash {
 public:
  using Hook = std::function<bool(const SimCommand&, SimReply&)>;
  // `bytes` of zone 0, all 0xff.
  explicit SimUpdateFlash(uint32_t bytes);

  // The hook to install with SetCommandHook; `next` answers the rest.
  Hook Chain(Hook next);
  std::vector<uint8_t> Zone() const;
  // Commands answered, by para (0x4004 read, 0x4005 write, 0x4006 erase).
  uint32_t Count(uint32_t para) const;
  // Commands of `para` from the `from`-th (0-based) on fail.
  void Refuse(uint32_t para, uint32_t from);

 private:
  bool Answer(const SimCommand& c, SimReply& r);

  mutable std::mutex mutex_;
  std::vector<uint8_t> zone_;
  std::map<uint32_t, uint32_t> counts_, refuse_;
};

}  // namespace bcam::gigesim
