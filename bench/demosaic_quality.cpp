// Demosaic quality on the colour photographs python3-skimage ships: each is
// mosaicked (R G / G B), demosaiced by every own kernel and by OpenCV's
// bilinear and VNG and libdc1394's VNG, EDGESENSE and AHD, and compared
// with the photograph as CPSNR in dB, 8 pixels at every edge left out.
// Debian's /usr/bin/python3 exports the photographs once into a temporary
// folder. Usage: demosaic_quality [folder of PPM files made before].
#include "kernels/demosaic/bayer.h"
#include "kernels/demosaic/ahd.h"
#include "kernels/demosaic/edge.h"
#include "kernels/demosaic/kernels.h"
#include "kernels/demosaic/vng.h"
#include "kernels/isa/image_rows.h"
#include "kernels/test_images.h"

#include <dc1394/conversions.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bcam;
using Image = test::Rgb<uint8_t>;

constexpr uint8_t kCode = 1;  // R G / G B
const char* const kNames[] = {"astronaut", "chelsea",           "coffee",
                              "rocket",    "hubble_deep_field", "immunohistochemistry",
                              "retina",    "colorwheel",        "stereo_motorcycle"};

// Our kernel's B,G,R output (top-down, padded rows) as an image.
Image Ours(const std::function<void(const uint8_t*, uint8_t*, const uint8_t*)>& kernel, const std::vector<uint8_t>& m,
           uint32_t w, uint32_t h) {
  uint8_t table[16];
  BuildBayerChannelTable(true, table);
  const size_t stride = RowBytes8(w, 3);
  std::vector<uint8_t> out(stride * h);
  kernel(m.data(), out.data(), table);
  Image img{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (unsigned c = 0; c < 3; ++c) img.at(y, x, c) = out[y * stride + x * 3 + 2 - c];
  return img;
}

Image OpenCv(const std::vector<uint8_t>& m, uint32_t w, uint32_t h, int code) {
  cv::Mat bgr;
  cv::cvtColor(cv::Mat(int(h), int(w), CV_8UC1, const_cast<uint8_t*>(m.data())), bgr, code);
  Image img{w, h, std::vector<uint8_t>(size_t(w) * h * 3)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (unsigned c = 0; c < 3; ++c) img.at(y, x, c) = bgr.at<cv::Vec3b>(int(y), int(x))[2 - c];
  return img;
}

// The image moved by `dy` rows: row y takes row y + dy (rows past an edge
// repeat the edge row; the margin left out of the comparison covers them).
Image Shifted(const Image& in, int dy) {
  Image img{in.width, in.height, std::vector<uint8_t>(in.px.size())};
  for (uint32_t y = 0; y < in.height; ++y) {
    const int from = std::clamp(int(y) + dy, 0, int(in.height) - 1);
    for (uint32_t x = 0; x < in.width; ++x)
      for (unsigned c = 0; c < 3; ++c) img.at(y, x, c) = in.at(uint32_t(from), x, c);
  }
  return img;
}

// libdc1394 reads and writes a little past both buffers (EDGESENSE at
// least): it gets copies with slack rows.
Image Dc1394(const std::vector<uint8_t>& m, uint32_t w, uint32_t h, dc1394bayer_method_t method) {
  const size_t slack = size_t(w) * 3 * 8;
  std::vector<uint8_t> in(m.size() + slack, 0), out(size_t(w) * h * 3 + slack, 0);
  std::copy(m.begin(), m.end(), in.begin());
  dc1394_bayer_decoding_8bit(in.data(), out.data(), w, h, DC1394_COLOR_FILTER_RGGB, method);
  Image img{w, h, std::vector<uint8_t>(out.begin(), out.begin() + ptrdiff_t(size_t(w) * h * 3))};
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  bool made = false;
  if (argc > 1) {
    folder = argv[1];
  } else {
    char name[] = "/tmp/demosaic_quality_XXXXXX";
    if (!mkdtemp(name)) return 1;
    folder = name;
    made = true;
    const std::string cmd =
        "/usr/bin/python3 " + std::string(BRISOMATCAM_SOURCE_DIR) + "/bench/export_skimage.py " + folder.string();
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "demosaic_quality: exporting the photographs failed (python3-skimage installed?)\n");
      std::filesystem::remove_all(folder);
      return 1;
    }
  }
  struct Column {
    const char* name;
    std::function<Image(const std::vector<uint8_t>&, uint32_t, uint32_t)> run;
  };
  AhdWork work;
  auto own = [](auto kernel) {
    return [kernel](const std::vector<uint8_t>& m, uint32_t w, uint32_t h) {
      return Ours([&](const uint8_t* in, uint8_t* out, const uint8_t* table) { kernel(in, out, table, w, h); }, m, w,
                  h);
    };
  };
  const Column columns[] = {
      {"bilinear", own([](const uint8_t* in, uint8_t* out, const uint8_t* t, uint32_t w, uint32_t h) {
         DemosaicBilinear8Bgr(kCode, t, w, h, in, out, 8, 3, true);
       })},
      {"VNG", own([](const uint8_t* in, uint8_t* out, const uint8_t* t, uint32_t w, uint32_t h) {
         DemosaicVng8Bgr(kCode, t, w, h, in, out, 8, 3, true);
       })},
      {"gradient", own([](const uint8_t* in, uint8_t* out, const uint8_t* t, uint32_t w, uint32_t h) {
         DemosaicEdge8Bgr(kCode, t, w, h, in, out, 8, 3, true);
       })},
      {"AHD", own([&work](const uint8_t* in, uint8_t* out, const uint8_t* t, uint32_t w, uint32_t h) {
         DemosaicAhd8Bgr(work, kCode, t, w, h, in, out, 8, 3, true);
       })},
      {"cv bilin", [](auto& m, uint32_t w, uint32_t h) { return OpenCv(m, w, h, cv::COLOR_BayerBG2BGR); }},
      // OpenCV 4.6 delivers its VNG image two rows early (its row y holds
      // the photograph's row y + 2, as measured here: unshifted it scores
      // about 13 dB lower on every photograph): the column takes each row
      // from two rows further up its output.
      {"cv VNG",
       [](auto& m, uint32_t w, uint32_t h) { return Shifted(OpenCv(m, w, h, cv::COLOR_BayerBG2BGR_VNG), -2); }},
      {"dc VNG", [](auto& m, uint32_t w, uint32_t h) { return Dc1394(m, w, h, DC1394_BAYER_METHOD_VNG); }},
      {"dc EDGE", [](auto& m, uint32_t w, uint32_t h) { return Dc1394(m, w, h, DC1394_BAYER_METHOD_EDGESENSE); }},
      {"dc AHD", [](auto& m, uint32_t w, uint32_t h) { return Dc1394(m, w, h, DC1394_BAYER_METHOD_AHD); }},
  };
  std::printf("CPSNR in dB (R G / G B mosaics, 8-pixel edges left out)\n%-22s", "image");
  for (const Column& c : columns) std::printf(" %9s", c.name);
  std::printf("  VNG - dc VNG\n");
  int shortfalls = 0, images = 0;
  for (const char* name : kNames) {
    const Image truth = test::ReadPpm((folder / (std::string(name) + ".ppm")).string());
    if (truth.width == 0) {
      std::printf("%-22s (missing)\n", name);
      continue;
    }
    ++images;
    const std::vector<uint8_t> mosaic = test::Mosaic(truth, kCode);
    std::printf("%-22s", name);
    double db[std::size(columns)];
    for (size_t i = 0; i < std::size(columns); ++i) {
      db[i] = test::Cpsnr(columns[i].run(mosaic, truth.width, truth.height), truth, 8, 255);
      std::printf(" %9.2f", db[i]);
    }
    const double gap = db[1] - db[6];
    const bool met = gap >= -0.5;
    shortfalls += met ? 0 : 1;
    std::printf("  %+6.2f %s\n", gap, met ? "" : "(more than 0.5 dB below)");
  }
  std::printf("VNG within 0.5 dB of libdc1394's VNG on %d of %d images\n", images - shortfalls, images);
  std::printf("(cv VNG: OpenCV's VNG output moved up by two rows, the shift its version 4.6 has)\n");
  if (made) std::filesystem::remove_all(folder);
  return 0;
}
