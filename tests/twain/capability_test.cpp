// Capability negotiation through the data source's entry: every container
// the source returns is read back from its global block with the TWAIN
// layouts (2-byte packing) by the reader below.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "source_host.h"

namespace bcam::test {
namespace {

// One container as read from the host's side.
struct Container {
  // Stays 0 when the source delivered no container, which the tests for refused messages rely on.
  // No TWON_ container type is 0.
  TW_UINT16 conType = 0;
  TW_UINT16 itemType = 0;
  std::vector<double> values;  // numbers (FIX32 as Whole + Frac / 65536)
  std::vector<std::string> texts;
  std::vector<TW_FIX32> fix;  // the raw FIX32 of numbers, frames as four
  // The two indexes are filled for an enumeration only, and the five numbers below for a range
  // only; in other containers they keep their zeros.
  uint32_t currentIndex = 0, defaultIndex = 0;
  double minValue = 0, maxValue = 0, step = 0, defaultValue = 0, currentValue = 0;
  // The size of the global block as GlobalSize reports it. The tests compare it exactly, so a
  // change in how the source allocates its containers shows up here.
  size_t blockSize = 0;
};

// Bytes one item of type `t` takes in a container's item list. The default of 4 fits FIX32 and
// UINT32; a longer item type needs a case of its own before an array or enumeration of it can be
// read, because the result is also the stride between items.
uint32_t Size(TW_UINT16 t) {
  switch (t) {
    case TWTY_INT8:
    case TWTY_UINT8:
      return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL:
      return 2;
    case TWTY_FRAME:
      return 16;
    case TWTY_STR32:
      return 34;
    default:
      return 4;
  }
}

// Reads one item of type `t` at `p` into `c`.
void ReadItem(TW_UINT16 t, const uint8_t* p, Container& c) {
  // The length search stops after 34 bytes, so a text without a terminator is not read past its
  // item.
  if (t == TWTY_STR32) {
    c.texts.emplace_back(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 34));
    return;
  }
  // A FIX32 gives one pass and a FRAME four. Whole is signed and Frac counts upwards from it: 8.5
  // is Whole 8 and Frac 32768, while -0.5 would be Whole -1 and Frac 32768.
  if (t == TWTY_FIX32 || t == TWTY_FRAME) {
    for (uint32_t i = 0; i < Size(t) / 4; ++i) {
      TW_FIX32 f;
      std::memcpy(&f, p + 4 * i, 4);
      c.fix.push_back(f);
      c.values.push_back(f.Whole + f.Frac / 65536.0);
    }
    return;
  }
  // Items begin at offset 2, 6 or 14 of a block, never on a multiple of four, so they are copied
  // out instead of being read through a cast pointer.
  int16_t i16;
  uint16_t u16;
  uint32_t u32;
  switch (t) {
    // Kept apart from the unsigned types so that a transfer count of -1 reads as -1 and not as
    // 65535.
    case TWTY_INT16:
      std::memcpy(&i16, p, 2);
      c.values.push_back(i16);
      break;
    case TWTY_UINT16:
    case TWTY_BOOL:
      std::memcpy(&u16, p, 2);
      c.values.push_back(u16);
      break;
    default:
      std::memcpy(&u32, p, 4);
      c.values.push_back(u32);
  }
}

// Reads one number of a range by way of a throwaway container, so that ranges and lists share the
// same decoding. A text type leaves no number and gives 0.
double Field(TW_UINT16 t, const uint8_t* p) {
  Container c;
  ReadItem(t, p, c);
  return c.values.empty() ? 0 : c.values[0];
}

// Reads and frees the container the source put into `cap`.
Container Read(TW_CAPABILITY& cap) {
  // Without a container everything keeps its defaults, so callers can pass the result of a failed
  // call through here as well.
  Container c;
  HGLOBAL h = static_cast<HGLOBAL>(cap.hContainer);
  if (!h) return c;
  c.conType = cap.ConType;
  c.blockSize = ::GlobalSize(h);
  auto* p = static_cast<const uint8_t*>(::GlobalLock(h));
  // The item type leads all four container layouts, so it can be read before the container type is
  // looked at.
  std::memcpy(&c.itemType, p, 2);
  uint32_t n = 0;
  const uint32_t size = Size(c.itemType);
  switch (cap.ConType) {
    case TWON_ONEVALUE:
      ReadItem(c.itemType, p + 2, c);
      break;
    case TWON_ARRAY:
      std::memcpy(&n, p + 2, 4);
      // The second condition stops at the last item that lies wholly inside the block, so a wrong
      // count gives too few values instead of a read past the end. With 35 two-byte items the last
      // one ends at byte 76.
      for (uint32_t i = 0; i < n && 6 + (i + 1) * size <= c.blockSize; ++i) ReadItem(c.itemType, p + 6 + i * size, c);
      break;
    case TWON_ENUMERATION:
      std::memcpy(&n, p + 2, 4);
      std::memcpy(&c.currentIndex, p + 6, 4);
      std::memcpy(&c.defaultIndex, p + 10, 4);
      // The list follows the type, the count and the two indexes: 2 + 3 * 4 = 14 bytes.
      for (uint32_t i = 0; i < n && 14 + (i + 1) * size <= c.blockSize; ++i) ReadItem(c.itemType, p + 14 + i * size, c);
      break;
    case TWON_RANGE:
      // Each of the five numbers has a four-byte slot whatever the item type is, hence the fixed
      // offsets and a total of 2 + 5 * 4 = 22 bytes.
      c.minValue = Field(c.itemType, p + 2);
      c.maxValue = Field(c.itemType, p + 6);
      c.step = Field(c.itemType, p + 10);
      c.defaultValue = Field(c.itemType, p + 14);
      c.currentValue = Field(c.itemType, p + 18);
      break;
  }
  ::GlobalUnlock(h);
  ::GlobalFree(h);
  // The block is freed by now; clearing the handle keeps the caller from using or freeing it
  // again.
  cap.hContainer = nullptr;
  return c;
}

// What one capability call gave: the return code, the condition code and the container, if there
// was one.
struct Ask {
  TW_UINT16 rc;
  TW_UINT16 cc;
  Container c;
};

// Sends `msg` without a container and takes over the one that comes back. The condition code is
// fetched right after the call, before another operation can replace it. A MSG_SET sent this way
// carries no block.
Ask AskCap(SourceHost& host, TW_UINT16 id, TW_UINT16 msg) {
  TW_CAPABILITY cap = {id, 0, nullptr};
  Ask a;
  a.rc = host.Call(DG_CONTROL, DAT_CAPABILITY, msg, &cap);
  a.cc = host.Status();
  a.c = Read(cap);
  return a;
}

// A host's one-value block of `itemType` holding `item` (`size` bytes),
// `blockSize` bytes long.
HGLOBAL OneValue(TW_UINT16 itemType, const void* item, size_t size, size_t blockSize = 0) {
  // The item field of a one-value container is at least four bytes, so a BOOL gets a block of 6
  // bytes and a 34-byte text one of 36. A caller that gives `blockSize` can make the block too
  // short on purpose.
  if (!blockSize) blockSize = 2 + (size > 4 ? size : 4);
  HGLOBAL h = ::GlobalAlloc(GHND, blockSize);
  auto* p = static_cast<uint8_t*>(::GlobalLock(h));
  std::memcpy(p, &itemType, 2);
  // Copies no more than fits: a block of 3 bytes takes the type and one byte of the item. GHND
  // zeroes the block, so bytes after a short item are 0.
  std::memcpy(p + 2, item, std::min(size, blockSize - 2));
  ::GlobalUnlock(h);
  return h;
}

// Sends `block` with MSG_SET and then frees it, so a block serves one call and the caller must not
// touch it afterwards.
Ask SetCap(SourceHost& host, TW_UINT16 id, HGLOBAL block) {
  TW_CAPABILITY cap = {id, TWON_ONEVALUE, block};
  Ask a;
  a.rc = host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
  a.cc = host.Status();
  EXPECT_EQ(cap.hContainer, block) << "the host's block stays the host's";
  ::GlobalFree(block);
  return a;
}

Ask SetNumber(SourceHost& host, TW_UINT16 id, TW_UINT16 type, double v) {
  if (type == TWTY_FIX32) {
    // Rounds to the nearest 1/65536 and splits the result into halves: 200.5 becomes 13139968,
    // which is Whole 200 and Frac 32768. The shift keeps the sign, so -1 becomes Whole -1 and Frac
    // 0.
    const auto n = static_cast<int32_t>(std::floor(v * 65536 + 0.5));
    TW_FIX32 f = {static_cast<TW_INT16>(n >> 16), static_cast<TW_UINT16>(n & 0xFFFF)};
    return SetCap(host, id, OneValue(type, &f, 4));
  }
  // Goes through int because converting a negative double straight to an unsigned type is
  // undefined. -1 becomes 0xFFFF, the same bits as an INT16 of -1.
  const auto u = static_cast<uint16_t>(static_cast<int>(v));
  return SetCap(host, id, OneValue(type, &u, 2));
}

// Sums of the TWQC_ bits that MSG_QUERYSUPPORT returns: 31 is get 1, set 2, get default 4, get
// current 8 and reset 16; 13 is the three get bits alone.
constexpr TW_UINT32 kAll = 31, kRead = 13;
constexpr TW_UINT16 E = TWON_ENUMERATION, O = TWON_ONEVALUE, R = TWON_RANGE, A = TWON_ARRAY;

// The expected answers for one capability in a freshly opened source.
struct CapRow {
  const char* name;
  TW_UINT16 id;
  TW_UINT16 type;
  // The container type expected from MSG_GET. MSG_GETCURRENT and MSG_GETDEFAULT must answer with
  // one value whatever stands here.
  TW_UINT16 get;
  TW_UINT32 messages;
  // An enumeration must match this list in order, repeated entries included. One-value rows are
  // checked through currentValue alone.
  std::vector<double> allowed;  // a range: minimum, maximum, step
  double defaultValue;
  double currentValue;
};

// -1 and 1 to 25, without 0; kSets has 0 and 26 refused to match.
std::vector<double> XferCounts() {
  std::vector<double> v = {-1};
  for (int n = 1; n <= 25; ++n) v.push_back(n);
  return v;
}

// Compared in order, so a new capability must be added at the place where the source lists it, and
// the 35 in the block size check raised with it. The id 0x9002 answers as a record in kCaps but is
// not listed here.
const std::vector<double> kSupported = {0x1005, 0x111F, 0x0103, 0x1120, 0x0100, 0x1111, 0x1112, 0x1130, 0x1131,
                                        0x0102, 0x100F, 0x1007, 0x1003, 0x1100, 0x1101, 0x1103, 0x110A, 0x1110,
                                        0x1113, 0x112B, 0x0101, 0x112C, 0x111C, 0x1109, 0x1123, 0x1114, 0x111A,
                                        0x1116, 0x1117, 0x0001, 0x110C, 0x112D, 0x100B, 0x100E, 0x1122};

// The numeric records (the texts and the frame are checked apart).
const CapRow kCaps[] = {
    {"PIXELFLAVOR", 0x111F, TWTY_UINT16, E, kAll, {0, 1}, 0, 0},
    {"XFERMECH", 0x0103, TWTY_UINT16, E, kAll, {0, 1, 2}, 0, 0},
    {"PLANARCHUNKY", 0x1120, TWTY_UINT16, E, kRead, {0}, 0, 0},
    {"COMPRESSION", 0x0100, TWTY_UINT16, E, kAll, {0}, 0, 0},
    {"MINIMUMWIDTH", 0x1131, TWTY_FIX32, O, kRead, {1.0}, 1.0, 1.0},
    {"MINIMUMHEIGHT", 0x1130, TWTY_FIX32, O, kRead, {1.0}, 1.0, 1.0},
    {"PHYSICALWIDTH", 0x1111, TWTY_FIX32, O, kRead, {8.5}, 8.5, 8.5},
    {"PHYSICALHEIGHT", 0x1112, TWTY_FIX32, O, kRead, {11.0}, 11.0, 11.0},
    {"UNITS", 0x0102, TWTY_UINT16, E, kAll, {0, 1, 5}, 0, 0},
    {"DEVICEONLINE", 0x100F, TWTY_BOOL, O, kRead, {1, 0}, 1, 1},
    {"AUTOFEED", 0x1007, TWTY_BOOL, O, kRead, {1, 0}, 0, 0},
    {"FEEDERLOADED", 0x1003, TWTY_BOOL, O, kRead, {0, 1}, 0, 0},
    {"AUTOBRIGHT", 0x1100, TWTY_BOOL, O, kAll, {1, 0}, 0, 0},
    {"BRIGHTNESS", 0x1101, TWTY_FIX32, R, kAll, {-1000, 1000, 1000}, 0, 0},
    {"CONTRAST", 0x1103, TWTY_FIX32, R, kAll, {-1000, 1000, 1000}, 0, 0},
    {"HIGHLIGHT", 0x110A, TWTY_FIX32, R, kAll, {0, 255, 1}, 128, 128},
    {"ORIENTATION", 0x1110, TWTY_UINT16, E, kAll, {0}, 0, 0},
    {"SHADOW", 0x1113, TWTY_FIX32, R, kAll, {0, 255, 1}, 128, 128},
    {"BITDEPTH", 0x112B, TWTY_UINT16, E, kAll, {24}, 24, 24},
    {"BITDEPTH (stored id)", 0x9002, TWTY_UINT16, E, kAll, {24}, 24, 24},
    {"PIXELTYPE", 0x0101, TWTY_UINT16, E, kAll, {2, 2}, 2, 2},
    {"BITDEPTHREDUCTION", 0x112C, TWTY_UINT16, E, kAll, {0, 1, 3}, 0, 0},
    {"BITORDER", 0x111C, TWTY_UINT16, E, kRead, {1, 0}, 1, 1},
    {"THRESHOLD", 0x1123, TWTY_FIX32, R, kAll, {0, 255, 1}, 128, 128},
    {"MAXFRAMES", 0x111A, TWTY_UINT16, O, kRead, {1}, 1, 1},
    {"XNATIVERESOLUTION", 0x1116, TWTY_FIX32, O, kRead, {100.0}, 100.0, 100.0},
    {"YNATIVERESOLUTION", 0x1117, TWTY_FIX32, O, kRead, {100.0}, 100.0, 100.0},
    {"XFERCOUNT", 0x0001, TWTY_INT16, O, kAll, XferCounts(), -1, -1},
    {"IMAGEFILEFORMAT", 0x110C, TWTY_UINT16, E, kAll, {2}, 2, 2},
    {"UNDEFINEDIMAGESIZE", 0x112D, TWTY_BOOL, O, kAll, {0, 1}, 0, 0},
    {"INDICATORS", 0x100B, TWTY_BOOL, O, kAll, {1, 0}, 1, 1},
    {"UICONTROLLABLE", 0x100E, TWTY_BOOL, O, kRead, {1, 0}, 1, 1},
    {"SUPPORTEDSIZES", 0x1122, TWTY_UINT16, E, kAll, {3}, 3, 3},
};

// Gives the first match, so for the pixel type list {2, 2} the expected index is 0. A missing
// value gives the size of the list, which no valid index equals.
size_t IndexOf(const std::vector<double>& v, double x) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == x) return i;
  return v.size();
}

TEST(Child, DISABLED_CapabilityRecords) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);  // an application of protocol 2.4
  for (const CapRow& row : kCaps) {
    SCOPED_TRACE(row.name);
    Ask get = AskCap(host, row.id, MSG_GET);
    ASSERT_EQ(get.rc, TWRC_SUCCESS);
    EXPECT_EQ(get.cc, 0);
    EXPECT_EQ(get.c.conType, row.get);
    EXPECT_EQ(get.c.itemType, row.type);
    if (row.get == E) {
      EXPECT_EQ(get.c.values, row.allowed);
      EXPECT_EQ(get.c.currentIndex, IndexOf(row.allowed, row.currentValue));
      EXPECT_EQ(get.c.defaultIndex, IndexOf(row.allowed, row.defaultValue));
      // The header, the items and one byte more: the three transfer mechanisms make 14 + 3 * 2 + 1
      // = 21.
      EXPECT_EQ(get.c.blockSize, 14 + row.allowed.size() * Size(row.type) + 1);
    } else if (row.get == R) {
      EXPECT_EQ(get.c.minValue, row.allowed[0]);
      EXPECT_EQ(get.c.maxValue, row.allowed[1]);
      EXPECT_EQ(get.c.step, row.allowed[2]);
      EXPECT_EQ(get.c.defaultValue, row.defaultValue);
      EXPECT_EQ(get.c.currentValue, row.currentValue);
      EXPECT_EQ(get.c.blockSize, 22u);
    } else {
      EXPECT_EQ(get.c.values, std::vector<double>{row.currentValue});
    }
    for (TW_UINT16 msg : {MSG_GETCURRENT, MSG_GETDEFAULT}) {
      Ask one = AskCap(host, row.id, msg);
      ASSERT_EQ(one.rc, TWRC_SUCCESS);
      EXPECT_EQ(one.c.conType, TWON_ONEVALUE);
      EXPECT_EQ(one.c.itemType, row.type);
      EXPECT_EQ(one.c.values, std::vector<double>{msg == MSG_GETCURRENT ? row.currentValue : row.defaultValue});
    }
    Ask query = AskCap(host, row.id, MSG_QUERYSUPPORT);
    EXPECT_EQ(query.rc, TWRC_SUCCESS);
    EXPECT_EQ(query.c.itemType, TWTY_UINT32);
    EXPECT_EQ(query.c.values, std::vector<double>{double(row.messages)});
    // A read-only record refuses SET and RESET and builds nothing.
    if (row.messages == kRead) {
      // The MSG_SET here has no block, and the answer must still be TWCC_CAPBADOPERATION. A
      // writable capability answers a missing block with TWCC_BADVALUE, so the message has to be
      // checked before the container.
      for (TW_UINT16 msg : {MSG_SET, MSG_RESET}) {
        Ask refused = AskCap(host, row.id, msg);
        EXPECT_EQ(refused.rc, TWRC_FAILURE);
        EXPECT_EQ(refused.cc, TWCC_CAPBADOPERATION);
      }
    }
  }

  // The supported list: an array in every form.
  for (TW_UINT16 msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT}) {
    Ask all = AskCap(host, 0x1005, msg);
    ASSERT_EQ(all.rc, TWRC_SUCCESS);
    EXPECT_EQ(all.c.conType, A);
    EXPECT_EQ(all.c.itemType, TWTY_UINT16);
    EXPECT_EQ(all.c.values, kSupported);
    // 77 bytes: the 6-byte header, 35 two-byte ids and one byte more.
    EXPECT_EQ(all.c.blockSize, 6 + 35 * 2 + 1u);
  }
  EXPECT_EQ(AskCap(host, 0x1005, MSG_QUERYSUPPORT).c.values, std::vector<double>{13});

  // Halftones: texts, a current value not in the list.
  Ask halftones = AskCap(host, 0x1109, MSG_GET);
  EXPECT_EQ(halftones.c.conType, E);
  EXPECT_EQ(halftones.c.texts, (std::vector<std::string>{"FLOYD/STEINBURG", "ORDERED"}));
  EXPECT_EQ(halftones.c.defaultIndex, 0u);
  // The current text "FLOYD" matches no entry, so the index falls back to 0 although entry 0 is
  // another text.
  EXPECT_EQ(halftones.c.currentIndex, 0u) << "no index past the list";
  EXPECT_EQ(AskCap(host, 0x1109, MSG_GETCURRENT).c.texts, std::vector<std::string>{"FLOYD"});
  EXPECT_EQ(AskCap(host, 0x1109, MSG_GETDEFAULT).c.texts, std::vector<std::string>{"FLOYD/STEINBURG"});
  EXPECT_EQ(AskCap(host, 0x1109, MSG_GETDEFAULT).c.blockSize, 40u);

  // Frames: one frame of letter size.
  Ask frames = AskCap(host, 0x1114, MSG_GET);
  EXPECT_EQ(frames.c.conType, O);
  EXPECT_EQ(frames.c.itemType, TWTY_FRAME);
  EXPECT_EQ(frames.c.values, (std::vector<double>{0, 0, 11.0, 8.5}));
  EXPECT_EQ(frames.c.blockSize, 22u);

  // FIX32 of a negative value: Whole -1000, Frac 0.
  Ask brightness = AskCap(host, 0x1101, MSG_GET);
  ASSERT_EQ(brightness.c.conType, R);
  // Asked again without Read, which would free the block before its raw bytes could be looked at,
  // so this block has to be unlocked and freed by hand.
  TW_CAPABILITY cap = {0x1101, 0, nullptr};
  ASSERT_EQ(host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap), TWRC_SUCCESS);
  {
    auto* p = static_cast<const uint8_t*>(::GlobalLock(cap.hContainer));
    TW_FIX32 lo;
    std::memcpy(&lo, p + 2, 4);
    EXPECT_EQ(lo.Whole, -1000);
    EXPECT_EQ(lo.Frac, 0);
    ::GlobalUnlock(cap.hContainer);
    ::GlobalFree(cap.hContainer);
  }

  // Capabilities without a record.
  for (TW_UINT16 id : {0x1234, 0x8001}) {
    Ask none = AskCap(host, id, MSG_GET);
    EXPECT_EQ(none.rc, TWRC_FAILURE);
    EXPECT_EQ(none.cc, TWCC_CAPUNSUPPORTED);
    EXPECT_EQ(none.c.conType, 0);
  }
  // An empty slot answers its query with no messages.
  Ask empty = AskCap(host, 0, MSG_QUERYSUPPORT);
  EXPECT_EQ(empty.rc, TWRC_SUCCESS);
  EXPECT_EQ(empty.c.values, std::vector<double>{0});
  // Id 0 is known but permits no message, hence a different code from the unknown ids above.
  EXPECT_EQ(AskCap(host, 0, MSG_GET).cc, TWCC_CAPBADOPERATION);
  // Messages that build no container fail.
  for (TW_UINT16 msg : {MSG_GETFIRST, MSG_GETNEXT, TW_UINT16(0x0099)}) {
    Ask other = AskCap(host, 0x0103, msg);
    EXPECT_EQ(other.rc, TWRC_FAILURE) << msg;
    EXPECT_EQ(other.cc, TWCC_CAPBADOPERATION) << msg;
    EXPECT_EQ(other.c.conType, 0) << msg;
  }
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, nullptr), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_BADVALUE);
}

// The name must equal the part after DISABLED_. RunChild looks for one passed test in the output,
// so a misspelt name fails instead of passing with nothing run.
TEST(Twain, CapabilityRecords) { RunChild("CapabilityRecords"); }

struct SetRow {
  const char* what;
  TW_UINT16 id;
  TW_UINT16 type;
  double value;
  TW_UINT16 cc;  // 0: taken
};

// Brightness runs from -1000 in steps of 1000, so -1000 and 0 are taken while 500 lies between two
// steps. Threshold steps by 1, which lets 200 in and keeps 200.5 out. A count of 1 is legal, yet
// it is refused when sent as UINT16 because the record is INT16.
const SetRow kSets[] = {
    {"transfer memory", 0x0103, TWTY_UINT16, 2, 0},
    {"transfer mechanism not listed", 0x0103, TWTY_UINT16, 3, TWCC_BADVALUE},
    {"transfer count 0", 0x0001, TWTY_INT16, 0, TWCC_BADVALUE},
    {"transfer count 26", 0x0001, TWTY_INT16, 26, TWCC_BADVALUE},
    {"transfer count -1", 0x0001, TWTY_INT16, -1, 0},
    {"transfer count 1", 0x0001, TWTY_INT16, 1, 0},
    {"transfer count 25", 0x0001, TWTY_INT16, 25, 0},
    {"item type of another kind", 0x0001, TWTY_UINT16, 1, TWCC_BADVALUE},
    {"brightness to its default", 0x1101, TWTY_FIX32, 0, 0},
    {"brightness at the minimum", 0x1101, TWTY_FIX32, -1000, 0},
    {"brightness off the step grid", 0x1101, TWTY_FIX32, 500, TWCC_BADVALUE},
    {"brightness above the maximum", 0x1101, TWTY_FIX32, 2000, TWCC_BADVALUE},
    {"threshold inside", 0x1123, TWTY_FIX32, 200, 0},
    {"threshold half way", 0x1123, TWTY_FIX32, 200.5, TWCC_BADVALUE},
    {"threshold below", 0x1123, TWTY_FIX32, -1, TWCC_BADVALUE},
    {"read-only record", 0x1111, TWTY_FIX32, 8.5, TWCC_CAPBADOPERATION},
    {"auto bright on", 0x1100, TWTY_BOOL, 1, 0},
    {"supported sizes: US letter", 0x1122, TWTY_UINT16, 3, 0},
};

TEST(Child, DISABLED_CapabilitySet) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  ASSERT_EQ(host.Open(), TWRC_SUCCESS);
  // All rows share one open source. Each accepted value is reset at the end of its row, so no row
  // depends on the ones before it.
  for (const SetRow& row : kSets) {
    SCOPED_TRACE(row.what);
    Ask set = SetNumber(host, row.id, row.type, row.value);
    EXPECT_EQ(set.rc, row.cc ? TWRC_FAILURE : TWRC_SUCCESS);
    EXPECT_EQ(set.cc, row.cc);
    if (row.cc == 0) {
      EXPECT_EQ(AskCap(host, row.id, MSG_GETCURRENT).c.values, std::vector<double>{row.value});
      Ask reset = AskCap(host, row.id, MSG_RESET);
      EXPECT_EQ(reset.rc, TWRC_SUCCESS);
      // MSG_RESET answers with a container that holds the default, and the current value must then
      // equal it.
      EXPECT_EQ(reset.c.values, AskCap(host, row.id, MSG_GETDEFAULT).c.values);
      EXPECT_EQ(AskCap(host, row.id, MSG_GETCURRENT).c.values, reset.c.values);
    }
  }
  // After a set the enumeration's current index follows.
  ASSERT_EQ(SetNumber(host, 0x0103, TWTY_UINT16, 2).rc, TWRC_SUCCESS);
  Ask mech = AskCap(host, 0x0103, MSG_GET);
  // Value 2 is the third entry of {0, 1, 2}; the default index must not move with it.
  EXPECT_EQ(mech.c.currentIndex, 2u);
  EXPECT_EQ(mech.c.defaultIndex, 0u);
  EXPECT_EQ(AskCap(host, 0x0103, MSG_RESET).c.values, std::vector<double>{0});

  // Texts: a listed text is taken, an unterminated 34-byte one is cut at 32.
  char text[34];
  std::memset(text, 0, sizeof(text));
  std::strcpy(text, "ORDERED");
  EXPECT_EQ(SetCap(host, 0x1109, OneValue(TWTY_STR32, text, 34)).rc, TWRC_SUCCESS);
  EXPECT_EQ(AskCap(host, 0x1109, MSG_GETCURRENT).c.texts, std::vector<std::string>{"ORDERED"});
  std::memset(text, 'F', sizeof(text));
  EXPECT_EQ(SetCap(host, 0x1109, OneValue(TWTY_STR32, text, 34)).cc, TWCC_BADVALUE);
  // A refused set leaves the value of the earlier accepted one in place.
  EXPECT_EQ(AskCap(host, 0x1109, MSG_GETCURRENT).c.texts, std::vector<std::string>{"ORDERED"});

  // Blocks too small for the item, and no block at all.
  const uint16_t two = 2;
  EXPECT_EQ(SetCap(host, 0x0103, OneValue(TWTY_UINT16, &two, 2, 3)).cc, TWCC_BADVALUE);
  // "ORDERED" with its terminator would fit into 12 bytes and is a listed text, but the block must
  // hold the full 34 bytes of the item type.
  EXPECT_EQ(SetCap(host, 0x1109, OneValue(TWTY_STR32, "ORDERED", 8, 12)).cc, TWCC_BADVALUE);
  TW_CAPABILITY none = {0x0103, TWON_ONEVALUE, nullptr};
  EXPECT_EQ(host.Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &none), TWRC_FAILURE);
  EXPECT_EQ(host.Status(), TWCC_BADVALUE);
}

TEST(Twain, CapabilitySet) { RunChild("CapabilitySet"); }

// Applications of protocol 1.5 and older get the general code.
TEST(Child, DISABLED_CapabilityOldProtocols) {
  SourceHost host;
  ASSERT_TRUE(host.loaded());
  struct Row {
    TW_UINT16 minor;
    TW_UINT16 id;
    TW_UINT16 msg;
    TW_UINT16 cc;
  };
  // The same refused MSG_SET gives TWCC_BADCAP at minor version 5 and TWCC_CAPBADOPERATION at 6.
  // An unknown id keeps TWCC_CAPUNSUPPORTED even for the old protocol, and a successful MSG_GET is
  // unaffected.
  const Row rows[] = {
      {5, 0x100F, MSG_SET, TWCC_BADCAP},
      {6, 0x100F, MSG_SET, TWCC_CAPBADOPERATION},
      {5, 0x1234, MSG_GET, TWCC_CAPUNSUPPORTED},
      {5, 0x0103, MSG_GETFIRST, TWCC_BADCAP},
      {5, 0x0103, MSG_GET, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.minor);
    // The version is changed between Reset and Open, so every row opens the source under its own
    // protocol.
    host.Reset();
    host.app.ProtocolMajor = 1;
    host.app.ProtocolMinor = row.minor;
    ASSERT_EQ(host.Open(), TWRC_SUCCESS);
    TW_CAPABILITY cap = {row.id, 0, nullptr};
    if (row.msg == MSG_SET) {
      const uint16_t on = 1;
      cap.hContainer = OneValue(TWTY_BOOL, &on, 2);
    }
    host.Call(DG_CONTROL, DAT_CAPABILITY, row.msg, &cap);
    EXPECT_EQ(host.Status(), row.cc);
    // This is either the block made above for MSG_SET, which stays the host's, or the container
    // MSG_GET returned, which the host must free. Both are released here, after the status has
    // been read.
    if (cap.hContainer) ::GlobalFree(cap.hContainer);
  }
  host.Reset();
}

TEST(Twain, CapabilityOldProtocols) { RunChild("CapabilityOldProtocols"); }

}  // namespace
}  // namespace bcam::test
