// GrabberSim: the device side of a simulated PCIe grabber channel with the
// simulated feature camera behind it, written from the channel's byte tables.
//
// It takes the blocks written to the command area:
//   - register requests (01 00, CCD, SCD, channel 0, flags 40 01, READMEM
//     08 00 or WRITEMEM 08 02, the length of what follows byte 16, the
//     request id, the 64-bit address, then the count or the data): both
//     checksums must match and every field must fit, else the block is
//     refused and nothing is acknowledged;
//   - FPGA blocks (05 05, six zeros, 40 01 A0, the code, 00 0C, two zeros,
//     12 parameter bytes), journalled, never acknowledged.
// A read is answered in the reply area (a 16-byte header, the data, zeros up
// to a whole word) and acknowledged at 0x6000, a write at 0x16000: AA AA and
// the request id. The camera's register space is the feature camera's, with
// the bootstrap register 0x1D0 holding the manifest's address and the
// manifest's first entry giving the zipped description's address and size.
//
// Thread-safe: the hosts (in-process areas, the mapped window, the file
// system) call it from their own threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "peers/feature_cam/feature_cam.h"

namespace bcam::pciesim {

inline constexpr uint32_t kReplyArea = 0x00000, kReadAck = 0x06000, kCommandArea = 0x10000, kWriteAck = 0x16000;
inline constexpr uint32_t kAreaBytes = 0x20000;
inline constexpr uint32_t kBootstrapRegister = 0x1D0;
inline constexpr uint32_t kManifestAddress = 0x00200000;

// The RFC 1071 sum of big-endian words (an odd last byte padded with zero).
uint16_t WordSum(const uint8_t* bytes, size_t count, uint32_t start = 0);

enum class Taken : uint8_t { Read, Write, Fpga, Refused };

struct SimEntry {
  Taken kind = Taken::Refused;
  uint16_t requestId = 0;
  uint32_t address = 0;
  uint8_t code = 0;            // FPGA command code
  std::vector<uint8_t> bytes;  // data read or written, FPGA parameters, or the refused block
};

// What the device posts for a taken request.
struct SimAnswer {
  uint32_t ackOffset = 0;
  uint8_t ack[4] = {};
  std::vector<uint8_t> reply;  // empty for a write
  int64_t dueMs = 0;           // clock time from which the acknowledge is there
};

struct SimFaults {
  uint32_t ackDelayMs = 0;     // 0: at once
  uint16_t ackIdDelta = 0;     // acknowledge another request id
  bool silent = false;         // never acknowledge
  int replyExtra = 0;          // bytes more (or fewer) in the reply than asked
  bool garbageHeader = false;  // a reply header of 0xFF bytes
};

class GrabberSim {
 public:
  // `zip`: the feature camera's zipped description (served through the
  // manifest); `raw`: the camera sends the scene's own samples (the sensor
  // model's raw form) whatever its exposure and gain.
  explicit GrabberSim(std::string zip, bool raw = false);

  // Takes one block; the answer to post, if any.
  std::optional<SimAnswer> Take(const uint8_t* block, size_t length, int64_t nowMs);

  void SetFaults(const SimFaults& faults);
  std::vector<SimEntry> Journal() const;
  void ClearJournal();
  // The camera's register bytes (through its own read, outside the channel).
  std::vector<uint8_t> Registers(uint64_t address, uint32_t count);
  void PokeRegister(uint64_t address, uint64_t value);
  void PokeText(uint64_t address, const std::string& text);
  // Serves `bytes` as the description (the manifest's size follows; an
  // empty text gives size 0) instead of the camera's archive.
  void SetDescription(std::string bytes);

  // The stream: on after FPGA command 14, off after 12.
  bool Streaming() const;
  // Called after each command 12 has turned the stream off, outside the
  // grabber's lock (the stream file drops what was not read).
  void OnStreamEnd(std::function<void()> ended);
  // Frame number `counter` as the camera's registers make it.
  featurecam::FeatureCam::Frame Capture(uint32_t counter) const;
  // What the camera films.
  void SetScene(std::shared_ptr<const usbsim::SimScene> scene);

 private:
  std::optional<SimAnswer> TakeLocked(const uint8_t* block, size_t length, int64_t nowMs, bool& ended);
  std::optional<SimAnswer> Refuse(const uint8_t* block, size_t length);
  std::vector<uint8_t> ReadSpace(uint32_t address, uint16_t count, uint16_t* status);
  std::vector<uint8_t> ReplyFor(uint16_t requestId, const std::vector<uint8_t>& data, uint16_t status) const;

  mutable std::mutex mutex_;
  featurecam::FeatureCam camera_;
  std::vector<uint8_t> manifest_;  // count and first entry
  SimFaults faults_;
  std::vector<SimEntry> journal_;
  std::optional<std::string> description_;
  bool streaming_ = false;
  std::function<void()> ended_;
};

}  // namespace bcam::pciesim
