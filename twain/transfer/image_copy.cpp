#include "transfer/image_copy.h"

#include <cstring>
#include <string_view>
#include <utility>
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

void FinishTransferRows(uint8_t* rows, uint32_t width, uint32_t height, bool flip, bool swap) {
  const size_t stride = DibStride(width);
  const size_t used = size_t(width) * 3;
  if (flip && height > 1) {
    std::vector<uint8_t> scratch(used);
    for (uint32_t y = 0; y < height / 2; ++y) {
      uint8_t* a = rows + y * stride;
      uint8_t* b = rows + (height - 1 - y) * stride;
      std::memcpy(scratch.data(), a, used);
      std::memcpy(a, b, used);
      std::memcpy(b, scratch.data(), used);
    }
  }
  if (swap) {
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* p = rows + y * stride;
      for (uint32_t x = 0; x < width; ++x, p += 3) std::swap(p[0], p[2]);
    }
  }
}

}  // namespace bcam::twain
