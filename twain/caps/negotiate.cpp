/*
 * Answers one capability message of the host. NegotiateCapability finds the record, checks that it
 * takes the message, and then either builds a container in a new global memory block or, for
 * MSG_SET, reads the host's block. Values pass through ToWire on the way out and FromWire on the
 * way in, so comparisons are made in the stored form. The record's current value is the one part
 * that changes, on MSG_SET and MSG_RESET. The table must have been filled by InitCapTable first.
 */
#include "caps/negotiate.h"

#include <windows.h>

#include <cmath>
#include <cstring>

#include "foundation/log/log.h"

namespace bcam::twain {

namespace {

// The wire size of an item: FIX32 values leave as TW_FIX32, frames as four.
uint32_t WireSize(TW_UINT16 itemType) { return ItemSize(itemType); }

// Writes one stored item in its wire form (floats become TW_FIX32).
void ToWire(TW_UINT16 itemType, const uint8_t* stored, uint8_t* out) {
  if (itemType == TWTY_FIX32 || itemType == TWTY_FRAME) {
    const uint32_t n = itemType == TWTY_FIX32 ? 1 : 4;
    for (uint32_t i = 0; i < n; ++i) {
      float f;
      // Copied bytewise because the packed values have no float alignment. A stored 8.5 leaves as
      // Whole 8 and Frac 0x8000.
      std::memcpy(&f, stored + 4 * i, 4);
      const TW_FIX32 fix = ToFix32(f);
      std::memcpy(out + 4 * i, &fix, 4);
    }
    return;
  }
  std::memcpy(out, stored, ItemSize(itemType));
}

// Reads one wire item into its stored form.
void FromWire(TW_UINT16 itemType, const uint8_t* wire, uint8_t* stored) {
  const uint32_t size = ItemSize(itemType);
  // Clears the whole item so that bytes the host left behind a text's terminator do not reach the
  // comparison with the zero-padded table entry.
  std::memset(stored, 0, size);
  if (itemType == TWTY_FIX32 || itemType == TWTY_FRAME) {
    const uint32_t n = itemType == TWTY_FIX32 ? 1 : 4;
    for (uint32_t i = 0; i < n; ++i) {
      TW_FIX32 fix;
      std::memcpy(&fix, wire + 4 * i, 4);
      const float f = static_cast<float>(FromFix32(fix));
      std::memcpy(stored + 4 * i, &f, 4);
    }
  } else if (itemType == TWTY_STR32) {
    // A terminated text of at most 32 characters.
    for (uint32_t i = 0; i < 32 && wire[i] != 0; ++i) stored[i] = wire[i];
  } else {
    std::memcpy(stored, wire, size);
  }
}

// Position of `item` among `values` (byte comparison), or -1.
int IndexOf(const CapValues& values, uint32_t size, const uint8_t* item) {
  // `size` must be the item size of the list, as it is also the stride. With duplicates the first
  // position is returned.
  for (uint32_t i = 0; i < values.count; ++i) {
    if (std::memcmp(values.bytes.data() + i * size, item, size) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Allocates a zeroed movable block of `size` bytes into `cap`; null on failure.
uint8_t* Allocate(TW_CAPABILITY& cap, TW_UINT16 conType, SIZE_T size, HGLOBAL& block) {
  // GHND asks for a movable block filled with zeros, and the builders rely on those zeros for
  // fields they do not write. On success the block comes back locked, and the caller has to unlock
  // it. The capability structure is written last, so a failure leaves it as the host sent it.
  block = ::GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  auto* p = static_cast<uint8_t*>(::GlobalLock(block));
  if (!p) {
    ::GlobalFree(block);
    block = nullptr;
    return nullptr;
  }
  cap.ConType = conType;
  cap.hContainer = block;
  return p;
}

void Put16(uint8_t* p, TW_UINT16 v) { std::memcpy(p, &v, 2); }
// The count of a container starts at offset 2, which is not aligned for 32 bits, hence the copy.
void Put32(uint8_t* p, TW_UINT32 v) { std::memcpy(p, &v, 4); }

float StoredFloat(const CapValues& values, uint32_t index) {
  float f = 0;
  // A missing entry reads as 0, so a range record without a step counts as having none.
  if (values.bytes.size() >= (index + 1) * 4) std::memcpy(&f, values.bytes.data() + index * 4, 4);
  return f;
}

// MSG_SET of a range record: any value from the minimum to the maximum that
// lies on the step grid.
bool InRange(const CapRecord& record, const uint8_t* stored) {
  // Reads the item as a float, so range records must be of type TWTY_FIX32, as those in the table
  // are.
  float v;
  std::memcpy(&v, stored, 4);
  const double lo = StoredFloat(record.allowed, 0);
  const double hi = StoredFloat(record.allowed, 1);
  const double step = StoredFloat(record.allowed, 2);
  if (!(v >= lo && v <= hi)) return false;
  // Without a step every value between the limits is accepted, and the division below is avoided.
  if (step <= 0) return true;
  // Counts the steps from the minimum. With -1000 to 1000 in steps of 1000, the value 0 gives k =
  // 1 and passes, while 500 gives 1.5, half a step off, and is refused. The small tolerance
  // absorbs rounding in the division.
  const double k = (v - lo) / step;
  return std::fabs(k - std::round(k)) < 1e-6;
}

// Takes one value from the host's block, which stays the host's: it is locked and unlocked here
// but not freed. A refused value leaves the record's current value untouched.
TW_UINT16 MatchSet(CapRecord& record, TW_CAPABILITY& cap) {
  const uint32_t size = ItemSize(record.itemType);
  HGLOBAL block = static_cast<HGLOBAL>(cap.hContainer);
  if (!block) return TWCC_BADVALUE;
  // The host's block must hold the item type and one item.
  const SIZE_T have = ::GlobalSize(block);
  // A FIX32 needs 2 + 4 = 6 bytes. GlobalSize returns 0 when it fails, so a bad handle ends here
  // too.
  if (have < 2 + size) {
    BCAM_LOG_ERROR("OnCapability", "cap 0x%04x: container of %zu bytes", record.cap, static_cast<size_t>(have));
    return TWCC_BADVALUE;
  }
  auto* p = static_cast<const uint8_t*>(::GlobalLock(block));
  if (!p) return TWCC_BADVALUE;
  TW_UINT16 cc = TWCC_BADVALUE;
  TW_UINT16 itemType;
  std::memcpy(&itemType, p, 2);
  // The type must match exactly; a number sent in another type is not converted.
  if (itemType == record.itemType) {
    // 34 bytes is the largest size ItemSize returns, that of a text.
    uint8_t stored[34];
    FromWire(itemType, p + 2, stored);
    const bool accepted =
        record.getContainer == TWON_RANGE ? InRange(record, stored) : IndexOf(record.allowed, size, stored) >= 0;
    if (accepted) {
      // The current value is always a single item after a set, whatever the record held before.
      record.current.count = 1;
      record.current.bytes.assign(stored, stored + size);
      cc = TWCC_SUCCESS;
    }
  }
  ::GlobalUnlock(block);
  return cc;
}

}  // namespace

// Writes the item type at offset 0, the count at 2 and the items from kArrayHeader on. An empty
// list still gives a valid container with count 0.
TW_UINT16 BuildArray(TW_CAPABILITY& cap, const CapRecord& record, const CapValues& values) {
  const uint32_t size = WireSize(record.itemType);
  HGLOBAL block;
  uint8_t* p = Allocate(cap, TWON_ARRAY, kArrayHeader + values.count * size + 1, block);
  if (!p) return TWCC_LOWMEMORY;
  Put16(p, record.itemType);
  Put32(p + 2, values.count);
  for (uint32_t i = 0; i < values.count; ++i) {
    ToWire(record.itemType, values.bytes.data() + i * ItemSize(record.itemType), p + kArrayHeader + i * size);
  }
  ::GlobalUnlock(block);
  return 0;
}

// Lays out the item type at offset 0, the count at 2, the current index at 6 and the default index
// at 10, with the items after them.
TW_UINT16 BuildEnumeration(TW_CAPABILITY& cap, const CapRecord& record) {
  const uint32_t size = ItemSize(record.itemType);
  HGLOBAL block;
  uint8_t* p = Allocate(cap, TWON_ENUMERATION, kEnumerationHeader + record.allowed.count * size + 1, block);
  if (!p) return TWCC_LOWMEMORY;
  // An index never points past the list: a value that is not listed reports
  // the default's position (the first item when that is absent too).
  int defaultIndex = record.defaults.count ? IndexOf(record.allowed, size, record.defaults.bytes.data()) : -1;
  if (defaultIndex < 0) defaultIndex = 0;
  // The halftone record starts with "FLOYD", which its list does not hold, so the host sees index
  // 0, the place of "FLOYD/STEINBURG".
  int currentIndex = record.current.count ? IndexOf(record.allowed, size, record.current.bytes.data()) : -1;
  if (currentIndex < 0) currentIndex = defaultIndex;
  Put16(p, record.itemType);
  Put32(p + 2, record.allowed.count);
  Put32(p + 6, static_cast<TW_UINT32>(currentIndex));
  Put32(p + 10, static_cast<TW_UINT32>(defaultIndex));
  for (uint32_t i = 0; i < record.allowed.count; ++i) {
    ToWire(record.itemType, record.allowed.bytes.data() + i * size, p + kEnumerationHeader + i * size);
  }
  ::GlobalUnlock(block);
  return 0;
}

TW_UINT16 BuildOneValue(TW_CAPABILITY& cap, TW_UINT16 itemType, const uint8_t* item) {
  const uint32_t size = ItemSize(itemType);
  HGLOBAL block;
  // The item field takes at least four bytes even for smaller types; a BOOL fills two of them and
  // the others stay zero.
  uint8_t* p = Allocate(cap, TWON_ONEVALUE, (size > 4 ? size : 4) + 6, block);
  if (!p) return TWCC_LOWMEMORY;
  Put16(p, itemType);
  // Without an item the container still goes out, with the value 0 from the zeroed block.
  if (item) ToWire(itemType, item, p + 2);
  ::GlobalUnlock(block);
  return 0;
}

TW_UINT16 BuildRange(TW_CAPABILITY& cap, const CapRecord& record) {
  HGLOBAL block;
  uint8_t* p = Allocate(cap, TWON_RANGE, sizeof(TW_RANGE), block);
  if (!p) return TWCC_LOWMEMORY;
  Put16(p, record.itemType);
  const uint8_t* fields[5] = {};
  // The five fields follow the type at offsets 2, 6, 10, 14 and 18: minimum, maximum, step,
  // default and current. The fixed stride of 4 fits the FIX32 records that use ranges.
  for (uint32_t i = 0; i < 3 && i < record.allowed.count; ++i) fields[i] = record.allowed.bytes.data() + 4 * i;
  fields[3] = record.defaults.count ? record.defaults.bytes.data() : nullptr;
  fields[4] = record.current.count ? record.current.bytes.data() : nullptr;
  for (int i = 0; i < 5; ++i) {
    if (fields[i]) ToWire(record.itemType, fields[i], p + 2 + 4 * i);
  }
  ::GlobalUnlock(block);
  return 0;
}

namespace {

TW_UINT16 BuildCurrentOrDefault(TW_CAPABILITY& cap, const CapRecord& record, const CapValues& values) {
  // An array record holds a whole list as its current value, as the supported capabilities do; the
  // others send their first item.
  if (record.currentContainer == TWON_ARRAY) return BuildArray(cap, record, values);
  return BuildOneValue(cap, record.itemType, values.count ? values.bytes.data() : nullptr);
}

TW_UINT16 BuildGet(TW_CAPABILITY& cap, const CapRecord& record) {
  switch (record.getContainer) {
    case TWON_ARRAY:
      return BuildArray(cap, record, record.allowed);
    case TWON_ENUMERATION:
      return BuildEnumeration(cap, record);
    case TWON_RANGE:
      return BuildRange(cap, record);
    default:
      // Sends the current value, not the allowed list: the transfer count reports -1 until the
      // host sets another, though its list has 26 entries.
      return BuildOneValue(cap, record.itemType, record.current.count ? record.current.bytes.data() : nullptr);
  }
}

}  // namespace

TW_UINT16 NegotiateCapability(CapTable& table, TW_CAPABILITY* cap, TW_UINT16 msg, TW_UINT16 appMajor,
                              TW_UINT16 appMinor, TW_UINT16& cc) {
  if (!cap) {
    BCAM_LOG_ERROR("OnCapability", "no capability record");
    cc = TWCC_BADVALUE;
    return TWRC_FAILURE;
  }
  // Set before the lookup, so that an unknown capability returns with this code.
  cc = TWCC_CAPUNSUPPORTED;
  CapRecord* record = FindCap(table, cap->Cap);
  if (!record) return TWRC_FAILURE;

  struct Need {
    TW_UINT16 msg;
    TW_UINT32 bit;
  };
  static constexpr Need kNeeds[] = {{MSG_GET, TWQC_GET},
                                    {MSG_GETCURRENT, TWQC_GETCURRENT},
                                    {MSG_GETDEFAULT, TWQC_GETDEFAULT},
                                    {MSG_SET, TWQC_SET},
                                    {MSG_RESET, TWQC_RESET}};
  TW_UINT16 rc = TWRC_FAILURE;
  // MSG_QUERYSUPPORT has no permission bit in the table below and is answered for any record
  // found.
  bool known = msg == MSG_QUERYSUPPORT;
  for (const Need& need : kNeeds) {
    if (need.msg == msg) {
      known = true;
      // A known message still counts as unknown when the record lacks its bit, as with MSG_SET on
      // the read-only physical width.
      if (!(record->allowedMessages & need.bit)) known = false;
    }
  }
  if (!known) {
    // A message the record does not take, MSG_GETFIRST, MSG_GETNEXT or none
    // of TWAIN's: no container is built.
    cc = TWCC_CAPBADOPERATION;
  } else {
    switch (msg) {
      case MSG_GET:
        cc = BuildGet(*cap, *record);
        break;
      case MSG_GETCURRENT:
        cc = BuildCurrentOrDefault(*cap, *record, record->current);
        break;
      case MSG_RESET:
        // The value is restored before the reply is built, so the reset holds even when the
        // container cannot be allocated.
        record->current = record->defaults;
        cc = BuildCurrentOrDefault(*cap, *record, record->defaults);
        break;
      case MSG_GETDEFAULT:
        cc = BuildCurrentOrDefault(*cap, *record, record->defaults);
        break;
      case MSG_SET:
        cc = MatchSet(*record, *cap);
        break;
      case MSG_QUERYSUPPORT: {
        uint8_t bits[4];
        // BuildOneValue takes stored bytes, and a 32-bit integer has the same form on the wire, so
        // the permission bits reach the host unchanged.
        std::memcpy(bits, &record->allowedMessages, 4);
        cc = BuildOneValue(*cap, TWTY_UINT32, bits);
        break;
      }
    }
    if (cc == TWCC_SUCCESS) rc = TWRC_SUCCESS;
  }
  // Logged before the code is replaced for old applications, so the log keeps the exact reason.
  if (rc != TWRC_SUCCESS) {
    BCAM_LOG_ERROR("OnCapability", "cap 0x%04x msg 0x%04x: cc %u", cap->Cap, msg, cc);
  }
  // Applications of protocol 1.5 and older know the general code only.
  if (appMajor <= 1 && appMinor <= 5 && cc > 12) cc = TWCC_BADCAP;
  return rc;
}

}  // namespace bcam::twain
