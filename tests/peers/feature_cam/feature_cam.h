// FeatureCam: a simulated GenICam-style colour camera reached through a
// plain register port, the feature camera the GenTL and PCIe tests talk to.
//
// Its description (feature_cam.xml, zipped at build time by Python's
// zipfile into feature_cam.zip) names the registers below 0x10000; the
// archive itself is readable at kDescriptionAddress. The register space
// keeps GenICam's access rules:
//   - an access must lie inside one register, else it is refused with
//     kRefusedAddress; read-only registers refuse writes (E_ACCESSDENIED),
//     write-only ones (commands) refuse reads;
//   - enumeration registers take only their entry values, integers stay in
//     their Min..Max and on their Inc steps, OffsetX + Width stays within
//     WidthMax and OffsetY + Height within HeightMax (E_INVALIDARG);
//   - commands act when their command value is written: acquisition start
//     and stop, software triggers (counted), user-set save and load, flash
//     erase (the erased bytes read 0xFF).
// Frames: the scene (peers/usb_sim/sim_scene.h, RGGB mosaic) filmed through
// the shared sensor model at the current registers: ExposureTime (10000 us is
// the reference) and Gain (percent) act on the signal, the window is cut at
// OffsetX, OffsetY, Width and Height, Binning 2x2 combines the four
// same-colour sites of each 4 x 4 block (BinningMode: average or sum, held
// at full scale), and the samples come in the PixelFormat register's format:
// BayerRG8 one byte, BayerRG12 a little-endian 16-bit word, BayerRG12Packed
// two samples in three bytes (b0 = p0 low byte, b1 = p0 bits 8-11 | p1 bits
// 0-3 << 4, b2 = p1 bits 4-11). With `raw` the sensor model's raw form is
// used: the samples are the scene's own, whatever the exposure and gain.
// Every access goes to the journal (read or write, address, the bytes, the
// result). Faults for tests: a result answered instead of the next access,
// a cap on the bytes moved.
//
// Not thread-safe: one test thread drives it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "peers/usb_sim/sim_filming.h"
#include "tl/description/port.h"

namespace bcam::featurecam {

inline constexpr uint64_t kDescriptionAddress = 0x100000;
inline constexpr size_t kFlashBytes = 0x10000;
// The flash zones by selector value: Sensor, Defect, User, Gold.
inline constexpr uint32_t kFlashZoneAddress[4] = {0x0000, 0x8000, 0xA000, 0xB000};
inline constexpr uint32_t kFlashZoneSize[4] = {0x8000, 0x2000, 4096, 0x100};
// ERROR_INVALID_ADDRESS as an HRESULT: nothing is mapped there.
inline constexpr HRESULT kRefusedAddress = HRESULT(0x800701E7);

struct JournalEntry {
  bool write = false;
  uint64_t address = 0;
  std::vector<uint8_t> bytes;  // written, or read (as moved)
  HRESULT result = 0;
  bool operator==(const JournalEntry&) const = default;
};

class FeatureCam {
 public:
  // `zip`: the archive of the description, served read-only at kDescriptionAddress.
  explicit FeatureCam(std::string zip = {}, bool raw = false);
  ~FeatureCam();

  // Pixel-format register values.
  static constexpr uint32_t kBayerRG8 = 0x01080009, kBayerRG12 = 0x01100011, kBayerRG12Packed = 0x010C002B;
  struct Frame {
    uint32_t width = 0, height = 0;
    uint32_t pixelFormat = 0;
    std::vector<uint8_t> bytes;
  };
  // Frame number `counter` as the current registers make it.
  Frame Capture(uint32_t counter) const;
  // What the sensor films from the next frame on (the test scene of 12 bits
  // at first).
  void SetScene(std::shared_ptr<const usbsim::SimScene> scene);

  // The register port pair (they hold a pointer to this camera).
  PortReadFn ReadPort();
  PortWriteFn WritePort();

  HRESULT Read(uint64_t address, void* buffer, uint64_t* size);
  HRESULT Write(uint64_t address, const void* buffer, uint64_t* size);

  // The value of the register at `address` (its own length and byte order).
  uint64_t Value(uint64_t address) const;
  // Sets a register without the access rules (test set-up).
  void Poke(uint64_t address, uint64_t value);
  void PokeText(uint64_t address, const std::string& text);
  std::vector<uint8_t> Bytes(uint64_t address) const;

  // The accesses so far (a copy: the host's threads go on adding to it).
  std::vector<JournalEntry> Journal() const {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    return journal_;
  }
  void ClearJournal() {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    journal_.clear();
  }
  // The writes of the journal only.
  std::vector<JournalEntry> Writes() const;

  // Faults: the next access answers `hr` without touching the registers;
  // every access moves at most `bytes` bytes (and says so).
  void FailNext(HRESULT hr) { failNext_ = hr; }
  void MoveAtMost(std::optional<uint64_t> bytes) { moveAtMost_ = bytes; }

  bool Acquiring() const { return acquiring_; }
  uint32_t Triggers() const { return triggers_; }
  const std::string& Description() const { return zip_; }
  // The flash memory behind the zones (erased bytes read 0xFF).
  const std::vector<uint8_t>& Flash() const { return flash_; }

  // The register table.
  enum class Access : uint8_t { RO, RW, WO };
  struct Register {
    const char* name;
    uint64_t address;
    uint32_t length;
    bool littleEndian;
    Access access;
    uint64_t initial;
    int64_t min, max, inc;         // integer rules (inc 0: none)
    std::vector<int64_t> entries;  // enumeration values (empty: no check)
  };
  static const std::vector<Register>& Registers();

 private:
  struct Cell {
    const Register* reg;
    std::vector<uint8_t> bytes;
  };
  const Cell* Find(uint64_t address, uint64_t size, uint64_t* at) const;
  Cell* Find(uint64_t address, uint64_t size, uint64_t* at);
  HRESULT Check(const Register& reg, uint64_t value) const;
  void Command(const Register& reg);
  uint64_t ValueByName(const char* name) const;
  HRESULT Journaled(bool write, uint64_t address, const uint8_t* bytes, uint64_t size, HRESULT hr);

  // Registers and journal: the host reads and writes from its threads (an
  // exposure from the stream's auto exposure) while the test reads them.
  mutable std::recursive_mutex mutex_;
  std::map<uint64_t, Cell> cells_;
  std::unique_ptr<usbsim::SimFilming> filming_;
  std::string zip_;
  std::vector<JournalEntry> journal_;
  std::optional<HRESULT> failNext_;
  std::optional<uint64_t> moveAtMost_;
  std::vector<uint8_t> flash_;  // kFlashBytes, the zones one after another
  std::map<int64_t, std::map<uint64_t, std::vector<uint8_t>>> userSets_;
  bool acquiring_ = false;
  uint32_t triggers_ = 0;
};

}  // namespace bcam::featurecam
