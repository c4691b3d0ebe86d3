#include "image_scene.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace bcam::simcam {

bool ReadPng(const std::string& path, Picture& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  if (image.width == 0 || image.height == 0 || image.width > 32768 || image.height > 32768) {
    png_image_free(&image);
    error = "the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " pixels; 1 to 32768 a side are read";
    return false;
  }
  out.width = image.width;
  out.height = image.height;
  out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

ImageScene::ImageScene(uint8_t pattern, Picture picture) : SimScene(pattern, 8), picture_(std::move(picture)) {}

std::vector<uint8_t> ImageScene::Mosaic(uint32_t width, uint32_t height) const {
  std::vector<uint8_t> out(size_t(width) * height);
  const Picture& p = picture_;
  // The part of the picture with the frame's proportions, centred: output
  // pixel (x, y) averages the picture's pixels in its share of that part.
  uint64_t cropW = p.width, cropH = p.height;
  if (uint64_t(p.width) * height > uint64_t(p.height) * width)
    cropW = std::max<uint64_t>(1, uint64_t(p.height) * width / height);
  else
    cropH = std::max<uint64_t>(1, uint64_t(p.width) * height / width);
  const uint64_t left = (p.width - cropW) / 2, top = (p.height - cropH) / 2;
  for (uint32_t y = 0; y < height; ++y) {
    const uint64_t y0 = top + uint64_t(y) * cropH / height;
    const uint64_t y1 = std::max(y0 + 1, top + uint64_t(y + 1) * cropH / height);
    for (uint32_t x = 0; x < width; ++x) {
      const uint64_t x0 = left + uint64_t(x) * cropW / width;
      const uint64_t x1 = std::max(x0 + 1, left + uint64_t(x + 1) * cropW / width);
      const unsigned c = SiteColour(x, y);
      uint64_t sum = 0;
      for (uint64_t sy = y0; sy < y1; ++sy)
        for (uint64_t sx = x0; sx < x1; ++sx) sum += p.rgb[(sy * p.width + sx) * 3 + c];
      const uint64_t n = (y1 - y0) * (x1 - x0);
      out[size_t(y) * width + x] = uint8_t((sum + n / 2) / n);
    }
  }
  return out;
}

void ImageScene::Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (width != cachedWidth_ || height != cachedHeight_ || cached_.empty()) {
      cached_ = Mosaic(width, height);
      cachedWidth_ = width;
      cachedHeight_ = height;
    }
    std::memcpy(out, cached_.data(), cached_.size());
  }
  DrawCounter(counter, width, height, out);
}

}  // namespace bcam::simcam
