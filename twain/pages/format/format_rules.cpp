/*
 * Turns a model's flag word, a format code and the translated texts into labels, codes and list
 * items without touching a camera or window. The choices for the deep button walk constant tables
 * from the top and stop at the first match, so row order is part of the rule. The pixel-format
 * list walks its whole table instead and then appends the device's own formats.
 */
#include "pages/format/format_rules.h"

#include <cwchar>

#include "foundation/config/option_ids.h"
#include "foundation/models/flags.h"

namespace bcam::twain {

namespace {

// The first row whose flags the model has gives the deep label.
struct DeepLabelRule {
  // One of the flags is enough for the row to match; the model need not have them all.
  uint64_t flags;
  DeepLabel label;
};
// The packed 10-bit form shares the first row and is shown as plain "10 Bits". A model with
// RAW10PACK and RAW12 gets 10 here.
constexpr DeepLabelRule kBitDepthLabels[] = {
    {MODEL_FLAG_RAW10 | MODEL_FLAG_RAW10PACK, {10, false}},
    {MODEL_FLAG_RAW11, {11, false}},
    {MODEL_FLAG_RAW12 | MODEL_FLAG_GMCY12, {12, false}},
    {MODEL_FLAG_RAW12PACK, {12, true}},
    {MODEL_FLAG_RAW14, {14, false}},
};
// RAW10PACK stands below the 12-bit rows, so a model with RAW10PACK and RAW12 gets 12 here.
constexpr DeepLabelRule kThreeWayLabels[] = {
    {MODEL_FLAG_RAW10, {10, false}},    {MODEL_FLAG_RAW11, {11, false}},    {MODEL_FLAG_RAW12, {12, false}},
    {MODEL_FLAG_RAW12PACK, {12, true}}, {MODEL_FLAG_RAW10PACK, {10, true}}, {MODEL_FLAG_RAW14, {14, false}},
};

DeepLabel FirstDeepLabel(std::span<const DeepLabelRule> rules, uint64_t flags) {
  for (const DeepLabelRule& r : rules)
    if (flags & r.flags) return r.label;
  // No match gives the defaults of DeepLabel: 16 bits, not packed.
  return {};
}

struct DeepFormatRule {
  uint64_t flag;
  unsigned code;
};
constexpr DeepFormatRule kDeepFormats[] = {
    {MODEL_FLAG_RAW10, PIXELFORMAT_RAW10},         {MODEL_FLAG_RAW10PACK, PIXELFORMAT_RAW10PACK},
    {MODEL_FLAG_RAW11, PIXELFORMAT_RAW11},         {MODEL_FLAG_RAW12, PIXELFORMAT_RAW12},
    {MODEL_FLAG_RAW12PACK, PIXELFORMAT_RAW12PACK}, {MODEL_FLAG_RAW14, PIXELFORMAT_RAW14},
};

// The list's rows of the formats the flags declare, in the list's order:
// a bit count (with its packed form) or, with 0 bits, the format's name.
struct ListRow {
  uint64_t flags;
  unsigned code;
  unsigned bits;
  bool packed;
};
// A GMCY flag shares the row of the raw format with the same depth, so a model with both still
// gets one row.
constexpr ListRow kListRows[] = {
    {MODEL_FLAG_RAW8 | MODEL_FLAG_GMCY8, PIXELFORMAT_RAW8, 8, false},
    {MODEL_FLAG_RAW10, PIXELFORMAT_RAW10, 10, false},
    {MODEL_FLAG_RAW10PACK, PIXELFORMAT_RAW10PACK, 10, true},
    {MODEL_FLAG_RAW11, PIXELFORMAT_RAW11, 11, false},
    {MODEL_FLAG_RAW12 | MODEL_FLAG_GMCY12, PIXELFORMAT_RAW12, 12, false},
    {MODEL_FLAG_RAW12PACK, PIXELFORMAT_RAW12PACK, 12, true},
    {MODEL_FLAG_RAW14, PIXELFORMAT_RAW14, 14, false},
    {MODEL_FLAG_RAW16, PIXELFORMAT_RAW16, 16, false},
    {MODEL_FLAG_RGB888, PIXELFORMAT_RGB888, 0, false},
    {MODEL_FLAG_YUV411, PIXELFORMAT_YUV411, 0, false},
    {MODEL_FLAG_VUYY, PIXELFORMAT_VUYY, 0, false},
    {MODEL_FLAG_UYVY, PIXELFORMAT_UYVY, 0, false},
    {MODEL_FLAG_YUV444, PIXELFORMAT_YUV444, 0, false},
};

std::wstring Widened(const char* text) {
  std::wstring out;
  // The cast to unsigned char keeps a byte above 127 from being sign-extended into a wrong wide
  // character. A null text gives an empty string.
  for (; text && *text; ++text) out.push_back(static_cast<unsigned char>(*text));
  return out;
}

}  // namespace

DeepLabel BitDepthPageLabel(uint64_t flags) { return FirstDeepLabel(kBitDepthLabels, flags); }
DeepLabel ThreeWayPageLabel(uint64_t flags) { return FirstDeepLabel(kThreeWayLabels, flags); }

unsigned DeepRawFormat(uint64_t flags) {
  for (const DeepFormatRule& r : kDeepFormats)
    if (flags & r.flag) return r.code;
  return PIXELFORMAT_RAW16;
}

// Relies on the HDR codes being one unbroken range from HDR8HL to HDR14HL, both included.
bool IsHdrFormat(unsigned code) { return code >= PIXELFORMAT_HDR8HL && code <= PIXELFORMAT_HDR14HL; }

const char* FormatName(unsigned code) { return code < PIXELFORMAT_COUNT ? kPixelFormatNames[code] : nullptr; }

std::wstring BitsText(const FormatTexts& t, unsigned bits) {
  wchar_t text[128] = {};
  // The translated text is itself the format string, so a translation must keep its single %u. "%u
  // Bits" with 12 gives "12 Bits".
  swprintf(text, 128, t.bits.c_str(), bits);
  return text;
}

std::wstring DeepButtonText(const FormatTexts& t, DeepLabel label) {
  std::wstring text = BitsText(t, label.bits);
  if (label.packed) text += L"(" + t.packed + L")";
  return text;
}

std::wstring HdrText(const FormatTexts& t, const char* name) { return BitsText(t, 16) + L" (" + Widened(name) + L")"; }

int ThreeWayChoice(unsigned format) {
  if (format == PIXELFORMAT_RAW8) return 0;
  // A format that is neither RAW8 nor HDR falls to the deep button, RGB888 and the YUV forms
  // included.
  return IsHdrFormat(format) ? 2 : 1;
}

std::vector<FormatItem> FormatListItems(uint64_t flags, std::span<const unsigned> deviceFormats, const FormatTexts& t,
                                        const std::function<bool(unsigned code)>& allowed) {
  std::vector<FormatItem> items;
  for (const ListRow& r : kListRows) {
    // The flags are tested first, so the camera is asked only about formats the model declares.
    if (!(flags & r.flags) || !allowed(r.code)) continue;
    std::wstring text = r.bits ? BitsText(t, r.bits) : Widened(FormatName(r.code));
    // The list puts a space before the bracket, "12 Bits (Packed)", where the button has "12
    // Bits(Packed)".
    if (r.packed) text += L" (" + t.packed + L")";
    items.push_back({std::move(text), r.code});
  }
  for (const unsigned f : deviceFormats) {
    const char* name = FormatName(f);
    // A code without a name is no format this source can offer.
    if (!name || !allowed(f)) continue;
    items.push_back({IsHdrFormat(f) ? HdrText(t, name) : Widened(name), f});
  }
  return items;
}

}  // namespace bcam::twain
