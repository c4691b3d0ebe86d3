// SimAreas: the grabber's register file as plain memory for hosts that see
// whole transfers (the in-process register medium, the file system under
// Wine): a write at 0x10000 is one block, taken at once; a read at 0 gives
// the last reply (and ends with it), other reads the areas as they stand; a
// delayed answer shows once its time (on the SDK's clock) has come. Faults: failing reads or
// writes with a given error. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "peers/pcie_sim/grabber_sim.h"

namespace bcam::pciesim {

class SimAreas {
 public:
  explicit SimAreas(GrabberSim& sim) : sim_(sim), areas_(kAreaBytes, 0) {}
  GrabberSim& Sim() { return sim_; }

  // The count written, or the write error; outside the areas: -1.
  int32_t Write(uint32_t offset, const uint8_t* bytes, uint32_t count);
  // The count read (short at the end of the areas), or the read error.
  int32_t Read(uint32_t offset, uint8_t* bytes, uint32_t count);

  void FailReads(std::optional<int32_t> error);
  void FailWrites(std::optional<int32_t> error);
  // Reads of the acknowledge words so far.
  uint64_t AckPolls() const;
  // Sets bytes of the areas as they are (test set-up: a stale word).
  void Poke(uint32_t offset, const std::vector<uint8_t>& bytes);

 private:
  void PostDue();

  GrabberSim& sim_;
  mutable std::mutex mutex_;
  std::vector<uint8_t> areas_;
  std::optional<SimAnswer> pending_;
  std::optional<int32_t> failReads_, failWrites_;
  uint64_t ackPolls_ = 0;
  std::vector<uint8_t> reply_;  // the last reply, read at offset 0
};

}  // namespace bcam::pciesim
