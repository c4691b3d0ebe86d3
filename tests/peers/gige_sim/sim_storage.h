// The simulated camera's memories: EEPROM, flash zones, the UART and the
// stored texts, answered as the camera's firmware answers their paras (a
// command hook of SimGigeCamera). Everything written is kept, so a test
// reads back the bytes the SDK stored; every command seen is counted by
// para, and a para can be made to go unanswered from its n-th command on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "peers/gige_sim/sim_camera.h"

namespace bcam::gigesim {

class SimStorage {
 public:
  // `eeprom` bytes of EEPROM and one flash zone of each size (zone 3 and
  // 255 are the plain flash of `zones[0]` bytes), all 0xff.
  SimStorage(uint32_t eeprom, const std::vector<uint32_t>& zones);

  // The hook to install with SetCommandHook.
  std::function<bool(const SimCommand&, SimReply&)> Hook();

  std::vector<uint8_t> Eeprom() const;
  void SetEeprom(uint32_t address, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> Zone(uint32_t zone) const;
  void SetZone(uint32_t zone, uint32_t address, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> UartWritten() const;
  void SetUartReply(const std::vector<uint8_t>& bytes);
  std::string Text(uint32_t para) const;
  uint32_t Count(uint32_t para) const;
  // Commands of `para` from the `from`-th (0-based) on are not answered.
  void Refuse(uint32_t para, uint32_t from);

 private:
  bool Answer(const SimCommand& c, SimReply& r);
  std::vector<uint8_t>* ZoneOf(uint32_t zone);

  mutable std::mutex mutex_;
  std::vector<uint8_t> eeprom_;
  std::map<uint32_t, std::vector<uint8_t>> zones_;
  std::vector<uint8_t> uartIn_, uartOut_;
  std::map<uint32_t, std::string> texts_;
  std::map<uint32_t, uint32_t> counts_;
  std::map<uint32_t, uint32_t> refuse_;
};

}  // namespace bcam::gigesim
