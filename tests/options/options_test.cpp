/*
 * Checks the numeric contract of the option ids, packed option values and pixel-format codes in
 * two stages. The constexpr helpers walk the internal id and family tables inside static_asserts,
 * so a clash or a misplaced id stops the build before a test can run. The tests then compare the
 * public macros with literal numbers and with the results of the options_c_ functions, which
 * expand the same macros in a C translation unit. A macro whose value differs between the two
 * languages therefore shows up as a failed comparison.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "brisomatcam.h"
#include "foundation/config/option_ids.h"
#include "options/header_c.h"

namespace bcam {
namespace {

// Linear search of the family table. It expects a bare family id, so a caller with index bits set
// must mask them off first.
constexpr bool IsFamily(uint32_t id) {
  for (uint32_t f : kOptionFamilies)
    if (f == id) return true;
  return false;
}

constexpr bool PlainIdsUnique() {
  // Comparing each entry only with later ones covers every pair once and never an entry with
  // itself.
  for (size_t i = 0; i < std::size(kOptionIds); ++i)
    for (size_t j = i + 1; j < std::size(kOptionIds); ++j)
      if (kOptionIds[i] == kOptionIds[j]) return false;
  return true;
}

constexpr bool FamiliesUnique() {
  for (size_t i = 0; i < std::size(kOptionFamilies); ++i)
    for (size_t j = i + 1; j < std::size(kOptionFamilies); ++j)
      if (kOptionFamilies[i] == kOptionFamilies[j]) return false;
  return true;
}

// A plain id lies in 0x1..0x8D or 0x1001..0x100F, except the native black level, which the
// dispatch tests before it splits off the family; none may fall into a family's range.
constexpr bool PlainIdsInTheirRanges() {
  for (uint32_t id : kOptionIds) {
    if (id == OPTION_BLACKLEVEL_NATIVE) continue;
    bool low = id >= 0x1 && id <= 0x8D;
    bool high = id >= 0x1001 && id <= 0x100F;
    // The gap between the ranges is refused too: 0x8E and 0x1000 both fail here.
    if (!low && !high) return false;
  }
  // Masking 0x80000015 leaves 0x80000000. Were that a family, the native black level would read as
  // its index 0x15.
  return !IsFamily(OPTION_BLACKLEVEL_NATIVE & 0xFF000000u);
}

// Zero is refused because every plain id below 0x01000000 has a zero top byte and would match such
// a family.
constexpr bool FamiliesHaveOnlyTheTopByte() {
  for (uint32_t f : kOptionFamilies)
    if ((f & 0x00FFFFFFu) != 0 || f == 0) return false;
  return true;
}

static_assert(PlainIdsUnique(), "two plain option ids share a number");
static_assert(FamiliesUnique(), "two option families share a number");
static_assert(PlainIdsInTheirRanges(), "a plain option id outside the plain ranges");
static_assert(FamiliesHaveOnlyTheTopByte(), "a family id with index bits");
// The extra element is the null terminator that CodesAndNames checks at index PIXELFORMAT_COUNT.
static_assert(std::size(kPixelFormatNames) == PIXELFORMAT_COUNT + 1);

TEST(OptionIds, SpotValues) {
  struct Case {
    uint32_t id;
    uint32_t want;
  };
  const Case cases[] = {
      {BRISOMATCAM_OPTION_NOFRAME_TIMEOUT, 0x1},
      {BRISOMATCAM_OPTION_RAW, 0x4},
      {BRISOMATCAM_OPTION_TRIGGER, 0xB},
      {BRISOMATCAM_OPTION_RGB, 0xC},
      {BRISOMATCAM_OPTION_BINNING, 0x17},
      {BRISOMATCAM_OPTION_PIXEL_FORMAT, 0x1A},
      {BRISOMATCAM_OPTION_FFC, 0x1B},
      {BRISOMATCAM_OPTION_DFC, 0x1D},
      {BRISOMATCAM_OPTION_FPNC, 0x67},
      {BRISOMATCAM_OPTION_OPEN_RESULT, 0x3B},
      {BRISOMATCAM_OPTION_FILTERWHEEL_SLOT, 0x48},
      {BRISOMATCAM_OPTION_FILTERWHEEL_POSITION, 0x49},
      {BRISOMATCAM_OPTION_EEPROM_SIZE, 0x5B},
      {BRISOMATCAM_OPTION_ISP, 0x5F},
      {BRISOMATCAM_OPTION_UPTIME, 0x79},
      {BRISOMATCAM_OPTION_CDS_MAX, 0x8D},
      {BRISOMATCAM_OPTION_DIGITAL_GAIN, 0x1001},
      {BRISOMATCAM_OPTION_CAPABILITY_FLAG, 0x1002},
      {BRISOMATCAM_OPTION_GVSP_LOST, 0x1007},
      {BRISOMATCAM_OPTION_MAX_GAMMA, 0x100C},
      {BRISOMATCAM_OPTION_VENDOR_B, 0x100E},
      {BRISOMATCAM_OPTION_TEC_FAN, 0x100F},
      {BRISOMATCAM_OPTION_BLACKLEVEL_NATIVE, 0x80000015},
      {BRISOMATCAM_OPTION_SEQUENCER_EXPOTIME, 0x01000000},
      {BRISOMATCAM_OPTION_SEQUENCER_EXPOGAIN, 0x02000000},
      {BRISOMATCAM_OPTION_EVENT_HARDWARE, 0x04000000},
      {BRISOMATCAM_OPTION_MOTOR_POS, 0x10000000},
      {BRISOMATCAM_OPTION_TIMED_TRIGGER_LOW, 0x20000000},
      {BRISOMATCAM_OPTION_TIMED_TRIGGER_HIGH, 0x40000000},
      // Second names of the precise frame-rate limits.
      {BRISOMATCAM_OPTION_PRECISE_FRAMERATE_MAX, 0x2C},
      {BRISOMATCAM_OPTION_PRECISE_FRAMERATE_MIN, 0x32},
  };
  for (const Case& c : cases) EXPECT_EQ(c.id, c.want) << std::hex << c.want;
  EXPECT_EQ(OPTION_PRECISE_FRAMERATE_MAX, OPTION_MAX_PRECISE_FRAMERATE);
  EXPECT_EQ(OPTION_PRECISE_FRAMERATE_MIN, OPTION_MIN_PRECISE_FRAMERATE);
}

TEST(OptionIds, IndexedFamiliesKeepTheIndexInTheLow24Bits) {
  EXPECT_EQ(BRISOMATCAM_OPTION_INDEX(OPTION_MOTOR_POS, 3), 0x10000003u);
  EXPECT_EQ(BRISOMATCAM_OPTION_INDEX(OPTION_EVENT_HARDWARE, 0xF001), 0x0400F001u);
  // An index too wide for 24 bits must not spill into the family byte.
  EXPECT_EQ(BRISOMATCAM_OPTION_INDEX(OPTION_TIMED_TRIGGER_LOW, 0x01000005u), 0x20000005u);
  // 0x123456 fits in 24 bits, so the two masks must give back family and index unchanged. A family
  // added to kOptionFamilies but not to the switch in options_c_group returns 0 there and fails.
  for (uint32_t family : kOptionFamilies) {
    uint32_t id = options_c_index(family, 0x123456);
    EXPECT_EQ(id, BRISOMATCAM_OPTION_INDEX(family, 0x123456));
    EXPECT_EQ(id & BRISOMATCAM_OPTION_FAMILY_MASK, family);
    EXPECT_EQ(id & BRISOMATCAM_OPTION_INDEX_MASK, 0x123456u);
    EXPECT_EQ(options_c_group(id), 2) << std::hex << family;
  }
  EXPECT_EQ(options_c_group(OPTION_BLACKLEVEL_NATIVE), 3);
  EXPECT_EQ(options_c_group(OPTION_ISP), 1);
  // 0x8D has no case of its own and its top byte is zero, so both switches fall to their defaults.
  EXPECT_EQ(options_c_group(OPTION_CDS_MAX), 0);
}

TEST(OptionIds, PackedValues) {
  // The same packing compiled as C and as C++.
  EXPECT_EQ(BRISOMATCAM_OPTION_PAIR(0xFFFF, 1), static_cast<int32_t>(0xFFFF0001u));
  // The second value is cut to 16 bits: 0x12345 becomes 0x2345, and its carry bit must not turn
  // the upper half from 2 into 3.
  EXPECT_EQ(BRISOMATCAM_OPTION_PAIR(2, 0x12345), 0x00022345);
  EXPECT_EQ(options_c_pair(0xFFFF, 1), BRISOMATCAM_OPTION_PAIR(0xFFFF, 1));
  // Strength 500 is 0x1F4 in the low 16 bits, radius 2 sits in the next byte and threshold 255 in
  // the top one, which makes the signed result negative.
  EXPECT_EQ(BRISOMATCAM_SHARPENING_VALUE(500, 2, 255), static_cast<int32_t>(0xFF0201F4u));
  EXPECT_EQ(options_c_sharpening(500, 2, 255), BRISOMATCAM_SHARPENING_VALUE(500, 2, 255));
  EXPECT_EQ(BRISOMATCAM_CORRECTION_FRAMES(16), static_cast<int32_t>(0xFF000010u));
  EXPECT_EQ(options_c_correction_frames(255), static_cast<int32_t>(0xFF0000FFu));
}

TEST(PixelFormats, CodesAndNames) {
  struct Case {
    uint32_t code;
    uint32_t want;
    const char* name;
  };
  const Case cases[] = {
      {PIXELFORMAT_RAW8, 0, "RAW8"},
      {PIXELFORMAT_RAW16, 4, "RAW16"},
      {PIXELFORMAT_RGB888, 8, "RGB888"},
      {PIXELFORMAT_GMCY8, 9, "GMCY8"},
      {PIXELFORMAT_RAW12PACK, 12, "RAW12PACK"},
      {PIXELFORMAT_RAW11, 13, "RAW11"},
      {PIXELFORMAT_HDR8HL, 14, "HDR8HL"},
      {PIXELFORMAT_HDR14HL, 18, "HDR14HL"},
      {PIXELFORMAT_RAW10PACK, 19, "RAW10PACK"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, c.want) << c.name;
    EXPECT_STREQ(kPixelFormatNames[c.code], c.name);
  }
  EXPECT_EQ(PIXELFORMAT_COUNT, 20u);
  EXPECT_EQ(kPixelFormatNames[PIXELFORMAT_COUNT], nullptr);
  // Each code below the count needs a name, since a null in between would look like the end of the
  // list.
  for (uint32_t i = 0; i < PIXELFORMAT_COUNT; ++i) ASSERT_NE(kPixelFormatNames[i], nullptr) << i;
  EXPECT_STREQ(options_c_format_name(BRISOMATCAM_PIXELFORMAT_RAW12PACK), "RAW12PACK");
  // The count itself is the first code out of range, so the C function returns null without
  // indexing its array.
  EXPECT_EQ(options_c_format_name(BRISOMATCAM_PIXELFORMAT_COUNT), nullptr);
}

}  // namespace
}  // namespace bcam
