// Device memory, I/O lines and tables of the feature camera objects through
// the camera description's features, on the camera port only: the EEPROM
// window, the flash zones, the per-line I/O settings, the UART window, the
// gamma table and the hardware-event switch. Each transfer is one port
// access of the whole length.
#include <cstring>

#include "foundation/log/log.h"
#include "models/feature_cam/feature_slots.h"

namespace bcam {

namespace {

// Negative as an HRESULT, so the callers' hr < 0 tests treat a partial write as a failure.
constexpr HRESULT kShortWrite = HRESULT(0x800700EA);
constexpr unsigned kFlagHwEvent = 42;
// In bytes, 65536 and 1024, used when the description lacks the block-size feature.
constexpr uint32_t kDefaultEraseBlock = 0x10000, kDefaultRwBlock = 1024;
constexpr HRESULT kFlashTimeConstant = 3000;
constexpr unsigned kMaxGammaDepth = 16;

// The I/O types of IoCtrl: the feature and whether its register is per line.
struct IoFeature {
  unsigned type;
  const char* name;
  bool perLine;
};

// Reads have odd types, and where a setting can also be written its write type is the next even
// number: 3 reads GPIODir, 4 writes it. Control picks the table by that lowest bit, so a new entry
// must keep to it.
constexpr IoFeature kIoReads[] = {
    {1, "SupportedMode", true},
    {3, "GPIODir", true},
    {5, "IOFormat", true},
    {7, "OutputInverter", true},
    {9, "InputActivation", false},
    {11, "DebouncerTime", true},
    {13, "TriggerSource", true},
    {15, "TriggerDelay", true},
    {17, "BurstCounter", false},
    {19, "CounterSource", false},
    {21, "CounterValue", false},
    {25, "PWMFreq", true},
    {27, "PWMDutyRatio", true},
    {29, "PWMSource", false},
    {31, "OutputMode", true},
    {33, "StrobeDelayMode", true},
    {35, "StrobeDelayTime", true},
    {37, "StrobeDuration", true},
    {39, "UserValue", true},
    {41, "UARTEnable", true},
    {43, "UARTBaudrate", true},
    {45, "UARTLineMode", true},
    {47, "ExpoActiveMode", false},
    {49, "ExpoStartLine", true},
    {51, "ExpoEndLine", false},
    {53, "ExpoEvtActiveMode", false},
    {55, "OutputCounterValue", false},
    {59, "InputState", true},
    {61, "UserPulseHigh", true},
    {63, "UserPulseLow", true},
    {65, "UserPulseNumber", true},
    {67, "ExternalTriggerNumber", true},
    {69, "DebouncerTriggerNumber", true},
    {71, "EffectiveTriggerNumber", true},
};

// The even types. ResetCounter and OutputPause have no read partner, just as SupportedMode,
// InputState and the three trigger counters 67 to 71 have no write.
constexpr IoFeature kIoWrites[] = {
    {4, "GPIODir", true},
    {6, "IOFormat", true},
    {8, "OutputInverter", true},
    {10, "InputActivation", false},
    {12, "DebouncerTime", true},
    {14, "TriggerSource", true},
    {16, "TriggerDelay", true},
    {18, "BurstCounter", false},
    {20, "CounterSource", false},
    {22, "CounterValue", false},
    {24, "ResetCounter", true},
    {26, "PWMFreq", true},
    {28, "PWMDutyRatio", true},
    {30, "PWMSource", false},
    {32, "OutputMode", true},
    {34, "StrobeDelayMode", true},
    {36, "StrobeDelayTime", true},
    {38, "StrobeDuration", true},
    {40, "UserValue", true},
    {42, "UARTEnable", true},
    {44, "UARTBaudrate", true},
    {46, "UARTLineMode", true},
    {48, "ExpoActiveMode", false},
    {50, "ExpoStartLine", true},
    {52, "ExpoEndLine", false},
    {54, "ExpoEvtActiveMode", false},
    {56, "OutputCounterValue", false},
    {58, "OutputPause", true},
    {62, "UserPulseHigh", true},
    {64, "UserPulseLow", true},
    {66, "UserPulseNumber", true},
};

// The line whose trigger delay is the software trigger's.
constexpr unsigned kSoftwareDelayLine = 4;
constexpr unsigned kTriggerDelayRead = 15, kTriggerDelayWrite = 16;

// A linear search over a table of any size. Types without an entry, such as 2 or 23, give null,
// which Control answers with E_INVALIDARG.
template <size_t N>
const IoFeature* FindIo(const IoFeature (&table)[N], unsigned type) {
  for (const IoFeature& f : table)
    if (f.type == type) return &f;
  return nullptr;
}

// `length` bytes at `address` through the port: the count moved, or the failure.
HRESULT PortRead(const FeatureSources& s, uint64_t address, void* buffer, uint32_t length, const char* name) {
  if (!s.camera.read) return BRISOMATCAM_E_UNEXPECTED;
  // Goes in as the length wanted and comes back as the length moved.
  uint64_t moved = length;
  const HRESULT hr = s.camera.read(address, buffer, &moved);
  if (hr < 0) {
    BCAM_LOG_DEBUG("TLReadData", "%s, hr = 0x%08x", name, unsigned(hr));
    return hr;
  }
  // A short read is a success here: with 64 bytes asked and 60 moved the answer is 60, so callers
  // must compare the count.
  return HRESULT(moved);
}

HRESULT PortWrite(const FeatureSources& s, uint64_t address, const void* data, uint32_t length, const char* name) {
  if (!s.camera.write) return BRISOMATCAM_E_UNEXPECTED;
  uint64_t moved = length;
  const HRESULT hr = s.camera.write(address, data, &moved);
  if (hr < 0) {
    BCAM_LOG_DEBUG("TLWriteData", "%s, hr = 0x%08x", name, unsigned(hr));
    return hr;
  }
  // Unlike a read, a write must move everything: 60 of 64 bytes is answered as kShortWrite.
  if (moved != length) {
    BCAM_LOG_DEBUG("TLWriteData", "%s, %llu of %u", name, static_cast<unsigned long long>(moved), length);
    return kShortWrite;
  }
  return BRISOMATCAM_S_OK;
}

}  // namespace

// ---- EEPROM ----------------------------------------------------------------

HRESULT FeatureSlots::bGetEEPROMSize() {
  int32_t size = 0;
  const HRESULT hr = features.get("EEPROMSize", &size);
  // Size and failure share one return value: negative is a failure, 0 or more is the size in
  // bytes.
  return hr < 0 ? hr : size;
}

// The register address of EEPROM byte `address`, when the whole range lies
// inside the EEPROM (the sum taken in 64 bits) and the transport moves it in
// one transfer; else the failure (the size's own, E_NOTIMPL for size 0 or
// no window, E_INVALIDARG for the range).
HRESULT FeatureSlots::EepromAt(uint32_t address, uint32_t length, uint32_t limit, uint64_t* at) {
  const HRESULT size = bGetEEPROMSize();
  if (size < 0) return size;
  if (size == 0) return BRISOMATCAM_E_NOTIMPL;
  // With a size of 256, address 250 and length 10 end at 260 and are refused. Address 1 with
  // length 0xFFFFFFFF would wrap to 0 in 32 bits and pass. Address 256 is refused even for length
  // 0.
  if (address >= uint32_t(size) || uint64_t(address) + length > uint32_t(size)) return BRISOMATCAM_E_INVALIDARG;
  // A limit of 0 means the transport sets none. Longer requests are refused, not split, so the
  // caller has to cut them into blocks.
  if (limit != 0 && length > limit) return BRISOMATCAM_E_INVALIDARG;
  const auto d = Description();
  if (!d) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* window = d->FindNode("EEPROMAddress");
  if (window == nullptr) return BRISOMATCAM_E_NOTIMPL;
  *at = window->address + address;
  return BRISOMATCAM_S_OK;
}

HRESULT FeatureSlots::bRdEEPROM(uint32_t address, void* buffer, uint32_t length) {
  uint64_t at = 0;
  // The range is checked before the length and the pointer, so an empty read at a bad address
  // still fails, while an empty read at a good one needs no buffer.
  const HRESULT hr = EepromAt(address, length, readBlockLimit, &at);
  if (hr < 0) return hr;
  if (length == 0) return 0;
  if (buffer == nullptr) return BRISOMATCAM_E_POINTER;
  return PortRead(*Ports(), at, buffer, length, "EEPROMAddress");
}

HRESULT FeatureSlots::bWrEEPROM(uint32_t address, const void* data, uint32_t length) {
  uint64_t at = 0;
  const HRESULT hr = EepromAt(address, length, writeBlockLimit, &at);
  if (hr < 0) return hr;
  if (length == 0) return BRISOMATCAM_S_OK;
  if (data == nullptr) return BRISOMATCAM_E_POINTER;
  // Answers S_OK rather than a byte count, unlike bRdEEPROM and the flash write.
  return PortWrite(*Ports(), at, data, length, "EEPROMAddress");
}

// ---- Flash -----------------------------------------------------------------

HRESULT FeatureSlots::bRwcFlash(uint32_t action, uint32_t address, uint32_t length, void* buffer) {
  const auto d = Description();
  if (!d) return BRISOMATCAM_E_UNEXPECTED;
  // The top byte of the action selects the zone and the low 24 bits the operation: 0x02000004 is a
  // read in zone 2.
  const int32_t zone = d->FlashZone(action >> 24);
  if (zone < 0) return BRISOMATCAM_E_INVALIDARG;
  // The per-zone registers repeat at a fixed distance: zone index 2 with an increment of 0x10
  // reads FlashZoneSize and FlashZoneAddress 0x20 further on.
  const uint32_t zoneOffset = uint32_t(zone) * d->flashZoneInc;
  const uint32_t op = action & 0xFFFFFF;
  const auto ports = Ports();
  // Operations 1 and 2: a block size, its default without the feature.
  const auto block = [&](const char* name, uint32_t fallback) -> HRESULT {
    if (!d->HasNode(name)) return HRESULT(fallback);
    int32_t v = 0;
    const HRESULT hr = features.get(name, &v);
    if (hr < 0) return hr;
    // A reported block size of 0 becomes a failure, which also keeps the erase below from dividing
    // by 0.
    return v == 0 ? BRISOMATCAM_E_FAIL : v;
  };
  switch (op) {
    case 0: {
      int32_t v = 0;
      const HRESULT hr = features.get("FlashZoneSize", &v, zoneOffset);
      return hr < 0 ? hr : v;
    }
    case 1:
      return block("FlashEBlock", kDefaultEraseBlock);
    case 2:
      return block("FlashRwBlock", kDefaultRwBlock);
    case 3: {
      int32_t v = 0;
      const HRESULT hr = features.get("FlashStatus", &v);
      if (hr < 0) return hr;
      // E_PENDING means the flash is still busy; the caller asks again until it gets S_OK.
      return v != 0 ? BRISOMATCAM_E_PENDING : BRISOMATCAM_S_OK;
    }
    case 4:
    case 5: {
      // A missing buffer is E_INVALIDARG here, not E_POINTER as for the EEPROM, and is tested
      // before the range.
      if (buffer == nullptr) return BRISOMATCAM_E_INVALIDARG;
      // The address is relative to the zone, so the range is checked against the zone before its
      // base address is even read.
      HRESULT hr = d->FlashCheckSize(zone, address, length, ports->camera.read);
      if (hr < 0) return hr;
      // The limit of the direction in use applies, and 0 again means none.
      if ((op == 4 ? readBlockLimit : writeBlockLimit) != 0 && length > (op == 4 ? readBlockLimit : writeBlockLimit))
        return BRISOMATCAM_E_INVALIDARG;
      uint32_t zoneAddress = 0;
      if ((hr = features.get("FlashZoneAddress", &zoneAddress, zoneOffset)) < 0) return hr;
      // Added in 64 bits: a base of 0xFFFF0000 plus 0x20000 gives 0x100010000 instead of wrapping
      // to a low address.
      const uint64_t at = uint64_t(zoneAddress) + address;
      if (op == 4) return PortRead(*ports, at, buffer, length, "Flash");
      hr = PortWrite(*ports, at, buffer, length, "Flash");
      // PortWrite answers S_OK for a complete write; the length replaces it so that flash reads
      // and writes both answer a byte count.
      return hr < 0 ? hr : HRESULT(length);
    }
    case 6: {
      const HRESULT e = block("FlashEBlock", kDefaultEraseBlock);
      if (e <= 0) return e;
      // Only whole blocks can be erased. With blocks of 65536 bytes, address 0x20000 and length
      // 0x10000 pass, while address 0x8000 is refused.
      if (address % uint32_t(e) != 0 || length % uint32_t(e) != 0) {
        BCAM_LOG_DEBUG("FlashCheckEBlock", "invalidarg, block = %d, addr = %u, len = %u", int(e), address, length);
        return BRISOMATCAM_E_INVALIDARG;
      }
      const HRESULT hr = d->FlashCheckSize(zone, address, length, ports->camera.read);
      if (hr < 0) return hr;
      return d->FlashEraseZone(ports->camera.read, ports->camera.write, zone, address, length);
    }
    case 84:
      return kFlashTimeConstant;
    default:
      return BRISOMATCAM_E_INVALIDARG;
  }
}

// ---- I/O lines -------------------------------------------------------------

HRESULT FeatureSlots::Control(unsigned line, unsigned type, int value, int* out) {
  const auto d = Description();
  if (!d) return BRISOMATCAM_E_UNEXPECTED;
  // The lowest bit of the type decides the direction: even writes value, odd reads into out.
  const bool write = (type & 1) == 0;
  const IoFeature* f = write ? FindIo(kIoWrites, type) : FindIo(kIoReads, type);
  if (f == nullptr) return BRISOMATCAM_E_INVALIDARG;
  if (!d->HasNode(f->name)) return BRISOMATCAM_E_NOTIMPL;
  if (!write && out == nullptr) return BRISOMATCAM_E_POINTER;
  const char* name = f->name;
  uint32_t offset = f->perLine ? line * d->ioInc : 0;
  // On this line the trigger delay lives in a feature of its own with a single register, so both
  // the name and the offset are replaced, and the new name needs its own check.
  if (line == kSoftwareDelayLine && (type == kTriggerDelayRead || type == kTriggerDelayWrite)) {
    name = "SoftwareTriggerDelay";
    offset = 0;
    if (!d->HasNode(name)) {
      BCAM_LOG_DEBUG(write ? "TLWriteIntegral" : "TLReadIntegral", "notimpl, %s", name);
      return BRISOMATCAM_E_NOTIMPL;
    }
  }
  if (!write) return features.get(name, reinterpret_cast<int32_t*>(out), offset);
  // Cannot be null: whichever name is in use has passed HasNode above.
  const TLNode* node = d->FindNode(name);
  const auto ports = Ports();
  return WriteIntegral<int32_t>(ports->camera.write, *node, int32_t(value), offset);
}

HRESULT FeatureSlots::RestoreTriggerSource(unsigned source) {
  // Only the object's own copy is set; nothing is sent to the camera.
  triggerSource = uint8_t(source);
  return BRISOMATCAM_S_OK;
}

// ---- UART ------------------------------------------------------------------

HRESULT FeatureSlots::WriteUart(const uint8_t* data, uint16_t length) {
  const auto d = Description();
  if (!d) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* window = d->FindNode("UART");
  if (window == nullptr) return BRISOMATCAM_E_NOTIMPL;
  if (writeBlockLimit != 0 && length > writeBlockLimit) return BRISOMATCAM_E_INVALIDARG;
  // A null pointer is accepted for length 0, which still goes to the port as an empty transfer,
  // whereas the EEPROM methods return early.
  if (length != 0 && data == nullptr) return BRISOMATCAM_E_POINTER;
  return PortWrite(*Ports(), window->address, data, length, "UART");
}

HRESULT FeatureSlots::ReadUart(uint8_t* buffer, uint16_t length) {
  const auto d = Description();
  if (!d) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* window = d->FindNode("UART");
  if (window == nullptr) return BRISOMATCAM_E_NOTIMPL;
  if (readBlockLimit != 0 && length > readBlockLimit) return BRISOMATCAM_E_INVALIDARG;
  if (length != 0 && buffer == nullptr) return BRISOMATCAM_E_POINTER;
  // The answer is the number of bytes moved, which may be less than length.
  return PortRead(*Ports(), window->address, buffer, length, "UART");
}

HRESULT FeatureSlots::bWriteUart(const void* data, uint16_t length) {
  return WriteUart(static_cast<const uint8_t*>(data), length);
}

HRESULT FeatureSlots::bReadUart(void* buffer, uint16_t length) {
  return ReadUart(static_cast<uint8_t*>(buffer), length);
}

// ---- Gamma table and hardware events --------------------------------------

HRESULT FeatureSlots::bIspSetGamma(const void* table, uint8_t depth) {
  // Deeper tables than 16 bits would not fit any count the port moves.
  if (depth > kMaxGammaDepth) {
    BCAM_LOG_ERROR("bIspSetGamma", "invalidarg, bitdepth = %u", unsigned(depth));
    return BRISOMATCAM_E_INVALIDARG;
  }
  // One entry for each input value: depth 8 gives 256 entries, depth 12 gives 4096.
  const uint32_t n = 1u << depth;
  BCAM_LOG_DEBUG("bIspSetGamma", "bitdepth = %u, n = %u", unsigned(depth), n);
  const auto d = Description();
  if (!d) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* window = d->FindNode("Gamma");
  if (window == nullptr) return BRISOMATCAM_E_NOTIMPL;
  // Entries take one byte up to 8 bits and two bytes above: depth 8 sends 256 bytes, depth 10
  // sends 1024 entries as 2048 bytes. The caller's table must have that layout.
  const uint32_t bytes = depth < 9 ? n : 2 * n;
  // The table goes out in one transfer, so one larger than the limit is refused as a whole.
  if (writeBlockLimit != 0 && bytes > writeBlockLimit) return BRISOMATCAM_E_INVALIDARG;
  if (table == nullptr) return BRISOMATCAM_E_POINTER;
  return PortWrite(*Ports(), window->address, table, bytes, "Gamma");
}

HRESULT FeatureSlots::bSetHwEvent(uint16_t type, uint8_t on, uint32_t) {
  if (!ModelFlag(kFlagHwEvent)) return BRISOMATCAM_E_NOTIMPL;
  // The order matters: the event type is the first element of the array, the switch the second.
  const int32_t values[2] = {int32_t(type), int32_t(on)};
  return features.put_array("HwEvent", values);
}

}  // namespace bcam
