// FamilyBList: a register program of a family-B unit, built in a local list
// and sent in one call through one of the bridge's channels:
//
//   Commands  scrambled command writes of request 0x0b in order (the
//             command-list walk: a failure ends the list and is the result)
//   Pairs     one bWriteRegBulk of {word, value} pairs
//   Triples   one bWriteHwBulk of {target, register, value} triples: bridge
//             words with target 0x02ba, sensor registers with 0x0134
//
// Bridge words are command words with their data (bank writes 0x1000 | bank
// included); sensor entries are registers of the sensor with 16-bit
// addresses and 8-bit values, which only the Triples channel carries. Bulk
// data goes to the device as it stands: a 0xffff entry is data there, no
// host sleep.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "brisomatcam.h"
#include "models/register_table.h"

namespace bcam {

class CUsb;

enum class FamilyBChannel : uint8_t { Commands, Pairs, Triples };

inline constexpr uint16_t kTripleSensor8 = 0x0134;  // sensor register, 8-bit value
inline constexpr uint16_t kTripleBridge = 0x02ba;   // bridge command word, 16-bit data

class FamilyBList {
 public:
  FamilyBList() { entries_.reserve(16); }

  FamilyBList& Bridge(uint16_t word, uint16_t value) {
    entries_.push_back({kTripleBridge, word, value});
    return *this;
  }
  FamilyBList& Bridge(std::span<const RegPair> pairs) {
    for (const RegPair& p : pairs) Bridge(p.reg, p.value);
    return *this;
  }
  FamilyBList& Sensor(uint16_t reg, uint8_t value) {
    entries_.push_back({kTripleSensor8, reg, value});
    return *this;
  }
  FamilyBList& Sensor(std::span<const RegPair> pairs) {
    for (const RegPair& p : pairs) Sensor(p.reg, uint8_t(p.value));
    return *this;
  }
  size_t Size() const { return entries_.size(); }

  // Sends the list; a sensor entry on a channel without targets is refused
  // (E_INVALIDARG, nothing sent).
  HRESULT Send(CUsb& device, FamilyBChannel channel) const;

 private:
  struct Entry {
    uint16_t target, word, value;
  };
  std::vector<Entry> entries_;
};

}  // namespace bcam
