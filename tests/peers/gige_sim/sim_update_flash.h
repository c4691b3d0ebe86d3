// The update side of the simulated camera, answered in front of the
// camera's other memories (a command hook that passes every other command
// on): the flash zone 0, where a firmware update writes the sensor image
// (zone-addressed 1024-byte writes and reads and the erase of a range); the
// upload area of the firmware image (one 1280-byte block, read back
// whole); the reload of the FPGA from flash and the device reset, each told
// to the test as the camera takes it.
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
  // The upload area as the camera holds it.
  std::vector<uint8_t> Upload() const;
  // Called (outside the lock) as the camera takes a reload from flash
  // (para 80) or a device reset (para 3), before it answers them.
  void OnReload(std::function<void()> reload);
  void OnReset(std::function<void()> reset);
  // Commands answered, by para (0x4004 read, 0x4005 write, 0x4006 erase,
  // 16392 upload, 16393 upload read, 80 reload, 3 reset).
  uint32_t Count(uint32_t para) const;
  // Commands of `para` from the `from`-th (0-based) on fail.
  void Refuse(uint32_t para, uint32_t from);

 private:
  bool Answer(const SimCommand& c, SimReply& r);
  bool AnswerZone(const SimCommand& c, SimReply& r);

  mutable std::mutex mutex_;
  std::vector<uint8_t> zone_, upload_;
  std::function<void()> reload_, reset_;
  std::map<uint32_t, uint32_t> counts_, refuse_;
};

}  // namespace bcam::gigesim
