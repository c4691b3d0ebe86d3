/*
 * Simulates a camera that is driven through reads and writes at register addresses. A fixed table
 * gives each register its address, width, byte order, access and limits, and the constructor turns
 * it into byte cells keyed by address. Port reads and writes find a cell, apply the access rules,
 * and go through Journaled on each way out; writes to integer registers are also checked, and
 * write-only ones run a command instead of being stored. Capture reads the same cells to draw, bin
 * and pack a frame, so whatever a client wrote shapes the picture. The public entry points take
 * mutex_, while Find, Check, Command, ValueByName and Journaled rely on their caller to hold it.
 */
#include "peers/feature_cam/feature_cam.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace bcam::featurecam {
namespace {

using Access = FeatureCam::Access;
using Register = FeatureCam::Register;

// The extremes of int64_t make the comparisons in Check pass for whatever value comes, so a
// register without limits needs no flag of its own.
constexpr int64_t kNoMin = INT64_MIN, kNoMax = INT64_MAX;

// The length is in bytes. An inc of 0 turns the step check off, and an empty entries list turns
// the list check off.
Register Reg(const char* name, uint64_t address, uint32_t length, bool little, Access access, uint64_t initial,
             int64_t min = kNoMin, int64_t max = kNoMax, int64_t inc = 0, std::vector<int64_t> entries = {}) {
  return {name, address, length, little, access, initial, min, max, inc, std::move(entries)};
}

// Addresses must be distinct and the byte ranges must not overlap: the constructor's emplace drops
// a second register at the same address, and Find looks only at the nearest start at or below an
// address.
std::vector<Register> MakeRegisters() {
  constexpr bool BE = false, LE = true;
  std::vector<Register> r = {
      Reg("DeviceModelName", 0x0000, 32, BE, Access::RO, 0),
      Reg("ClsName", 0x0020, 16, BE, Access::RO, 0),
      Reg("DeviceID", 0x0030, 16, BE, Access::RO, 0),
      Reg("DeviceUserID", 0x0040, 16, BE, Access::RW, 0),
      Reg("FPGAVersion", 0x0050, 12, BE, Access::RO, 0),
      Reg("HardwareVersion", 0x0060, 16, BE, Access::RO, 0),
      Reg("SensorType", 0x00F0, 4, BE, Access::RO, 0),
      Reg("SensorWidth", 0x0100, 4, BE, Access::RO, 2048),
      Reg("SensorHeight", 0x0104, 4, BE, Access::RO, 1536),
      Reg("WidthMax", 0x0108, 4, BE, Access::RO, 2048),
      Reg("HeightMax", 0x010C, 4, BE, Access::RO, 1536),
      Reg("Width", 0x0110, 4, BE, Access::RW, 2048, 16, 2048, 16),
      Reg("Height", 0x0114, 4, BE, Access::RW, 1536, 2, 1536, 2),
      Reg("OffsetX", 0x0118, 4, BE, Access::RW, 0, 0, 2032, 16),
      Reg("OffsetY", 0x011C, 4, BE, Access::RW, 0, 0, 1534, 2),
      Reg("PixelFormat", 0x0120, 4, BE, Access::RW, 0x01080009, kNoMin, kNoMax, 0,
          {0x01080009, 0x01100011, 0x010C002B}),
      Reg("Binning", 0x0124, 1, BE, Access::RW, 1, kNoMin, kNoMax, 0, {1, 2}),
      Reg("BinningMode", 0x0128, 2, LE, Access::RW, 0, kNoMin, kNoMax, 0, {0, 1}),
      Reg("ExposureTime", 0x0200, 4, LE, Access::RW, 10000, 10, 0xFFFFFFFF),
      Reg("Gain", 0x0204, 2, BE, Access::RW, 100, 100, 1600),
      Reg("Uptime", 0x0208, 8, LE, Access::RO, 0x0000000123456789),
      Reg("BurstCounter", 0x0210, 1, BE, Access::RW, 1, 1, 255),
      Reg("HorizontalMultiROINumber", 0x0218, 8, BE, Access::RW, 1, 1, 4),
      Reg("VerticalMultiROINumber", 0x0220, 2, LE, Access::RW, 1, 1, 2),
      Reg("TriggerMode", 0x0300, 4, BE, Access::RW, 0, kNoMin, kNoMax, 0, {0, 1}),
      Reg("LowNoise", 0x0304, 1, BE, Access::RW, 0xA5, kNoMin, kNoMax, 0, {0x5A, 0xA5}),
      Reg("SoftwareTrigger", 0x0308, 4, BE, Access::WO, 0, kNoMin, kNoMax, 0, {1}),
      Reg("AcquisitionStart", 0x030C, 4, BE, Access::WO, 0, kNoMin, kNoMax, 0, {1}),
      Reg("AcquisitionStop", 0x0310, 4, BE, Access::WO, 0, kNoMin, kNoMax, 0, {2}),
      Reg("IOLine", 0x0314, 4, BE, Access::RW, 0, kNoMin, kNoMax, 0, {0, 1, 2, 3}),
      Reg("FlashZoneSelector", 0x0400, 4, BE, Access::RW, 0, kNoMin, kNoMax, 0, {0, 1, 2, 3}),
      Reg("FlashEraseAddress", 0x0450, 4, BE, Access::RW, 0),
      Reg("FlashEraseSize", 0x0454, 4, BE, Access::RW, 0),
      Reg("FlashErase", 0x0458, 4, BE, Access::WO, 0, kNoMin, kNoMax, 0, {1}),
      Reg("EEPROMAddress", 0x0460, 4, BE, Access::RW, 0, 0, 255),
      Reg("EEPROMSize", 0x0464, 4, BE, Access::RO, 256),
      Reg("UserSetSelector", 0x0500, 4, BE, Access::RW, 0, kNoMin, kNoMax, 0, {0, 1, 2}),
      Reg("UserSetLoad", 0x0504, 4, BE, Access::WO, 0, kNoMin, kNoMax, 0, {1}),
      Reg("UserSetSave", 0x0508, 4, BE, Access::WO, 0, kNoMin, kNoMax, 0, {1}),
      Reg("SequencerNumber", 0x0600, 4, BE, Access::RW, 1, 1, 4),
  };
  // Each block is 16 bytes further on: for k = 1 the zone address is at 0x0420 and its size at
  // 0x0424. The names repeat, so ValueByName finds only the block at the lowest address; the
  // others must be reached by address.
  for (uint32_t k = 0; k < 4; ++k) {
    r.push_back(Reg("FlashZoneAddress", 0x0410 + 16 * k, 4, BE, Access::RO, kFlashZoneAddress[k]));
    r.push_back(Reg("FlashZoneSize", 0x0414 + 16 * k, 4, BE, Access::RO, kFlashZoneSize[k]));
    r.push_back(Reg("SequencerExposureTime", 0x0610 + 16 * k, 4, BE, Access::RW, 10000, 10, 1000000));
    r.push_back(Reg("SequencerGain", 0x0614 + 16 * k, 2, BE, Access::RW, 100, 100, 1600));
  }
  // Blocks are 64 bytes apart, the last starting at 0x08C0. These registers have no limits, so
  // Check accepts whatever fits in their four bytes.
  for (uint32_t k = 0; k < 8; ++k) {
    r.push_back(Reg("HorizontalMultiROIOffset", 0x0700 + 64 * k, 4, BE, Access::RW, 0));
    r.push_back(Reg("HorizontalMultiROIWidth", 0x0704 + 64 * k, 4, BE, Access::RW, 0));
    r.push_back(Reg("VerticalMultiROIOffset", 0x0708 + 64 * k, 4, BE, Access::RW, 0));
    r.push_back(Reg("VerticalMultiROIHeight", 0x070C + 64 * k, 4, BE, Access::RW, 0));
  }
  return r;
}

// Takes the value from its low byte up and places each byte by the register's order: 10000
// (0x2710) in four bytes becomes 10 27 00 00 little-endian and 00 00 27 10 big-endian. Bits beyond
// the register's length are dropped. The limit of 8 keeps the shift below 64 bits.
void Encode(uint64_t value, const Register& reg, uint8_t* out) {
  for (uint32_t i = 0; i < reg.length && i < 8; ++i)
    out[reg.littleEndian ? i : reg.length - 1 - i] = uint8_t(value >> (8 * i));
}

// The reverse of Encode, without sign extension: four bytes of FF give 4294967295, which is the
// upper limit of ExposureTime.
uint64_t Decode(const uint8_t* in, const Register& reg) {
  uint64_t v = 0;
  for (uint32_t i = 0; i < reg.length && i < 8; ++i)
    v |= uint64_t(in[reg.littleEndian ? i : reg.length - 1 - i]) << (8 * i);
  return v;
}

// Length alone decides, so an 8-byte register such as Uptime is still an integer. Text may be read
// and written in part and skips Check.
bool IsText(const Register& reg) { return reg.length > 8; }

}  // namespace

// Built once, on the first call. Cells keep pointers to the elements, so the vector must stay
// unchanged afterwards.
const std::vector<Register>& FeatureCam::Registers() {
  static const std::vector<Register> kRegisters = MakeRegisters();
  return kRegisters;
}

FeatureCam::~FeatureCam() = default;

// Flash starts as zeros while FlashErase writes 0xFF, so a test can tell erased bytes from
// untouched ones.
FeatureCam::FeatureCam(std::string zip, bool raw) : zip_(std::move(zip)), flash_(kFlashBytes, 0) {
  sensormodel::SensorSpec spec;
  spec.pattern = 1;
  spec.referenceUs = 10000;
  spec.raw = raw;
  filming_ = std::make_unique<usbsim::SimFilming>(std::make_shared<usbsim::SimScene>(1, 12), spec);
  for (const Register& reg : Registers()) {
    Cell cell{&reg, std::vector<uint8_t>(reg.length, 0)};
    // Text cells stay zeroed here and get their contents from PokeText below.
    if (!IsText(reg)) Encode(reg.initial, reg, cell.bytes.data());
    cells_.emplace(reg.address, std::move(cell));
  }
  // Must follow the loop: PokeText silently does nothing when no cell exists at the address.
  PokeText(0x0000, "FC2000C");
  PokeText(0x0020, "fc2000c-sim");
  PokeText(0x0030, "FC0001");
  PokeText(0x0050, "010203040506");
  PokeText(0x0060, "rev B");
}

void FeatureCam::SetScene(std::shared_ptr<const usbsim::SimScene> scene) { filming_->SetScene(std::move(scene)); }

// The returned function holds a bare this, so the camera must outlive it; the same goes for
// WritePort.
PortReadFn FeatureCam::ReadPort() {
  return [this](uint64_t a, void* b, uint64_t* n) { return Read(a, b, n); };
}

PortWriteFn FeatureCam::WritePort() {
  return [this](uint64_t a, const void* b, uint64_t* n) { return Write(a, b, n); };
}

// Returns the cell that holds the whole span, with the offset into it in at. For address 0x0112,
// upper_bound lands past Width at 0x0110 and the step back reaches it with offset 2; a size of 2
// fits, a size of 3 gives null. A span across two registers is refused too.
const FeatureCam::Cell* FeatureCam::Find(uint64_t address, uint64_t size, uint64_t* at) const {
  auto it = cells_.upper_bound(address);
  if (it == cells_.begin()) return nullptr;
  --it;
  const uint64_t start = it->first, length = it->second.bytes.size();
  // Compares by subtraction, since address + size could wrap for a huge size.
  if (address - start >= length || size > length - (address - start)) return nullptr;
  *at = address - start;
  return &it->second;
}

FeatureCam::Cell* FeatureCam::Find(uint64_t address, uint64_t size, uint64_t* at) {
  return const_cast<Cell*>(static_cast<const FeatureCam*>(this)->Find(address, size, at));
}

// Hands hr back so that a caller can journal and return in one statement. Null bytes leave the
// entry's data empty.
HRESULT FeatureCam::Journaled(bool write, uint64_t address, const uint8_t* bytes, uint64_t size, HRESULT hr) {
  JournalEntry e{write, address, {}, hr};
  if (bytes != nullptr) e.bytes.assign(bytes, bytes + size);
  journal_.push_back(std::move(e));
  return hr;
}

HRESULT FeatureCam::Read(uint64_t address, void* buffer, uint64_t* size) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  // A planned failure serves one access, read or write, and is cleared before returning. It comes
  // ahead of the address checks and leaves the buffer and size alone.
  if (failNext_) {
    const HRESULT hr = *failNext_;
    failNext_.reset();
    return Journaled(false, address, nullptr, 0, hr);
  }
  const uint64_t asked = *size;
  // Caps what is transferred, not what is checked: the range tests below still use the full
  // request, so a short transfer can't make a bad span valid. With 4 asked and a cap of 2, the
  // call succeeds and reports 2.
  const uint64_t moved = moveAtMost_ ? std::min(asked, *moveAtMost_) : asked;
  // With a zip present, addresses from here up belong to it and don't reach the cells; with an
  // empty one they fall through to Find.
  if (address >= kDescriptionAddress && !zip_.empty()) {
    const uint64_t at = address - kDescriptionAddress;
    // The first test keeps the subtraction in the second from wrapping. In a 100-byte zip at
    // offset 90, 10 bytes pass and 11 are refused.
    if (at > zip_.size() || asked > zip_.size() - at) return Journaled(false, address, nullptr, 0, kRefusedAddress);
    std::memcpy(buffer, zip_.data() + at, size_t(moved));
    *size = moved;
    return Journaled(false, address, nullptr, 0, BRISOMATCAM_S_OK);
  }
  uint64_t at = 0;
  const Cell* cell = Find(address, asked, &at);
  if (cell == nullptr) return Journaled(false, address, nullptr, 0, kRefusedAddress);
  if (cell->reg->access == Access::WO) return Journaled(false, address, nullptr, 0, BRISOMATCAM_E_ACCESSDENIED);
  std::memcpy(buffer, cell->bytes.data() + at, size_t(moved));
  *size = moved;
  // A register read journals the bytes moved, whereas Write journals those asked for.
  return Journaled(false, address, cell->bytes.data() + at, moved, BRISOMATCAM_S_OK);
}

// Walks the cells in address order and returns the first match, or 0 for an unknown name, which
// looks the same as a register holding 0.
uint64_t FeatureCam::ValueByName(const char* name) const {
  for (const auto& [address, cell] : cells_)
    if (std::strcmp(cell.reg->name, name) == 0) return Decode(cell.bytes.data(), *cell.reg);
  return 0;
}

HRESULT FeatureCam::Check(const Register& reg, uint64_t value) const {
  // An 8-byte value with its top bit set turns negative here, so a minimum of 1 refuses it.
  const int64_t v = int64_t(value);
  if (!reg.entries.empty() && std::find(reg.entries.begin(), reg.entries.end(), v) == reg.entries.end())
    return BRISOMATCAM_E_INVALIDARG;
  if (v < reg.min || v > reg.max) return BRISOMATCAM_E_INVALIDARG;
  // Steps count from the minimum, or from 0 when there is none. Width has minimum 16 and step 16:
  // 2032 passes, while 2040 leaves a remainder of 8 and is refused.
  if (reg.inc > 0 && (v - (reg.min == kNoMin ? 0 : reg.min)) % reg.inc != 0) return BRISOMATCAM_E_INVALIDARG;
  // The window stays on the sensor.
  const std::string_view name = reg.name;
  // Adds the new value to the stored value of its partner, so the order of writes matters. At
  // Width 2048, OffsetX 16 is refused (2064 > 2048) until Width has been lowered to 2032.
  const auto within = [&](const char* other, const char* max) {
    return v + int64_t(ValueByName(other)) <= int64_t(ValueByName(max));
  };
  if ((name == "Width" && !within("OffsetX", "WidthMax")) || (name == "OffsetX" && !within("Width", "WidthMax")) ||
      (name == "Height" && !within("OffsetY", "HeightMax")) || (name == "OffsetY" && !within("Height", "HeightMax")))
    return BRISOMATCAM_E_INVALIDARG;
  return BRISOMATCAM_S_OK;
}

// Runs after Check has accepted the value. Each write-only register lists a single valid entry, so
// the name alone tells what to do.
void FeatureCam::Command(const Register& reg) {
  const std::string_view name = reg.name;
  if (name == "AcquisitionStart") acquiring_ = true;
  if (name == "AcquisitionStop") acquiring_ = false;
  if (name == "SoftwareTrigger") ++triggers_;
  if (name == "FlashErase") {
    const uint64_t from = ValueByName("FlashEraseAddress"), count = ValueByName("FlashEraseSize");
    // Stops at the end of flash, so a range that runs over is cut short without an error.
    for (uint64_t i = from; i < from + count && i < flash_.size(); ++i) flash_[size_t(i)] = 0xFF;
  }
  const int64_t set = int64_t(ValueByName("UserSetSelector"));
  if (name == "UserSetSave") {
    // A second save to the same set overwrites the first. Read-only cells are left out and keep
    // their current bytes through a load.
    auto& saved = userSets_[set];
    for (const auto& [address, cell] : cells_)
      if (cell.reg->access == Access::RW && std::string_view(cell.reg->name) != "UserSetSelector")
        saved[address] = cell.bytes;
  }
  if (name == "UserSetLoad") {
    const auto it = userSets_.find(set);
    // Bytes go back without Check, so Width and OffsetX need no particular order. A set that was
    // not saved changes nothing.
    if (it != userSets_.end())
      for (const auto& [address, bytes] : it->second) cells_.at(address).bytes = bytes;
  }
}

HRESULT FeatureCam::Write(uint64_t address, const void* buffer, uint64_t* size) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  const uint64_t asked = *size;
  if (failNext_) {
    const HRESULT hr = *failNext_;
    failNext_.reset();
    return Journaled(true, address, bytes, asked, hr);
  }
  uint64_t at = 0;
  Cell* cell = Find(address, asked, &at);
  if (cell == nullptr) return Journaled(true, address, bytes, asked, kRefusedAddress);
  const Register& reg = *cell->reg;
  if (reg.access == Access::RO) return Journaled(true, address, bytes, asked, BRISOMATCAM_E_ACCESSDENIED);
  const uint64_t moved = moveAtMost_ ? std::min(asked, *moveAtMost_) : asked;
  if (IsText(reg)) {
    // Only the moved bytes change: a shorter text written over a longer one leaves the old tail in
    // place.
    std::memcpy(cell->bytes.data() + at, bytes, size_t(moved));
  } else {
    // Integer registers are written whole.
    if (at != 0 || asked != reg.length) return Journaled(true, address, bytes, asked, kRefusedAddress);
    const uint64_t value = Decode(bytes, reg);
    // Checked before anything is stored, so a refused value leaves the register as it was.
    const HRESULT hr = Check(reg, value);
    if (hr < 0) return Journaled(true, address, bytes, asked, hr);
    // A capped transfer of an integer stores nothing and runs no command, yet returns success with
    // the smaller size; the caller must compare sizes to notice.
    if (moved == asked) {
      if (reg.access == Access::WO)
        Command(reg);
      else
        std::memcpy(cell->bytes.data(), bytes, reg.length);
    }
  }
  *size = moved;
  return Journaled(true, address, bytes, asked, BRISOMATCAM_S_OK);
}

// The address may point at any byte of a register, and the whole value is returned. Access rules
// and the journal are bypassed.
uint64_t FeatureCam::Value(uint64_t address) const {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  uint64_t at = 0;
  const Cell* cell = Find(address, 1, &at);
  return cell != nullptr ? Decode(cell->bytes.data(), *cell->reg) : 0;
}

// Sets a value past Check, access rules, Command and the journal, so a test can change read-only
// registers or set up states a client could not write.
void FeatureCam::Poke(uint64_t address, uint64_t value) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  uint64_t at = 0;
  if (Cell* cell = Find(address, 1, &at)) Encode(value, *cell->reg, cell->bytes.data());
}

void FeatureCam::PokeText(uint64_t address, const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  uint64_t at = 0;
  if (Cell* cell = Find(address, 1, &at)) {
    // Cleared first so that a shorter text leaves no old tail. A text that fills the register has
    // no closing zero, as with the 12 characters in the 12-byte FPGAVersion.
    std::fill(cell->bytes.begin(), cell->bytes.end(), 0);
    std::memcpy(cell->bytes.data(), text.data(), std::min(text.size(), cell->bytes.size()));
  }
}

std::vector<uint8_t> FeatureCam::Bytes(uint64_t address) const {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  uint64_t at = 0;
  const Cell* cell = Find(address, 1, &at);
  return cell != nullptr ? cell->bytes : std::vector<uint8_t>{};
}

// Includes refused and failed writes, in call order; each entry's result tells them apart.
std::vector<JournalEntry> FeatureCam::Writes() const {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  std::vector<JournalEntry> w;
  for (const JournalEntry& e : journal_)
    if (e.write) w.push_back(e);
  return w;
}

}  // namespace bcam::featurecam

namespace bcam::featurecam {

FeatureCam::Frame FeatureCam::Capture(uint32_t counter) const {
  // Held for the whole drawing, so the frame comes from one consistent set of register values.
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  Frame out;
  out.pixelFormat = uint32_t(ValueByName("PixelFormat"));
  // Both other pixel formats are drawn at 12 bits and differ only in how the bytes are laid out at
  // the end.
  const unsigned depth = out.pixelFormat == kBayerRG8 ? 8 : 12;
  sensormodel::SensorFrame f;
  f.fullWidth = uint32_t(ValueByName("SensorWidth"));
  f.fullHeight = uint32_t(ValueByName("SensorHeight"));
  f.x = uint32_t(ValueByName("OffsetX"));
  f.y = uint32_t(ValueByName("OffsetY"));
  f.width = uint32_t(ValueByName("Width"));
  f.height = uint32_t(ValueByName("Height"));
  f.depth = depth;
  f.exposureUs = double(ValueByName("ExposureTime"));
  // The register counts hundredths: 100 is a gain of 1.0 and 1600 is 16.0.
  const double gain = double(ValueByName("Gain")) / 100.0;
  f.gain[0] = f.gain[1] = f.gain[2] = gain;
  // Size and depth must be filled in before this, as the buffer size is worked out from them.
  std::vector<uint8_t> drawn(sensormodel::SensorModel::FrameBytes(f));
  filming_->Draw(counter, f, drawn.data());
  const auto sample = [&](uint32_t x, uint32_t y) -> uint32_t {
    const size_t i = size_t(y) * f.width + x;
    // Above 8 bits a sample takes two bytes, low byte first: 34 02 reads as 0x234.
    return depth == 8 ? drawn[i] : uint32_t(drawn[2 * i] | drawn[2 * i + 1] << 8);
  };
  // Binned: output site (x, y) combines the sites of its colour in the 4 x 4
  // block it belongs to, (4 (x / 2) + x % 2 + 2i, 4 (y / 2) + y % 2 + 2j).
  const bool binned = ValueByName("Binning") == 2;
  const bool sum = ValueByName("BinningMode") == 1;
  const uint32_t maxSample = (1u << depth) - 1;
  out.width = binned ? f.width / 2 : f.width;
  out.height = binned ? f.height / 2 : f.height;
  std::vector<uint32_t> samples(size_t(out.width) * out.height);
  for (uint32_t y = 0; y < out.height; ++y)
    for (uint32_t x = 0; x < out.width; ++x) {
      uint32_t v = 0;
      if (!binned) {
        v = sample(x, y);
      } else {
        uint32_t total = 0, n = 0;
        for (uint32_t j = 0; j < 2; ++j)
          for (uint32_t i = 0; i < 2; ++i) {
            // Steps of 2 keep the column and row parity, and so the Bayer colour: for x = 3 the
            // source columns are 5 and 7, for x = 2 they are 4 and 6.
            const uint32_t sx = 4 * (x / 2) + x % 2 + 2 * i, sy = 4 * (y / 2) + y % 2 + 2 * j;
            // Height moves in steps of 2, so the last block can be incomplete: at height 6, y = 2
            // wants rows 4 and 6, and only row 4 exists. Counting n keeps the average right there.
            if (sx < f.width && sy < f.height) total += sample(sx, sy), ++n;
          }
        // A sum is clipped at full scale: four samples of 100 give 255 at 8 bits. The average
        // rounds to nearest: a total of 10 over 4 gives 3. The test on n prevents a division by
        // zero.
        v = sum ? std::min(total, maxSample) : (n ? (total + n / 2) / n : 0);
      }
      samples[size_t(y) * out.width + x] = v;
    }
  if (out.pixelFormat == kBayerRG8) {
    out.bytes.assign(samples.begin(), samples.end());
  } else if (out.pixelFormat == kBayerRG12) {
    for (const uint32_t v : samples) out.bytes.insert(out.bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
  } else {
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
      const uint32_t p0 = samples[i], p1 = samples[i + 1];
      // Two 12-bit samples fill three bytes, with the middle one shared: 0xABC and 0x123 become BC
      // 3A 12.
      out.bytes.insert(out.bytes.end(), {uint8_t(p0), uint8_t((p0 >> 8 & 0xF) | (p1 & 0xF) << 4), uint8_t(p1 >> 4)});
    }
  }
  return out;
}

}  // namespace bcam::featurecam
