/*
 * Answers questions about output depth from two fixed tables, one indexed by pixel format code,
 * the other searched in order by model flag bit.
 */
#include "pages/misc/misc_rules.h"

namespace bcam::dshow {

namespace {

// The row index is the format code, so a row inserted in the middle would rename every later code;
// 0 is RAW8 and 19 is RAW10PACK.
constexpr struct {
  const char* name;
  unsigned bits;
} kFormats[] = {{"RAW8", 8},     {"RAW10", 10},   {"RAW12", 12},     {"RAW14", 14},   {"RAW16", 16},
                {"YUV411", 12},  {"VUYY", 16},    {"YUV444", 24},    {"RGB888", 24},  {"GMCY8", 8},
                {"GMCY12", 12},  {"UYVY", 12},    {"RAW12PACK", 12}, {"RAW11", 11},   {"HDR8HL", 16},
                {"HDR10HL", 16}, {"HDR11HL", 16}, {"HDR12HL", 16},   {"HDR14HL", 16}, {"RAW10PACK", 10}};

// The higher depths in the order the button takes them: flag bit, format.
constexpr struct {
  int bit;
  int format;
} kHigherDepths[] = {{15, 4}, {14, 3}, {13, 2}, {53, 12}, {55, 13}, {12, 1}, {57, 19}};

constexpr uint64_t kTwelveBitLabel = 1ull << 33;

}  // namespace

int HigherDepthFormat(uint64_t flags) {
  // The first match wins: with bits 14 and 12 both set the result is 3 (RAW14), not 1 (RAW10).
  for (const auto& d : kHigherDepths) {
    if (flags & (1ull << d.bit)) return d.format;
  }
  return -1;
}

DepthLabel HigherDepthLabel(uint64_t flags) {
  // With bits 33 and 12 set, format 1 has only 10 bits, so the label moves to format 2 and shows
  // 12.
  int format = HigherDepthFormat(flags);
  // The 12-bit label flag names 12 bits where no deeper format comes first.
  if ((flags & kTwelveBitLabel) && (format < 0 || PixelFormatBits(format) < 12 || format == 12)) format = 2;
  if (format < 0) return {8, false};
  return {PixelFormatBits(format), format == 12 || format == 19};
}

const char* PixelFormatName(int code) {
  return code >= 0 && code < int(sizeof kFormats / sizeof kFormats[0]) ? kFormats[code].name : "";
}

unsigned PixelFormatBits(int code) {
  return code >= 0 && code < int(sizeof kFormats / sizeof kFormats[0]) ? kFormats[code].bits : 0;
}

}  // namespace bcam::dshow
