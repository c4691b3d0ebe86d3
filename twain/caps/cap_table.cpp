/*
 * Builds the capability table that negotiation reads and changes, and holds the number conversions
 * that go with it. InitCapTable clears the table and fills its slots in order, partly by hand and
 * partly through AddNumeric, with one slot counter running through both. The Append helpers turn
 * values into packed bytes, and ItemSize gives the stride by which they are written and later read
 * back. Fractions stay floats in the table; ToFix32 and FromFix32 convert them when a value
 * crosses to or from the host. FindCap is the way to a record once the table is filled.
 */
#include "caps/cap_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace bcam::twain {

namespace {

// A record with kRead lacks the set and reset bits, so NegotiateCapability answers those messages
// with TWCC_CAPBADOPERATION.
constexpr TW_UINT32 kAll = TWQC_GET | TWQC_SET | TWQC_GETDEFAULT | TWQC_GETCURRENT | TWQC_RESET;
constexpr TW_UINT32 kRead = TWQC_GET | TWQC_GETDEFAULT | TWQC_GETCURRENT;

// Appends the stored form of a number as `itemType`.
void AppendNumber(CapValues& values, TW_UINT16 itemType, double v) {
  // Holds the widest number. The type must be a numeric one, since the insert below copies
  // ItemSize bytes out of these four.
  uint8_t item[4] = {};
  switch (itemType) {
    case TWTY_INT8:
    case TWTY_UINT8:
      item[0] = static_cast<uint8_t>(static_cast<int>(v));
      break;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL: {
      // Goes through int because converting a negative double straight to an unsigned type is
      // undefined; -1 becomes 0xFFFF this way.
      const uint16_t u = static_cast<uint16_t>(static_cast<int>(v));
      std::memcpy(item, &u, 2);
      break;
    }
    case TWTY_INT32:
    case TWTY_UINT32: {
      // The 64-bit step covers negative values as well as the upper half of the uint32_t range.
      const uint32_t u = static_cast<uint32_t>(static_cast<int64_t>(v));
      std::memcpy(item, &u, 4);
      break;
    }
    case TWTY_FIX32: {
      const float f = static_cast<float>(v);
      std::memcpy(item, &f, 4);
      break;
    }
    default:
      break;
  }
  values.bytes.insert(values.bytes.end(), item, item + ItemSize(itemType));
  ++values.count;
}

// Cuts the text at 32 characters, which leaves at least two zero bytes of the 34. "FLOYD" is
// stored as 5 characters and 29 zeros. The padding counts, because IndexOf compares all 34 bytes.
void AppendText(CapValues& values, std::string_view text) {
  uint8_t item[34] = {};
  std::memcpy(item, text.data(), std::min<size_t>(text.size(), 32));
  values.bytes.insert(values.bytes.end(), item, item + sizeof(item));
  ++values.count;
}

// Expects four edges: the count rises by one per call, and a frame's item size is 16 bytes.
void AppendFrame(CapValues& values, std::initializer_list<float> edges) {
  for (float f : edges) {
    const auto* p = reinterpret_cast<const uint8_t*>(&f);
    values.bytes.insert(values.bytes.end(), p, p + 4);
  }
  ++values.count;
}

CapValues Numbers(TW_UINT16 itemType, std::initializer_list<double> list) {
  CapValues values;
  for (double v : list) AppendNumber(values, itemType, v);
  return values;
}

// One numeric record: id, item type, GET container, messages, allowed
// values, default, current.
struct NumericRow {
  TW_UINT16 cap;
  TW_UINT16 type;
  TW_UINT16 get;
  TW_UINT32 messages;
  // The list does not own its numbers; they live as long as the braces in the AddNumeric call.
  // AddNumeric therefore copies them into the record and must not keep the row.
  std::initializer_list<double> allowed;
  double defaultValue;
  double currentValue;
};

// The supported-capabilities list, in the order it is reported.
constexpr TW_UINT16 kSupported[] = {0x1005, 0x111F, 0x0103, 0x1120, 0x0100, 0x1111, 0x1112, 0x1130, 0x1131,
                                    0x0102, 0x100F, 0x1007, 0x1003, 0x1100, 0x1101, 0x1103, 0x110A, 0x1110,
                                    0x1113, 0x112B, 0x0101, 0x112C, 0x111C, 0x1109, 0x1123, 0x1114, 0x111A,
                                    0x1116, 0x1117, 0x0001, 0x110C, 0x112D, 0x100B, 0x100E, 0x1122};

// Fills the next slots with numeric records.
void AddNumeric(CapTable& table, size_t& slot, std::initializer_list<NumericRow> rows) {
  for (const NumericRow& row : rows) {
    // The counter belongs to the caller and carries on over both calls: the first fills slots 1 to
    // 23, the second 26 to 34. There is no bounds check, so added records must stay within
    // kCapSlots.
    CapRecord& r = table.slots[slot++];
    r.cap = row.cap;
    r.itemType = row.type;
    r.getContainer = row.get;
    // Even a record that lists an enumeration or a range answers MSG_GETCURRENT and MSG_GETDEFAULT
    // with a single value.
    r.currentContainer = TWON_ONEVALUE;
    r.allowedMessages = row.messages;
    r.allowed = Numbers(row.type, row.allowed);
    r.defaults = Numbers(row.type, {row.defaultValue});
    r.current = Numbers(row.type, {row.currentValue});
  }
}

// The GET container also decides how the allowed values are read. An enumeration is sent as a list
// and a range as minimum, maximum and step. A one-value record sends its current value, and its
// allowed list serves to check MSG_SET.
constexpr TW_UINT16 E = TWON_ENUMERATION;
constexpr TW_UINT16 O = TWON_ONEVALUE;
constexpr TW_UINT16 R = TWON_RANGE;

}  // namespace

// One size serves both the stored and the wire form, since a float and a TW_FIX32 both take four
// bytes.
uint32_t ItemSize(TW_UINT16 itemType) {
  switch (itemType) {
    case TWTY_INT8:
    case TWTY_UINT8:
      return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
      return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32:
      return 4;
    case TWTY_FRAME:
      return 16;
    case TWTY_STR32:
      return 34;
    default:
      return 0;
  }
}

TW_FIX32 ToFix32(double v) {
  // Whole is rounded down and Frac counts upwards from it, for negative values too. For -0.5, n is
  // -32768, so Whole is -1 and Frac 0x8000, and FromFix32 returns -1 + 0.5. The value must lie
  // between -32768 and just under 32768, or n does not fit.
  const auto n = static_cast<int32_t>(std::floor(v * 65536.0 + 0.5));
  TW_FIX32 f;
  f.Whole = static_cast<TW_INT16>(n >> 16);
  f.Frac = static_cast<TW_UINT16>(n & 0xFFFF);
  return f;
}

double FromFix32(TW_FIX32 f) { return f.Whole + f.Frac / 65536.0; }

void InitCapTable(CapTable& table) {
  // The Append helpers only add to what is there, so without this a second call would double the
  // lists.
  table = CapTable{};
  size_t slot = 0;
  {
    CapRecord& supported = table.slots[slot++];
    supported.cap = 0x1005;
    supported.itemType = TWTY_UINT16;
    supported.getContainer = TWON_ARRAY;
    supported.currentContainer = TWON_ARRAY;
    supported.allowedMessages = kRead;
    // Bit depth is listed under its public id 0x112B although its record is stored as 0x9002;
    // FindCap bridges the two.
    for (TW_UINT16 id : kSupported) AppendNumber(supported.allowed, TWTY_UINT16, id);
    supported.defaults = supported.allowed;
    supported.current = supported.allowed;
  }
  AddNumeric(table, slot,
             {
                 {0x111F, TWTY_UINT16, E, kAll, {0, 1}, 0, 0},              // ICAP_PIXELFLAVOR
                 {0x0103, TWTY_UINT16, E, kAll, {0, 1, 2}, 0, 0},           // ICAP_XFERMECH
                 {0x1120, TWTY_UINT16, E, kRead, {0}, 0, 0},                // ICAP_PLANARCHUNKY
                 {0x0100, TWTY_UINT16, E, kAll, {0}, 0, 0},                 // ICAP_COMPRESSION
                 {0x1131, TWTY_FIX32, O, kRead, {1.0}, 1.0, 1.0},           // ICAP_MINIMUMWIDTH
                 {0x1130, TWTY_FIX32, O, kRead, {1.0}, 1.0, 1.0},           // ICAP_MINIMUMHEIGHT
                 {0x1111, TWTY_FIX32, O, kRead, {8.5}, 8.5, 8.5},           // ICAP_PHYSICALWIDTH
                 {0x1112, TWTY_FIX32, O, kRead, {11.0}, 11.0, 11.0},        // ICAP_PHYSICALHEIGHT
                 {0x0102, TWTY_UINT16, E, kAll, {0, 1, 5}, 0, 0},           // ICAP_UNITS
                 {0x100F, TWTY_BOOL, O, kRead, {1, 0}, 1, 1},               // CAP_DEVICEONLINE
                 {0x1007, TWTY_BOOL, O, kRead, {1, 0}, 0, 0},               // CAP_AUTOFEED
                 {0x1003, TWTY_BOOL, O, kRead, {0, 1}, 0, 0},               // CAP_FEEDERLOADED
                 {0x1100, TWTY_BOOL, O, kAll, {1, 0}, 0, 0},                // ICAP_AUTOBRIGHT
                 {0x1101, TWTY_FIX32, R, kAll, {-1000, 1000, 1000}, 0, 0},  // ICAP_BRIGHTNESS
                 {0x1103, TWTY_FIX32, R, kAll, {-1000, 1000, 1000}, 0, 0},  // ICAP_CONTRAST
                 {0x110A, TWTY_FIX32, R, kAll, {0, 255, 1}, 128, 128},      // ICAP_HIGHLIGHT
                 {0x1110, TWTY_UINT16, E, kAll, {0}, 0, 0},                 // ICAP_ORIENTATION
                 {0x1113, TWTY_FIX32, R, kAll, {0, 255, 1}, 128, 128},      // ICAP_SHADOW
                 {kBitDepthStoredId, TWTY_UINT16, E, kAll, {24}, 24, 24},   // ICAP_BITDEPTH
                 {0x0101, TWTY_UINT16, E, kAll, {2, 2}, 2, 2},              // ICAP_PIXELTYPE
                 {0x112C, TWTY_UINT16, E, kAll, {0, 1, 3}, 0, 0},           // ICAP_BITDEPTHREDUCTION
                 {0x111C, TWTY_UINT16, E, kRead, {1, 0}, 1, 1},             // ICAP_BITORDER
                 {0x1123, TWTY_FIX32, R, kAll, {0, 255, 1}, 128, 128},      // ICAP_THRESHOLD
             });
  {
    CapRecord& halftones = table.slots[slot++];  // ICAP_HALFTONES
    halftones.cap = 0x1109;
    halftones.itemType = TWTY_STR32;
    halftones.getContainer = E;
    halftones.currentContainer = O;
    halftones.allowedMessages = kAll;
    AppendText(halftones.allowed, "FLOYD/STEINBURG");
    AppendText(halftones.allowed, "ORDERED");
    AppendText(halftones.defaults, "FLOYD/STEINBURG");
    // This text is not in the allowed list. MSG_GETCURRENT sends it as it is, while the
    // enumeration of MSG_GET points at the default's entry.
    AppendText(halftones.current, "FLOYD");
  }
  {
    CapRecord& frames = table.slots[slot++];  // ICAP_FRAMES
    frames.cap = 0x1114;
    frames.itemType = TWTY_FRAME;
    frames.getContainer = O;
    frames.currentContainer = O;
    frames.allowedMessages = kAll;
    // Letter size in inches, as the physical size says.
    AppendFrame(frames.allowed, {0.0f, 0.0f, 11.0f, 8.5f});
    frames.defaults = frames.allowed;
    frames.current = frames.allowed;
  }
  AddNumeric(table, slot,
             {
                 {0x111A, TWTY_UINT16, O, kRead, {1}, 1, 1},             // ICAP_MAXFRAMES
                 {0x1116, TWTY_FIX32, O, kRead, {100.0}, 100.0, 100.0},  // ICAP_XNATIVERESOLUTION
                 {0x1117, TWTY_FIX32, O, kRead, {100.0}, 100.0, 100.0},  // ICAP_YNATIVERESOLUTION
                 {0x0001, TWTY_INT16, O, kAll, {-1}, -1, -1},            // CAP_XFERCOUNT (1..25 below)
                 {0x110C, TWTY_UINT16, E, kAll, {2}, 2, 2},              // ICAP_IMAGEFILEFORMAT
                 {0x112D, TWTY_BOOL, O, kAll, {0, 1}, 0, 0},             // ICAP_UNDEFINEDIMAGESIZE
                 {0x100B, TWTY_BOOL, O, kAll, {1, 0}, 1, 1},             // CAP_INDICATORS
                 {0x100E, TWTY_BOOL, O, kRead, {1, 0}, 1, 1},            // CAP_UICONTROLLABLE
                 {0x1122, TWTY_UINT16, E, kAll, {3}, 3, 3},              // ICAP_SUPPORTEDSIZES (US letter)
             });
  // The row above put -1 into the list; the loop adds 1 to 25, which makes 26 values. MSG_SET thus
  // accepts -1 or 1 to 25, and refuses 0.
  CapRecord* count = FindCap(table, 0x0001);
  for (int n = 1; n <= 25; ++n) AppendNumber(count->allowed, TWTY_INT16, n);
}

// The pointer leads into the table itself, so changes made through it last, and it must not
// outlive the table.
CapRecord* FindCap(CapTable& table, TW_UINT16 id) {
  if (id == kCapBitDepth) id = kBitDepthStoredId;
  for (CapRecord& r : table.slots) {
    if (r.cap == id) return &r;
  }
  return nullptr;
}

}  // namespace bcam::twain
