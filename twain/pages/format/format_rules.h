// The rules of the bit-depth, three-way and pixel-format pages over the
// model's flag word and the device's own list of formats: the deep
// button's label, the deep raw format a click chooses, which button shows
// a format, and the items of the pixel-format list. Pure steps; the pages
// apply them to their controls.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace bcam::twain {

// The bit count a label shows, and whether the format is a packed form.
struct DeepLabel {
  unsigned bits = 16;
  bool packed = false;
  bool operator==(const DeepLabel&) const = default;
};

// The translated "%u Bits" and "Packed".
struct FormatTexts {
  std::wstring bits;
  std::wstring packed;
};

struct FormatItem {
  std::wstring text;
  unsigned code;  // the pixel-format code, kept as the item's data
  bool operator==(const FormatItem&) const = default;
};

// The deep button of the bit-depth page and of the three-way page (their
// rules differ in order and in the packed 10-bit form).
DeepLabel BitDepthPageLabel(uint64_t flags);
DeepLabel ThreeWayPageLabel(uint64_t flags);
// The raw format the three-way page's deep button writes.
unsigned DeepRawFormat(uint64_t flags);
bool IsHdrFormat(unsigned code);
// The name of a pixel-format code, null for a code without one.
const char* FormatName(unsigned code);

// "%u Bits" with `bits`.
std::wstring BitsText(const FormatTexts& t, unsigned bits);
// The buttons' form: a packed one directly followed by "(Packed)".
std::wstring DeepButtonText(const FormatTexts& t, DeepLabel label);
// "16 Bits (NAME)".
std::wstring HdrText(const FormatTexts& t, const char* name);

// Which three-way button shows the camera's format: 0 "8 Bits", 1 "16 Bits",
// 2 "HDR".
int ThreeWayChoice(unsigned format);

// The list's items in order: the formats the flags declare, then those the
// device lists, each only when `allowed` (the camera's "checkepf") holds.
std::vector<FormatItem> FormatListItems(uint64_t flags, std::span<const unsigned> deviceFormats, const FormatTexts& t,
                                        const std::function<bool(unsigned code)>& allowed);

}  // namespace bcam::twain
