/*
 * Converts the preset list between records in memory and one blob made of a signature, the camera
 * name, the records and a CRC-32. PgtParse finds the layout by its signature, compares the names,
 * then checks size and checksum before it fills any record. Current records are copied whole,
 * while older ones pass through ConvertOld, driven by a table of byte ranges. PgtBuild writes only
 * the current layout, so an old list is upgraded by loading and saving it. The CRC table is the
 * only state shared between calls and is built once.
 */
#include "camera/profiles/profile.h"

#include <array>
#include <cstring>
#include <mutex>

namespace bcam {

namespace {

// Never compared as a struct: GuidBytes turns it into the stored byte order first, so host order
// and padding play no part.
struct SignatureGuid {
  uint32_t data1;
  uint16_t data2, data3;
  uint8_t data4[8];
};

// The GUID in its standard 16-byte form: the first three fields
// little-endian, the last eight bytes as written.
std::array<uint8_t, 16> GuidBytes(const SignatureGuid& g) {
  // Shifting makes the result independent of the host: a data1 of 0x11223344 becomes 44 33 22 11.
  std::array<uint8_t, 16> b{};
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(g.data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[4 + i] = static_cast<uint8_t>(g.data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) b[6 + i] = static_cast<uint8_t>(g.data3 >> (8 * i));
  std::memcpy(&b[8], g.data4, 8);
  return b;
}

// PgtBuild writes this signature and PgtParse tries it first. If the record layout changes, this
// value has to change too and move into the table of old layouts, or blobs already stored are
// refused.
constexpr SignatureGuid kCurrentSignature = {
    0x9288A062, 0x4C7B, 0x4307, {0xAE, 0xC1, 0x50, 0x56, 0x48, 0x8A, 0xEA, 0x8C}};

// Bytes of an old record copied into the new one.
struct Copy {
  // ConvertOld relies on the table for its bounds: from + length must fit the old record, and to +
  // length the 520-byte one.
  uint16_t from, to, length;
};

// Only the first `copies` entries of `copy` are used. Parts of the new record that no range or
// fixed value covers stay zero.
struct OldLayout {
  SignatureGuid signature;
  uint16_t recordBytes;
  uint8_t copies;
  Copy copy[12];
  bool fixedAe;    // AePolicy 1 and both thresholds 5
  bool fixedBase;  // binning 1, AE maximum time 350000 and gain 500
};

// Every old record starts with its 256-byte name, as the current one does.
// clang-format off
// One row per older layout: signature, record size, the copied byte ranges
// (old offset, new offset, length) and which fixed values follow the copy.
const OldLayout kOldLayouts[] = {
  {{0x46DF005E, 0x5A10, 0x496D, {0xA8, 0xDB, 0x3D, 0x6E, 0xDC, 0x00, 0x74, 0x2D}}, 376, 3,
   {{0, 0, 256}, {256, 256, 112}, {368, 448, 3}}, true, true},
  {{0xB510FC6A, 0xD235, 0x45E2, {0x85, 0xE4, 0xE5, 0xE5, 0xEB, 0x39, 0x7F, 0x15}}, 384, 3,
   {{0, 0, 256}, {256, 256, 120}, {376, 448, 3}}, true, true},
  {{0xF3EA2626, 0x2CA5, 0x4100, {0x88, 0xB4, 0x05, 0x33, 0x9A, 0xCA, 0x7D, 0x57}}, 392, 4,
   {{0, 0, 256}, {256, 256, 120}, {376, 448, 5}, {384, 456, 4}}, true, true},
  {{0xDAA4FF31, 0xF63F, 0x4BD8, {0x80, 0x3F, 0x0A, 0xDD, 0xB3, 0x09, 0x14, 0x16}}, 400, 6,
   {{0, 0, 256}, {256, 256, 120}, {376, 448, 5}, {384, 456, 4}, {388, 460, 4}, {392, 464, 4}}, true, true},
  {{0x33A78603, 0x4F01, 0x4753, {0x8C, 0xFF, 0x79, 0x82, 0xB7, 0x93, 0xB1, 0xAF}}, 400, 7,
   {{0, 0, 256}, {256, 256, 120}, {376, 448, 5}, {384, 456, 4}, {388, 460, 4}, {392, 464, 4}, {382, 454, 2}}, true, true},
  {{0x7B7DF5C5, 0xD0F3, 0x4E55, {0xBB, 0x74, 0xB8, 0xAD, 0x97, 0xEE, 0xB2, 0x88}}, 416, 5,
   {{0, 0, 256}, {256, 256, 136}, {392, 448, 5}, {398, 454, 2}, {400, 456, 12}}, true, true},
  {{0xAE84A8CD, 0x517A, 0x4012, {0x85, 0x12, 0x80, 0xE7, 0xCA, 0xA4, 0x32, 0x25}}, 432, 5,
   {{0, 0, 256}, {256, 256, 144}, {400, 448, 6}, {406, 454, 2}, {408, 456, 20}}, true, false},
  {{0x958DEC2A, 0x2D7C, 0x4D85, {0xB4, 0xB5, 0xB7, 0x01, 0xCB, 0xC1, 0x45, 0x5D}}, 440, 5,
   {{0, 0, 256}, {256, 256, 152}, {408, 448, 6}, {414, 454, 2}, {416, 456, 20}}, true, false},
  {{0xFFADEB38, 0x63A4, 0x4D38, {0x89, 0x14, 0x1D, 0xBD, 0x46, 0x9D, 0x32, 0xCB}}, 456, 5,
   {{0, 0, 256}, {256, 256, 168}, {424, 448, 6}, {430, 454, 2}, {432, 456, 20}}, true, false},
  {{0xE921124D, 0xDB59, 0x4BF4, {0x80, 0x73, 0x3B, 0x83, 0x45, 0xAF, 0x01, 0x56}}, 464, 6,
   {{0, 0, 256}, {256, 256, 168}, {424, 448, 6}, {430, 454, 2}, {432, 456, 20}, {457, 481, 1}}, true, false},
  {{0x475E4FBF, 0x291B, 0x451C, {0x8A, 0xF3, 0xBC, 0x4F, 0x26, 0xAD, 0xAF, 0xA8}}, 464, 1,
   {{0, 0, 464}}, false, false},
  {{0xC64206B8, 0x1DE1, 0x4B4E, {0x9A, 0x24, 0x28, 0xD5, 0xF7, 0x35, 0xC0, 0x4B}}, 472, 1,
   {{0, 0, 472}}, false, false},
  {{0xE62EB917, 0x504C, 0x4A6F, {0xB9, 0x23, 0xC1, 0x22, 0x6C, 0xCD, 0x06, 0x58}}, 472, 1,
   {{0, 0, 472}}, false, false},
  {{0x261CEAF3, 0x0D57, 0x4E15, {0xAB, 0xA1, 0x83, 0x8B, 0x13, 0x71, 0x9C, 0xD1}}, 488, 10,
   {{0, 0, 256}, {256, 256, 168}, {424, 448, 6}, {430, 454, 2}, {432, 456, 24}, {456, 480, 4}, {460, 484, 2},
    {462, 486, 5}, {468, 492, 6}, {474, 498, 1}}, false, false},
};
// clang-format on
constexpr size_t kLayoutWithCurrentFrame = 13;  // the last row has the 148-byte frame

// Record offsets of the values the conversion fixes.
constexpr size_t kRecAePolicy = 256 + 144;
// The 256 is the start of the pipeline block and the second term the field's place inside it, here
// byte 408 of the record.
constexpr size_t kRecAeThreshold = 256 + 152;
constexpr size_t kRecAeThldTrigger = 256 + 156;
// These three count from the start of the record and must agree with kBinning, kAeMaxTime and
// kAeMaxGain in the preset code.
constexpr size_t kRecBinning = 453;
constexpr size_t kRecAeMaxTime = 468;
constexpr size_t kRecAeMaxGain = 472;
constexpr size_t kRecExpoTimeDamp = 256 + 90;
constexpr size_t kRecExpoGainDamp = 256 + 114;

// The lowest byte goes first: 350000 is 0x00055730 and is stored as 30 57 05 00.
void PutU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* at) {
  // The casts come before the shifts, so a high top byte does not shift into the sign bit of an
  // int.
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
uint16_t GetU16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// A UTF-16 name copied out of a little-endian field, at most `units` units
// and always terminated within `kNameUnits` of the camera's names.
void NameOfField(const uint8_t* field, size_t units, char16_t (&to)[Preset::kNameUnits]) {
  size_t n = 0;
  // Stops at a zero unit, at the end of the field or after 63 units, so a field without a
  // terminator is still read within bounds.
  for (; n < units && n + 1 < Preset::kNameUnits; ++n) {
    const char16_t c = static_cast<char16_t>(field[2 * n] | field[2 * n + 1] << 8);
    if (c == 0) break;
    to[n] = c;
  }
  to[n] = 0;
}

size_t Units(const char16_t* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Shortens the name in place. A name that consists only of the suffix is left alone, so the result
// is never empty.
bool CutSuffix(char16_t* s, const char16_t* suffix) {
  const size_t n = Units(s), k = Units(suffix);
  if (n <= k) return false;
  for (size_t i = 0; i < k; ++i)
    if (s[n - k + i] != suffix[i]) return false;
  s[n - k] = 0;
  return true;
}

bool SameName(const char16_t* a, const char16_t* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  // Equal only if both strings ended together: "abc" against "abcd" compares the terminator with
  // 'd' and fails.
  return *a == *b;
}

// Fixed values go in after the copies because a copied range can cover them: the 440-byte layout
// copies the block up to byte 408, which includes the policy at 400. In the 376-byte layout, old
// bytes 368 to 370 become the frame rate, skip and light frequency at 448.
void ConvertOld(const OldLayout& layout, const uint8_t* old, PresetRecord& rec) {
  std::memset(rec.bytes, 0, sizeof rec.bytes);
  for (uint8_t i = 0; i < layout.copies; ++i) {
    const Copy& c = layout.copy[i];
    std::memcpy(rec.bytes + c.to, old + c.from, c.length);
  }
  if (layout.fixedAe) {
    rec.bytes[kRecAePolicy] = 1;
    PutU32(rec.bytes + kRecAeThreshold, 5);
    PutU32(rec.bytes + kRecAeThldTrigger, 5);
  }
  if (layout.fixedBase) {
    rec.bytes[kRecBinning] = 1;
    PutU32(rec.bytes + kRecAeMaxTime, 350000);
    PutU32(rec.bytes + kRecAeMaxGain, 500);
  }
}

// The last four bytes hold the CRC of everything before them. The size must be at least 4, which
// the callers' frame checks ensure.
bool ChecksumHolds(const uint8_t* blob, size_t size) { return Crc32(blob, size - 4) == GetU32(blob + size - 4); }

}  // namespace

const uint32_t* Crc32Table() {
  static uint32_t table[256];
  static std::once_flag once;
  // call_once makes concurrent first callers wait until the table is complete.
  std::call_once(once, [] {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Eight steps of the reflected CRC-32 polynomial. Entry 128 shifts down to 1 in seven steps,
      // and the eighth gives 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  });
  return table;
}

// The usual CRC-32 with all bits set at the start and inverted at the end, so empty input gives 0.
uint32_t Crc32(const uint8_t* data, size_t length) {
  const uint32_t* table = Crc32Table();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

// Compares in ever looser steps and reports the first that fits. "X" against "X@WBRGB" differs in
// balance mode, "X(USB2.0)" against "X(USB3.0)" in interface.
int PgtMatchModel(const char16_t* stored, size_t storedUnits, const char16_t* camera) {
  char16_t a[Preset::kNameUnits], b[Preset::kNameUnits];
  size_t n = 0;
  // The suffixes are cut from local copies, so the caller's names stay intact.
  for (; n < storedUnits && n + 1 < Preset::kNameUnits && stored[n] != 0; ++n) a[n] = stored[n];
  a[n] = 0;
  for (n = 0; n + 1 < Preset::kNameUnits && camera[n] != 0; ++n) b[n] = camera[n];
  b[n] = 0;
  if (SameName(a, b)) return 0;
  // The balance suffix is last in a name, so it must go before an interface suffix can be found at
  // the end.
  CutSuffix(a, u"@WBRGB");
  CutSuffix(b, u"@WBRGB");
  if (SameName(a, b)) return kPgtOtherBalanceMode;
  for (char16_t* s : {a, b}) {
    CutSuffix(s, u"(USB2.0)");
    CutSuffix(s, u"(USB3.0)");
  }
  return SameName(a, b) ? kPgtOtherInterface : kPgtOtherModel;
}

// The name is compared before the record size and checksum, so a blob from another model returns
// its match code even if it is damaged. On every failure the list is left empty.
int PgtParse(const uint8_t* blob, size_t size, const char16_t* cameraName, std::vector<PresetRecord>& records) {
  records.clear();
  // This smallest frame size also guarantees the 16 signature bytes compared below.
  if (blob == nullptr || size < kPgtOldFrameBytes) return kPgtBadBlob;
  char16_t name[Preset::kNameUnits];
  if (std::memcmp(blob, GuidBytes(kCurrentSignature).data(), kPgtSignatureBytes) == 0) {
    // A blob too short for its frame holds no whole name to compare.
    if (size < kPgtFrameBytes) return kPgtBadBlob;
    NameOfField(blob + kPgtSignatureBytes, kPgtNameBytes / 2, name);
    if (const int match = PgtMatchModel(name, Preset::kNameUnits, cameraName); match != 0) return match;
    // What follows the frame must be whole records: 1040 extra bytes are two. No records at all is
    // valid and gives an empty list.
    if ((size - kPgtFrameBytes) % sizeof(PresetRecord) != 0) return kPgtBadBlob;
    if (!ChecksumHolds(blob, size)) return kPgtBadBlob;
    const size_t n = (size - kPgtFrameBytes) / sizeof(PresetRecord);
    records.resize(n);
    for (size_t i = 0; i < n; ++i) {
      PresetRecord& r = records[i];
      std::memcpy(r.bytes, blob + kPgtSignatureBytes + kPgtNameBytes + i * sizeof(PresetRecord), sizeof r.bytes);
      // Damping values above 1000 are cleared in the loaded copy, after the checksum has been
      // verified over the original bytes.
      for (size_t at : {kRecExpoTimeDamp, kRecExpoGainDamp}) {
        if (GetU16(r.bytes + at) > 1000) r.bytes[at] = r.bytes[at + 1] = 0;
      }
    }
    return 0;
  }
  for (size_t l = 0; l < std::size(kOldLayouts); ++l) {
    const OldLayout& layout = kOldLayouts[l];
    if (std::memcmp(blob, GuidBytes(layout.signature).data(), kPgtSignatureBytes) != 0) continue;
    // The wide frame is tied to the row's index, so a row inserted before the last one requires a
    // new kLayoutWithCurrentFrame.
    const bool wide = l == kLayoutWithCurrentFrame;
    const size_t frame = wide ? kPgtFrameBytes : kPgtOldFrameBytes;
    // The name takes what the signature and checksum leave: 148 - 16 - 4 = 128 bytes, or 64 units,
    // in the wide frame.
    const size_t nameBytes = frame - kPgtSignatureBytes - 4;
    if (size < frame) return kPgtBadBlob;
    NameOfField(blob + kPgtSignatureBytes, nameBytes / 2, name);
    if (const int match = PgtMatchModel(name, Preset::kNameUnits, cameraName); match != 0) return match;
    if ((size - frame) % layout.recordBytes != 0) return kPgtBadBlob;
    if (!ChecksumHolds(blob, size)) return kPgtBadBlob;
    const size_t n = (size - frame) / layout.recordBytes;
    records.resize(n);
    const uint8_t* first = blob + kPgtSignatureBytes + nameBytes;
    // The source advances by the old record size, the destination by whole current records.
    for (size_t i = 0; i < n; ++i) ConvertOld(layout, first + i * layout.recordBytes, records[i]);
    return 0;
  }
  return kPgtBadBlob;
}

std::vector<uint8_t> PgtBuild(const std::vector<PresetRecord>& records, const char16_t* headerName) {
  // The zero fill supplies the name's terminator and unused units. With no records the blob is
  // just the frame.
  std::vector<uint8_t> blob(kPgtFrameBytes + records.size() * sizeof(PresetRecord), 0);
  const auto signature = GuidBytes(kCurrentSignature);
  std::memcpy(blob.data(), signature.data(), signature.size());
  uint8_t* name = blob.data() + kPgtSignatureBytes;
  // At most 63 units are written, which leaves the last one zero. A null name stays empty.
  for (size_t i = 0; headerName != nullptr && headerName[i] != 0 && i + 1 < Preset::kNameUnits; ++i) {
    name[2 * i] = static_cast<uint8_t>(headerName[i]);
    name[2 * i + 1] = static_cast<uint8_t>(headerName[i] >> 8);
  }
  uint8_t* at = name + kPgtNameBytes;
  for (const PresetRecord& r : records) {
    std::memcpy(at, r.bytes, sizeof r.bytes);
    at += sizeof r.bytes;
  }
  // Comes last, because the checksum covers the signature, the name and all records; `at` now
  // points to the final four bytes.
  PutU32(at, Crc32(blob.data(), blob.size() - 4));
  return blob;
}

}  // namespace bcam
