/* The public header compiled as C: the option ids, values and pixel-format codes must be
   constant expressions a C compiler accepts (case labels, static assertions, array sizes). */
#pragma GCC diagnostic error "-Wall"
#pragma GCC diagnostic error "-Wextra"

#include "brisomatcam.h"
#include "options/header_c.h"

_Static_assert(BRISOMATCAM_OPTION_ISP == 0x5Fu, "hardware ISP option");
_Static_assert(BRISOMATCAM_OPTION_BLACKLEVEL_NATIVE == 0x80000015u, "native black level");
_Static_assert(BRISOMATCAM_OPTION_INDEX(BRISOMATCAM_OPTION_SEQUENCER_EXPOTIME, 7) == 0x01000007u, "indexed family");
_Static_assert(BRISOMATCAM_PIXELFORMAT_RAW10PACK + 1 == BRISOMATCAM_PIXELFORMAT_COUNT, "last code");

static const char* const c_format_names[BRISOMATCAM_PIXELFORMAT_COUNT] = {
    [BRISOMATCAM_PIXELFORMAT_RAW8] = "RAW8",
    [BRISOMATCAM_PIXELFORMAT_RAW12PACK] = "RAW12PACK",
    [BRISOMATCAM_PIXELFORMAT_RAW10PACK] = "RAW10PACK"};

uint32_t options_c_index(uint32_t family, uint32_t index) { return BRISOMATCAM_OPTION_INDEX(family, index); }

int32_t options_c_pair(uint32_t first, uint32_t second) { return BRISOMATCAM_OPTION_PAIR(first, second); }

int32_t options_c_sharpening(uint32_t strength, uint32_t radius, uint32_t threshold) {
  return BRISOMATCAM_SHARPENING_VALUE(strength, radius, threshold);
}

int32_t options_c_correction_frames(uint32_t n) { return BRISOMATCAM_CORRECTION_FRAMES(n); }

/* A dispatch as a C host writes it: plain ids by value, families by their top byte. */
int options_c_group(uint32_t id) {
  switch (id) {
    case BRISOMATCAM_OPTION_BLACKLEVEL_NATIVE:
      return 3;
    case BRISOMATCAM_OPTION_ISP:
    case BRISOMATCAM_OPTION_TEC_FAN:
    case BRISOMATCAM_OPTION_FILTERWHEEL_POSITION:
      return 1;
    default:
      break;
  }
  switch (id & BRISOMATCAM_OPTION_FAMILY_MASK) {
    case BRISOMATCAM_OPTION_SEQUENCER_EXPOTIME:
    case BRISOMATCAM_OPTION_SEQUENCER_EXPOGAIN:
    case BRISOMATCAM_OPTION_EVENT_HARDWARE:
    case BRISOMATCAM_OPTION_MOTOR_POS:
    case BRISOMATCAM_OPTION_TIMED_TRIGGER_LOW:
    case BRISOMATCAM_OPTION_TIMED_TRIGGER_HIGH:
      return 2;
    default:
      return 0;
  }
}

const char* options_c_format_name(int code) {
  return code >= 0 && code < BRISOMATCAM_PIXELFORMAT_COUNT ? c_format_names[code] : 0;
}
