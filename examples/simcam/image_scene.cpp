/*
 * Turns a PNG file into the frames a simulated camera delivers. ReadPng checks the file from the
 * outside in (kind, size, signature, dimensions, pixel count) before it decodes, then flattens the
 * result to plain 8-bit RGB. An ImageScene keeps that picture unchanged; Draw and DrawPicture both
 * take their pixels from one copy scaled to the whole frame, which is rebuilt when the frame size
 * changes. Failures in libpng travel by longjmp from the reader's error callback back into
 * ReadRows and come out as a false return with a message.
 */
#include "image_scene.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace bcam::simcam {

namespace {

// The libpng reader with its failures turned into a message.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[256] = "damaged";
  bool overLimit = false;  // a warning said the picture exceeds the limits
  ~PngReader() {
    // Runs on each way out of ReadPng, also after a failure's jump, because the reader lives in
    // the caller of the function that is jumped into.
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
  static void OnError(png_structp png, png_const_charp text) {
    auto* self = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(self->message, sizeof self->message, "%s", text != nullptr ? text : "damaged");
    // libpng requires that an error handler does not return; this lands in the setjmp of ReadRows,
    // with the text already saved in the reader.
    png_longjmp(png, 1);
  }
  // libpng reports an exceeded limit as a warning and then fails with a general header error, so
  // the flag keeps the real reason for ReadRows to report.
  static void OnWarning(png_structp png, png_const_charp text) {
    if (text != nullptr && std::strstr(text, "user limit") != nullptr)
      static_cast<PngReader*>(png_get_error_ptr(png))->overLimit = true;
  }
};

struct File {
  FILE* f = nullptr;
  ~File() {
    if (f != nullptr) std::fclose(f);
  }
};

#if defined(_WIN32)
std::wstring WideOfUtf8(const std::string& s) {
  std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), wide.data(), int(wide.size()));
  return wide;
}
// Goes through UTF-16 because a path built from a narrow string on Windows is read in the system's
// code page, not as UTF-8.
std::filesystem::path PathOf(const std::string& s) { return std::filesystem::path(WideOfUtf8(s)); }
FILE* OpenForReading(const std::string& path) { return _wfopen(WideOfUtf8(path).c_str(), L"rb"); }
#else
std::filesystem::path PathOf(const std::string& s) { return std::filesystem::path(s); }
FILE* OpenForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }
#endif

// Reads the decoded rows as R, G, B, A into `rgba`; false with the
// reader's message on a damaged file. Everything that lives across a
// failure's jump is the caller's.
bool ReadRows(PngReader& r, FILE* f, Picture& out, std::vector<uint8_t>& rgba, std::vector<png_bytep>& rows,
              std::string& error) {
  if (setjmp(png_jmpbuf(r.png))) {
    if (r.overLimit || std::strstr(r.message, "user limit") != nullptr)
      error = "the picture is wider or higher than " + std::to_string(kMaxPngSide) + " pixels";
    else
      error = std::string("not a readable PNG file: ") + r.message;
    return false;
  }
  png_init_io(r.png, f);
  // ReadPng has already consumed the 8 signature bytes; without this libpng would look for them
  // again at the current position.
  png_set_sig_bytes(r.png, 8);
  png_set_user_limits(r.png, kMaxPngSide, kMaxPngSide);
  png_read_info(r.png, r.info);
  const png_uint_32 w = png_get_image_width(r.png, r.info), h = png_get_image_height(r.png, r.info);
  // Comes before the buffer is sized: two sides within the limit can still give 16384 x 16384 =
  // 268435456 pixels, while this cap of 33554432 keeps the RGBA buffer to 128 MiB.
  if (uint64_t(w) * h > kMaxPngPixels) {
    error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
            std::to_string(kMaxPngPixels >> 20) + " megapixels are read";
    return false;
  }
  png_set_expand(r.png);  // palette and small greys to 8 bits, transparency to alpha
  png_set_scale_16(r.png);
  png_set_gray_to_rgb(r.png);
  // Adds an opaque alpha only where the picture has none, so that each pixel is 4 bytes whatever
  // the file's format; the row pointers below count on it.
  png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  rgba.assign(size_t(w) * h * 4, 0);
  rows.assign(h, nullptr);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + size_t(y) * w * 4;
  png_read_image(r.png, rows.data());
  out.width = w;
  out.height = h;
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, Picture& out, std::string& error) {
  std::error_code ec;
  const std::filesystem::path p = PathOf(path);
  if (!std::filesystem::is_regular_file(p, ec)) {
    error = std::filesystem::exists(p, ec) ? "not a file" : "no such file";
    return false;
  }
  // On failure the size returned is the largest value of its type, so `ec` has to be looked at
  // before the size is compared.
  const uintmax_t bytes = std::filesystem::file_size(p, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  if (bytes == 0) {
    error = "the file is empty";
    return false;
  }
  if (bytes > kMaxPngFileBytes) {
    error = "the file is " + std::to_string(bytes) + " bytes; at most " + std::to_string(kMaxPngFileBytes >> 20) +
            " MiB are read";
    return false;
  }
  File file{OpenForReading(path)};
  if (file.f == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, file.f) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, &PngReader::OnError, &PngReader::OnWarning);
  if (reader.png != nullptr) reader.info = png_create_info_struct(reader.png);
  if (reader.png == nullptr || reader.info == nullptr) {
    error = "out of memory";
    return false;
  }
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  // Decoded into a local, so `out` stays as it was when reading fails.
  Picture picture;
  if (!ReadRows(reader, file.f, picture, rgba, rows, error)) return false;
  // Laid over black: each sample times its alpha.
  picture.rgb.resize(size_t(picture.width) * picture.height * 3);
  for (size_t i = 0, n = size_t(picture.width) * picture.height; i < n; ++i) {
    const unsigned a = rgba[4 * i + 3];
    // Adding 127 rounds to nearest: sample 200 at alpha 128 gives (25600 + 127) / 255 = 100. An
    // opaque pixel keeps its exact value.
    for (unsigned c = 0; c < 3; ++c) picture.rgb[3 * i + c] = uint8_t((rgba[4 * i + c] * a + 127) / 255);
  }
  out = std::move(picture);
  return true;
}

ImageScene::ImageScene(uint8_t pattern, Picture picture) : SimScene(pattern, 8), picture_(std::move(picture)) {}

std::vector<uint8_t> ImageScene::Scaled(uint32_t width, uint32_t height) const {
  std::vector<uint8_t> out(size_t(width) * height * 3);
  const Picture& p = picture_;
  // The part of the picture with the frame's proportions, centred: output
  // pixel (x, y) averages the picture's pixels in its share of that part.
  uint64_t cropW = p.width, cropH = p.height;
  // Compares the proportions by cross-multiplying, without fractions. A 400x300 picture for a
  // 100x100 frame: 40000 > 30000, so the width is cut to 300 and `left` becomes 50. The minimum of
  // 1 keeps a very long, thin picture from being cut to nothing.
  if (uint64_t(p.width) * height > uint64_t(p.height) * width)
    cropW = std::max<uint64_t>(1, uint64_t(p.height) * width / height);
  else
    cropH = std::max<uint64_t>(1, uint64_t(p.width) * height / width);
  const uint64_t left = (p.width - cropW) / 2, top = (p.height - cropH) / 2;
  for (uint32_t y = 0; y < height; ++y) {
    const uint64_t y0 = top + uint64_t(y) * cropH / height;
    // When the picture is enlarged, a share can round to no rows; taking at least one repeats the
    // nearest row and keeps `n` above zero. From 2 rows to 4, the output rows read rows 0, 0, 1,
    // 1.
    const uint64_t y1 = std::max(y0 + 1, top + uint64_t(y + 1) * cropH / height);
    for (uint32_t x = 0; x < width; ++x) {
      const uint64_t x0 = left + uint64_t(x) * cropW / width;
      const uint64_t x1 = std::max(x0 + 1, left + uint64_t(x + 1) * cropW / width);
      uint64_t sum[3] = {};
      for (uint64_t sy = y0; sy < y1; ++sy)
        for (uint64_t sx = x0; sx < x1; ++sx)
          for (unsigned c = 0; c < 3; ++c) sum[c] += p.rgb[(sy * p.width + sx) * 3 + c];
      const uint64_t n = (y1 - y0) * (x1 - x0);
      // Half of `n` is added to round to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3.
      for (unsigned c = 0; c < 3; ++c) out[(size_t(y) * width + x) * 3 + c] = uint8_t((sum[c] + n / 2) / n);
    }
  }
  return out;
}

// The size alone identifies the cached copy, since the picture doesn't change after construction.
// The lock is held while scaling, so callers wanting the same new size do the work once. The
// returned pointer keeps its copy alive even if another call replaces the cache meanwhile.
std::shared_ptr<const std::vector<uint8_t>> ImageScene::ScaledCached(uint32_t width, uint32_t height) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (width != cachedWidth_ || height != cachedHeight_ || !cached_) {
    cached_ = std::make_shared<const std::vector<uint8_t>>(Scaled(width, height));
    cachedWidth_ = width;
    cachedHeight_ = height;
  }
  return cached_;
}

void ImageScene::Draw(uint32_t counter, uint32_t width, uint32_t height, uint8_t* out) const {
  const std::shared_ptr<const std::vector<uint8_t>> scaled = ScaledCached(width, height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const size_t i = size_t(y) * width + x;
      // Keeps one of the pixel's three samples, the one for the colour of this mosaic site.
      out[i] = (*scaled)[i * 3 + SiteColour(x, y)];
    }
  // Drawn last, so the picture cannot cover the counter.
  DrawCounter(counter, width, height, out);
}

// Writes the window's pixels only, packed at the window's own width; x1 and y1 are exclusive. The
// window must lie within the frame, as nothing is clipped here. For x 10 to 14 and y 5 to 7, row 6
// starts at rgb[12].
void ImageScene::DrawPicture(uint32_t, uint32_t width, uint32_t height, const usbsim::SceneRect& window,
                             uint16_t* rgb) const {
  const std::shared_ptr<const std::vector<uint8_t>> scaled = ScaledCached(width, height);
  const uint32_t w = window.x1 - window.x0;
  for (uint32_t y = window.y0; y < window.y1; ++y) {
    const uint8_t* from = scaled->data() + (size_t(y) * width + window.x0) * 3;
    // Widens each 8-bit sample to 16 bits with its value unchanged, so the output stays within 0
    // to 255.
    std::copy(from, from + size_t(w) * 3, rgb + size_t(y - window.y0) * w * 3);
  }
}

}  // namespace bcam::simcam
