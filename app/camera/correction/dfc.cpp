/*
 * Averages a run of frames into a reference and subtracts it from later frames in place. start()
 * sizes the sums, frame() feeds add() until the asked number is reached and turns the sums into
 * means, and from then on it runs subtract() while correction is enabled. Both templates take the
 * sample type and the samples per pixel, so the same loops serve 8-bit and 16-bit frames.
 */
#include "camera/correction/dfc.h"

#include <algorithm>

namespace {
// Samples of colour per pixel (the fourth sample of RGBX64 is padding).
constexpr int kColours = 3;
}  // namespace

bool KjDfc::start(int frames, QSize size, QImage::Format format) {
  if (frames < 1 || size.isEmpty() || !Supported(format)) return false;
  // Goes first, since it empties the sums and zeroes the counts that are set below.
  drop();
  size_ = size;
  format_ = format;
  sums_.assign(size_t(size.width()) * size_t(size.height()) * kColours, 0);
  total_ = frames;
  taken_ = 0;
  return true;
}

void KjDfc::cancel() {
  total_ = 0;
  taken_ = 0;
  sums_.clear();
  sums_.shrink_to_fit();
}

void KjDfc::drop() {
  cancel();
  ready_ = false;
  reference_.clear();
  reference_.shrink_to_fit();
}

bool KjDfc::matches(const QImage& image) const { return image.size() == size_ && image.format() == format_; }

template <class T, int Step>
void KjDfc::add(const QImage& image) {
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const T* row = reinterpret_cast<const T*>(image.constScanLine(y));
    uint32_t* sum = sums_.data() + size_t(y) * size_t(w) * kColours;
    // The image advances by Step and the sums by kColours: pixel 2 of an RGBX64 row starts at
    // row[8] but at sum[6].
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < kColours; ++c) sum[size_t(x) * kColours + c] += row[size_t(x) * Step + c];
  }
}

template <class T, int Step>
void KjDfc::subtract(QImage& image) const {
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y) {
    T* row = reinterpret_cast<T*>(image.scanLine(y));
    const uint16_t* ref = reference_.data() + size_t(y) * size_t(w) * kColours;
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < kColours; ++c) {
        T& v = row[size_t(x) * Step + c];
        const uint16_t r = ref[size_t(x) * kColours + c];
        // Compared before subtracting, because a negative result would wrap in T: 5 - 7 stored in
        // 8 bits is 254.
        v = v > r ? T(v - r) : T(0);
      }
    }
  }
}

KjDfc::Step KjDfc::frame(QImage& image) {
  if (!isCapturing() && !ready_) return Step::None;
  if (!matches(image)) {
    drop();
    return Step::Dropped;
  }
  const bool deep = format_ == QImage::Format_RGBX64;
  if (isCapturing()) {
    if (deep)
      add<uint16_t, 4>(image);
    else
      add<uint8_t, 3>(image);
    if (++taken_ < total_) return Step::Captured;
    const uint32_t n = uint32_t(total_);
    reference_.resize(sums_.size());
    // Adding n / 2 rounds to the nearest value: over 4 frames a sum of 10 gives (10 + 2) / 4 = 3.
    std::transform(sums_.begin(), sums_.end(), reference_.begin(),
                   [n](uint32_t s) { return uint16_t((s + n / 2) / n); });
    // Zeroes total_, so isCapturing() turns false, and frees the sums; it must follow the division
    // that reads them.
    cancel();
    ready_ = true;
    return Step::Finished;
  }
  if (enabled_) {
    if (deep)
      subtract<uint16_t, 4>(image);
    else
      subtract<uint8_t, 3>(image);
  }
  return Step::None;
}
