// Bits of the 64-bit model flag word (VaskcamModelV2::flag) and the group
// masks built from them, with a name table for logs and tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bcam {

// Gives camera capabilities their bits in one 64-bit word and combines bits into group masks, so
// that a property of a model is tested with one AND. ModelBit shifts a 64-bit one, which keeps
// positions above 31 intact; the position must stay below 64. The USB test asks for absent group
// bits, the accessory test for present ones. The name table repeats the constants by hand, so a
// new flag needs an entry there before FindModelFlagName can name it.
inline constexpr uint64_t ModelBit(unsigned bit) { return uint64_t{1} << bit; }

inline constexpr uint64_t MODEL_FLAG_SENSOR0 = ModelBit(0);
// CompleteModelInfo adds MODEL_FLAG_BIT36 to a model with this bit or SENSOR2; SENSOR0 alone does
// not trigger it.
inline constexpr uint64_t MODEL_FLAG_SENSOR1 = ModelBit(1);
inline constexpr uint64_t MODEL_FLAG_SENSOR2 = ModelBit(2);
inline constexpr uint64_t MODEL_FLAG_ROI_HARDWARE = ModelBit(3);
inline constexpr uint64_t MODEL_FLAG_MONO = ModelBit(4);
// Raises the derived mode count from preview to 2 * preview - 1: a model with 3 resolutions gets 5
// modes instead of 3.
inline constexpr uint64_t MODEL_FLAG_BINSKIP = ModelBit(5);
// Selects the 1024-byte rounding unit for block sizes and, at a width of 1024 or more, the larger
// default block.
inline constexpr uint64_t MODEL_FLAG_USB30 = ModelBit(6);
inline constexpr uint64_t MODEL_FLAG_TEC_CONTROL = ModelBit(7);
inline constexpr uint64_t MODEL_FLAG_USB30_OVER_USB20 = ModelBit(8);
// Position 9 has no constant here, so the bits do not run on without a gap.
inline constexpr uint64_t MODEL_FLAG_TEMPERATURE = ModelBit(10);
inline constexpr uint64_t MODEL_FLAG_HIGH_FULLWELL = ModelBit(11);
// A model may set several RAW bits at once; MaxBitDepth then reports the deepest of them.
inline constexpr uint64_t MODEL_FLAG_RAW10 = ModelBit(12);
inline constexpr uint64_t MODEL_FLAG_RAW12 = ModelBit(13);
inline constexpr uint64_t MODEL_FLAG_RAW14 = ModelBit(14);
inline constexpr uint64_t MODEL_FLAG_RAW16 = ModelBit(15);
inline constexpr uint64_t MODEL_FLAG_FAN = ModelBit(16);
inline constexpr uint64_t MODEL_FLAG_TEC = ModelBit(17);
inline constexpr uint64_t MODEL_FLAG_ISP = ModelBit(18);
inline constexpr uint64_t MODEL_FLAG_TRIGGER_SOFTWARE = ModelBit(19);
inline constexpr uint64_t MODEL_FLAG_TRIGGER_EXTERNAL = ModelBit(20);
inline constexpr uint64_t MODEL_FLAG_TRIGGER_SINGLE = ModelBit(21);
inline constexpr uint64_t MODEL_FLAG_BLACKLEVEL = ModelBit(22);
inline constexpr uint64_t MODEL_FLAG_AUTOFOCUS = ModelBit(23);
inline constexpr uint64_t MODEL_FLAG_BIT24 = ModelBit(24);  // added along with DDR; nothing tests it
inline constexpr uint64_t MODEL_FLAG_DDR = ModelBit(25);
// CompleteModelInfo also sets this for a CGHDR model, unless the camera lists HDR pixel formats.
inline constexpr uint64_t MODEL_FLAG_CG = ModelBit(26);
inline constexpr uint64_t MODEL_FLAG_YUV411 = ModelBit(27);
inline constexpr uint64_t MODEL_FLAG_VUYY = ModelBit(28);
inline constexpr uint64_t MODEL_FLAG_YUV444 = ModelBit(29);
inline constexpr uint64_t MODEL_FLAG_RGB888 = ModelBit(30);
// The last position that fits the 32-bit flag of the old record; flags from bit 32 up are cut off
// there and show only in the 64-bit word.
inline constexpr uint64_t MODEL_FLAG_RAW8 = ModelBit(31);
inline constexpr uint64_t MODEL_FLAG_GMCY8 = ModelBit(32);
inline constexpr uint64_t MODEL_FLAG_GMCY12 = ModelBit(33);
inline constexpr uint64_t MODEL_FLAG_UYVY = ModelBit(34);
inline constexpr uint64_t MODEL_FLAG_CGHDR = ModelBit(35);
inline constexpr uint64_t MODEL_FLAG_BIT36 = ModelBit(36);  // added along with SENSOR1/2; nothing tests it
inline constexpr uint64_t MODEL_FLAG_FOCUSMOTOR = ModelBit(37);
inline constexpr uint64_t MODEL_FLAG_PRECISE_FRAMERATE = ModelBit(38);
inline constexpr uint64_t MODEL_FLAG_HEAT = ModelBit(39);
inline constexpr uint64_t MODEL_FLAG_LOW_NOISE = ModelBit(40);
inline constexpr uint64_t MODEL_FLAG_LEVELRANGE_HARDWARE = ModelBit(41);
inline constexpr uint64_t MODEL_FLAG_EVENT_HARDWARE = ModelBit(42);
inline constexpr uint64_t MODEL_FLAG_LIGHTSOURCE = ModelBit(43);
inline constexpr uint64_t MODEL_FLAG_FILTERWHEEL = ModelBit(44);
// Positions 45 to 48 are skipped because MODEL_FLAGS_NETWORK covers them as a group.
inline constexpr uint64_t MODEL_FLAG_AF_ADAPTER = ModelBit(49);
inline constexpr uint64_t MODEL_FLAG_ACCESSORY = ModelBit(50);
inline constexpr uint64_t MODEL_FLAG_RAW12PACK = ModelBit(53);
inline constexpr uint64_t MODEL_FLAG_SELFTRIGGER = ModelBit(54);
inline constexpr uint64_t MODEL_FLAG_RAW11 = ModelBit(55);
inline constexpr uint64_t MODEL_FLAG_GHOPTO = ModelBit(56);
inline constexpr uint64_t MODEL_FLAG_RAW10PACK = ModelBit(57);
inline constexpr uint64_t MODEL_FLAG_USB32 = ModelBit(58);
inline constexpr uint64_t MODEL_FLAG_USB32_OVER_USB30 = ModelBit(59);

// Groups: accessories (bits 44, 49, 50), GigE cameras (bits 45 to 48),
// GenTL and PCIe cameras (bits 51, 52). A USB row has no network or grabber bit.
inline constexpr uint64_t MODEL_FLAGS_ACCESSORY = 0x6100000000000ULL;
// The digit 1 is bit 48 and the digit e is bits 45 to 47; these have no single constants, so no
// assertion ties the literal to names.
inline constexpr uint64_t MODEL_FLAGS_NETWORK = 0x1e00000000000ULL;
inline constexpr uint64_t MODEL_FLAGS_GRABBER = 0x18000000000000ULL;

// Stops the build when the literal and the three single bits drift apart.
static_assert(MODEL_FLAGS_ACCESSORY == (MODEL_FLAG_FILTERWHEEL | MODEL_FLAG_AF_ADAPTER | MODEL_FLAG_ACCESSORY));

// Pixel formats whose raw frames take two bytes per sample (and the packed
// forms, which are unpacked in place into two bytes per sample).
inline constexpr uint64_t MODEL_FLAGS_TWO_BYTE_RAW =
    MODEL_FLAG_RAW10 | MODEL_FLAG_RAW12 | MODEL_FLAG_RAW14 | MODEL_FLAG_RAW16 | MODEL_FLAG_YUV411 | MODEL_FLAG_VUYY |
    MODEL_FLAG_GMCY12 | MODEL_FLAG_UYVY | MODEL_FLAG_RAW12PACK | MODEL_FLAG_RAW10PACK | MODEL_FLAG_RAW11;
// Pixel formats with three bytes per pixel.
inline constexpr uint64_t MODEL_FLAGS_THREE_BYTE = MODEL_FLAG_YUV444 | MODEL_FLAG_RGB888;

// A word of 0 counts as USB. So does an accessory with only bit 44, since the tested masks cover
// bits 45 to 48, 51 and 52; test IsAccessoryModelFlag as well where the difference matters.
inline constexpr bool IsUsbModelFlag(uint64_t flag) {
  return (flag & (MODEL_FLAGS_NETWORK | MODEL_FLAGS_GRABBER)) == 0;
}
// One of the three bits is enough; CompleteModelInfo then derives no frame size, block size or bit
// depth.
inline constexpr bool IsAccessoryModelFlag(uint64_t flag) { return (flag & MODEL_FLAGS_ACCESSORY) != 0; }

// Name of each flag bit and group, in bit order (the groups at their first bit).
struct ModelFlagName {
  uint64_t mask;
  const char* name;
};

// The combined accessory mask and the pixel-format masks have no entry, so looking them up gives
// null.
inline constexpr ModelFlagName kModelFlagNames[] = {
    {MODEL_FLAG_SENSOR0, "MODEL_FLAG_SENSOR0"},
    {MODEL_FLAG_SENSOR1, "MODEL_FLAG_SENSOR1"},
    {MODEL_FLAG_SENSOR2, "MODEL_FLAG_SENSOR2"},
    {MODEL_FLAG_ROI_HARDWARE, "MODEL_FLAG_ROI_HARDWARE"},
    {MODEL_FLAG_MONO, "MODEL_FLAG_MONO"},
    {MODEL_FLAG_BINSKIP, "MODEL_FLAG_BINSKIP"},
    {MODEL_FLAG_USB30, "MODEL_FLAG_USB30"},
    {MODEL_FLAG_TEC_CONTROL, "MODEL_FLAG_TEC_CONTROL"},
    {MODEL_FLAG_USB30_OVER_USB20, "MODEL_FLAG_USB30_OVER_USB20"},
    {MODEL_FLAG_TEMPERATURE, "MODEL_FLAG_TEMPERATURE"},
    {MODEL_FLAG_HIGH_FULLWELL, "MODEL_FLAG_HIGH_FULLWELL"},
    {MODEL_FLAG_RAW10, "MODEL_FLAG_RAW10"},
    {MODEL_FLAG_RAW12, "MODEL_FLAG_RAW12"},
    {MODEL_FLAG_RAW14, "MODEL_FLAG_RAW14"},
    {MODEL_FLAG_RAW16, "MODEL_FLAG_RAW16"},
    {MODEL_FLAG_FAN, "MODEL_FLAG_FAN"},
    {MODEL_FLAG_TEC, "MODEL_FLAG_TEC"},
    {MODEL_FLAG_ISP, "MODEL_FLAG_ISP"},
    {MODEL_FLAG_TRIGGER_SOFTWARE, "MODEL_FLAG_TRIGGER_SOFTWARE"},
    {MODEL_FLAG_TRIGGER_EXTERNAL, "MODEL_FLAG_TRIGGER_EXTERNAL"},
    {MODEL_FLAG_TRIGGER_SINGLE, "MODEL_FLAG_TRIGGER_SINGLE"},
    {MODEL_FLAG_BLACKLEVEL, "MODEL_FLAG_BLACKLEVEL"},
    {MODEL_FLAG_AUTOFOCUS, "MODEL_FLAG_AUTOFOCUS"},
    {MODEL_FLAG_BIT24, "MODEL_FLAG_BIT24"},
    {MODEL_FLAG_DDR, "MODEL_FLAG_DDR"},
    {MODEL_FLAG_CG, "MODEL_FLAG_CG"},
    {MODEL_FLAG_YUV411, "MODEL_FLAG_YUV411"},
    {MODEL_FLAG_VUYY, "MODEL_FLAG_VUYY"},
    {MODEL_FLAG_YUV444, "MODEL_FLAG_YUV444"},
    {MODEL_FLAG_RGB888, "MODEL_FLAG_RGB888"},
    {MODEL_FLAG_RAW8, "MODEL_FLAG_RAW8"},
    {MODEL_FLAG_GMCY8, "MODEL_FLAG_GMCY8"},
    {MODEL_FLAG_GMCY12, "MODEL_FLAG_GMCY12"},
    {MODEL_FLAG_UYVY, "MODEL_FLAG_UYVY"},
    {MODEL_FLAG_CGHDR, "MODEL_FLAG_CGHDR"},
    {MODEL_FLAG_BIT36, "MODEL_FLAG_BIT36"},
    {MODEL_FLAG_FOCUSMOTOR, "MODEL_FLAG_FOCUSMOTOR"},
    {MODEL_FLAG_PRECISE_FRAMERATE, "MODEL_FLAG_PRECISE_FRAMERATE"},
    {MODEL_FLAG_HEAT, "MODEL_FLAG_HEAT"},
    {MODEL_FLAG_LOW_NOISE, "MODEL_FLAG_LOW_NOISE"},
    {MODEL_FLAG_LEVELRANGE_HARDWARE, "MODEL_FLAG_LEVELRANGE_HARDWARE"},
    {MODEL_FLAG_EVENT_HARDWARE, "MODEL_FLAG_EVENT_HARDWARE"},
    {MODEL_FLAG_LIGHTSOURCE, "MODEL_FLAG_LIGHTSOURCE"},
    {MODEL_FLAG_FILTERWHEEL, "MODEL_FLAG_FILTERWHEEL"},
    {MODEL_FLAGS_NETWORK, "MODEL_FLAGS_NETWORK"},
    {MODEL_FLAG_AF_ADAPTER, "MODEL_FLAG_AF_ADAPTER"},
    {MODEL_FLAG_ACCESSORY, "MODEL_FLAG_ACCESSORY"},
    {MODEL_FLAGS_GRABBER, "MODEL_FLAGS_GRABBER"},
    {MODEL_FLAG_RAW12PACK, "MODEL_FLAG_RAW12PACK"},
    {MODEL_FLAG_SELFTRIGGER, "MODEL_FLAG_SELFTRIGGER"},
    {MODEL_FLAG_RAW11, "MODEL_FLAG_RAW11"},
    {MODEL_FLAG_GHOPTO, "MODEL_FLAG_GHOPTO"},
    {MODEL_FLAG_RAW10PACK, "MODEL_FLAG_RAW10PACK"},
    {MODEL_FLAG_USB32, "MODEL_FLAG_USB32"},
    {MODEL_FLAG_USB32_OVER_USB30, "MODEL_FLAG_USB32_OVER_USB30"},
};

// Name of a single flag bit or group mask; null when it has none.
inline constexpr const char* FindModelFlagName(uint64_t mask) {
  // Equality, not overlap: bit 45 alone finds nothing because the network entry holds four bits,
  // and a word with two flags such as MONO and RAW8 must be split by the caller first.
  for (const ModelFlagName& n : kModelFlagNames)
    if (n.mask == mask) return n.name;
  // A mask of 0 ends up here too, as no entry has an empty mask.
  return nullptr;
}

}  // namespace bcam
