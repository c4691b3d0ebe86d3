#include "transfer/image_copy.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace bcam::twain {

namespace {

std::string_view Field(const char* text, size_t size) { return std::string_view(text, strnlen(text, size)); }

}  // namespace

uint32_t DibImageBytes(uint32_t width, uint32_t height) {
  const uint64_t bytes = uint64_t((24ull * width + 31) / 32 * 4) * height;
  return bytes > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(bytes);
}

bool HostReadsTopDown(const TW_IDENTITY& app) {
  const std::string_view product = Field(app.ProductName, sizeof(app.ProductName));
  const std::string_view maker = Field(app.Manufacturer, sizeof(app.Manufacturer));
  return product.find("Image-Pro Plus") != std::string_view::npos || maker.starts_with("Cybernetics") ||
         maker.starts_with("Adobe");
}

namespace {

// `n` pixels from `s` to `d` with the first and third byte exchanged (the
// two may be the same row).
void SwappedRow(const uint8_t* s, uint8_t* d, size_t n) {
  for (size_t x = 0; x < n; ++x, s += 3, d += 3) {
    const uint8_t r = s[0], g = s[1], b = s[2];
    d[0] = b;
    d[1] = g;
    d[2] = r;
  }
}

}  // namespace

void FinishTransferRows(uint8_t* rows, uint32_t width, uint32_t height, bool flip, bool swap) {
  const size_t stride = DibStride(width);
  const size_t used = size_t(width) * 3;
  if (flip && height > 1) {
    // One pass over each pair of rows, through a one-row scratch buffer;
    // the exchange of red and blue rides along.
    std::vector<uint8_t> scratch(used);
    for (uint32_t y = 0; y < height / 2; ++y) {
      uint8_t* a = rows + y * stride;
      uint8_t* b = rows + (height - 1 - y) * stride;
      std::memcpy(scratch.data(), a, used);
      if (swap) {
        SwappedRow(b, a, width);
        SwappedRow(scratch.data(), b, width);
      } else {
        std::memcpy(a, b, used);
        std::memcpy(b, scratch.data(), used);
      }
    }
    // The middle row of an odd height stays where it is.
    if (swap && (height & 1)) SwappedRow(rows + (height / 2) * stride, rows + (height / 2) * stride, width);
    return;
  }
  if (swap) {
    for (uint32_t y = 0; y < height; ++y) SwappedRow(rows + y * stride, rows + y * stride, width);
  }
}

}  // namespace bcam::twain
