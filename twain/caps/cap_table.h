// The data source's fixed capability table: what each capability lists,
// defaults to and currently holds, and which messages it accepts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "protocol/twain_types.h"

namespace bcam::twain {

// Values of one kind (allowed, default or current) of a record, stored
// back to back in their item size. A FIX32 value is stored as a 32-bit float,
// a frame as four floats, a text as 34 bytes, terminated and zero-padded.
struct CapValues {
  uint32_t count = 0;
  std::vector<uint8_t> bytes;
};

struct CapRecord {
  TW_UINT16 cap = 0;
  TW_UINT16 itemType = 0;
  TW_UINT16 getContainer = 0;
  TW_UINT16 currentContainer = 0;
  TW_UINT32 allowedMessages = 0;  // TWQC_* bits
  CapValues allowed;              // a range record: minimum, maximum, step
  CapValues defaults;
  CapValues current;
};

// The bit-depth record is kept under this id (asked for as ICAP_BITDEPTH).
constexpr TW_UINT16 kBitDepthStoredId = 0x9002;
constexpr TW_UINT16 kCapBitDepth = 0x112B;
constexpr size_t kCapSlots = 38;

struct CapTable {
  std::array<CapRecord, kCapSlots> slots;  // unused slots: id 0, no messages
};

// Fills a new table with the source's 35 records.
void InitCapTable(CapTable& table);
// The slot of capability `id` (ICAP_BITDEPTH mapped to its stored id), or null.
CapRecord* FindCap(CapTable& table, TW_UINT16 id);
// Bytes of one item of `itemType`; 0 for a type this table does not know.
uint32_t ItemSize(TW_UINT16 itemType);

// The FIX32 of `v`: n = floor(v x 65536 + 0.5), Whole = n >> 16, Frac = n & 0xFFFF.
TW_FIX32 ToFix32(double v);
double FromFix32(TW_FIX32 f);

}  // namespace bcam::twain
