// The interior runs cell by cell: every row is one of four kinds (green
// first or second, red or blue as the row's other colour), and each kind is
// a branch-free loop over pixel pairs. A vector build, where the caller
// allows one, takes each row first in whole vector steps
// (kernels/demosaic/debayer_vector.h); the pair loop does the rest of the row. Only
// the border pass tests neighbours.
#include "kernels/demosaic/debayer_standalone.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kernels/demosaic/bayer.h"
#include "kernels/demosaic/debayer_vector.h"
#include "kernels/isa/instruction_set.h"
#include "kernels/isa/kernel_build.h"

namespace bcam {

namespace {

constexpr uint32_t FourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// Output sample of each colour: B, G, R.
constexpr unsigned kIndex[3] = {2, 1, 0};  // BAYER_RED, BAYER_GREEN, BAYER_BLUE

// How samples reach the output: unchanged, or shifted to 8 bits.
template <class Out>
struct Writer {
  unsigned shift;
  uint32_t limit;
  template <bool Reduce>
  BCAM_INLINE void Put(Out* __restrict px, unsigned i, uint32_t v) const {
    if constexpr (Reduce)
      px[i] = Out(std::min(v >> shift, limit));
    else
      px[i] = Out(v);
  }
};

template <class In, class Out, unsigned Ch>
struct StandaloneFrame {
  const In* in;
  Out* out;
  int32_t width, height;
  size_t outStride;  // in samples
  uint8_t code;
  uint32_t maximum;
  DeBayerRowFn steps;  // the vector steps of an interior row
  Writer<Out> writer;

  const In* Row(int32_t y) const { return in + size_t(y) * size_t(width); }
  Out* Pixel(int32_t y, int32_t x) const { return out + size_t(y) * outStride + size_t(x) * Ch; }

  // One interior pixel: green at a green site, else the row's own colour;
  // RowRed: the row holds red beside green (else blue).
  // 16-bit samples into 8-bit output are shifted and limited.
  static constexpr bool kReduce = sizeof(In) == 2 && sizeof(Out) == 1;

  template <bool Green, bool RowRed>
  BCAM_INLINE void Interior(const In* __restrict up, const In* __restrict row, const In* __restrict down,
                            Out* __restrict px, int32_t x) const {
    constexpr unsigned rowIdx = RowRed ? 2 : 0, otherIdx = RowRed ? 0 : 2;  // B, G, R order
    if constexpr (Green) {
      writer.template Put<kReduce>(px, 1, row[x]);
      writer.template Put<kReduce>(px, rowIdx, (uint32_t(row[x - 1]) + row[x + 1]) >> 1);
      writer.template Put<kReduce>(px, otherIdx, (uint32_t(up[x]) + down[x]) >> 1);
    } else {
      writer.template Put<kReduce>(px, rowIdx, row[x]);
      writer.template Put<kReduce>(px, 1, (uint32_t(up[x]) + down[x] + row[x - 1] + row[x + 1]) >> 2);
      writer.template Put<kReduce>(px, otherIdx, (uint32_t(up[x - 1]) + up[x + 1] + down[x - 1] + down[x + 1]) >> 2);
    }
  }

  template <bool GreenFirst, bool RowRed>
  void InteriorRow(int32_t y) const {
    const In* __restrict up = Row(y - 1);
    const In* __restrict row = Row(y);
    const In* __restrict down = Row(y + 1);
    const int32_t end = width - 2;
    int32_t x = steps(DeBayerRowArgs{up, row, down, Pixel(y, 0), end, GreenFirst, RowRed, writer.shift});
    Out* __restrict px = Pixel(y, x);
    for (; x + 1 < end; x += 2, px += 2 * Ch) {
      Interior<GreenFirst, RowRed>(up, row, down, px, x);
      Interior<!GreenFirst, RowRed>(up, row, down, px + Ch, x + 1);
    }
    if (x < end) Interior<GreenFirst, RowRed>(up, row, down, px, x);
  }

  void InteriorRows() const {
    for (int32_t y = 2; y < height - 2; ++y) {
      const bool greenFirst = BayerColourAt(code, uint32_t(y), 2) == BAYER_GREEN;
      const BayerColour a = BayerColourAt(code, uint32_t(y), 0), b = BayerColourAt(code, uint32_t(y), 1);
      const bool rowRed = a == BAYER_RED || b == BAYER_RED;
      if (greenFirst)
        rowRed ? InteriorRow<true, true>(y) : InteriorRow<true, false>(y);
      else
        rowRed ? InteriorRow<false, true>(y) : InteriorRow<false, false>(y);
    }
  }

  // A border pixel: the means of the neighbours inside the frame.
  void Border(int32_t y, int32_t x) const {
    uint64_t sum[3] = {};
    uint32_t count[3] = {};
    for (int32_t dy = -1; dy <= 1; ++dy) {
      const int32_t ny = y + dy;
      if (ny < 0 || ny >= height) continue;
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t nx = x + dx;
        if ((dx == 0 && dy == 0) || nx < 0 || nx >= width) continue;
        const BayerColour c = BayerColourAt(code, uint32_t(ny), uint32_t(nx));
        sum[c] += Row(ny)[nx];
        ++count[c];
      }
    }
    const BayerColour own = BayerColourAt(code, uint32_t(y), uint32_t(x));
    Out* px = Pixel(y, x);
    for (unsigned c = 0; c < 3; ++c) {
      uint32_t v;
      if (c == own)
        v = Row(y)[x];
      else if (count[c] == 0)
        v = 0;  // a frame one site wide or high lacks that colour around the pixel
      else
        v = uint32_t(std::min(double(sum[c]) / count[c], double(maximum)));
      writer.template Put<kReduce>(px, kIndex[c], v);
    }
  }

  void BorderPass() const {
    const bool small = width < 5 || height < 5;
    for (int32_t y = 0; y < height; ++y) {
      const bool edgeRow = small || y < 2 || y >= height - 2;
      if (edgeRow) {
        for (int32_t x = 0; x < width; ++x) Border(y, x);
        continue;
      }
      for (int32_t x : {0, 1, width - 2, width - 1}) Border(y, x);
    }
  }

  int Run() const {
    if (width < 5 || height < 5) {
      BorderPass();
      return kDeBayerBorderOnly;
    }
    InteriorRows();
    BorderPass();
    return kDeBayerDone;
  }
};

template <class In, class Out, unsigned Ch>
constexpr DeBayerLayout kLayout = sizeof(In) == 1 ? (Ch == 3 ? DeBayerLayout::In8Out8x3 : DeBayerLayout::In8Out8x4)
                                  : sizeof(Out) == 1
                                      ? (Ch == 3 ? DeBayerLayout::In16Out8x3 : DeBayerLayout::In16Out8x4)
                                      : (Ch == 3 ? DeBayerLayout::In16Out16x3 : DeBayerLayout::In16Out16x4);

template <class In, class Out, unsigned Ch>
int Demosaic(uint8_t code, int32_t width, int32_t height, const void* input, void* output, uint8_t depth) {
  const size_t samples = size_t(width) * Ch;
  const size_t stride = sizeof(Out) == 1 ? (samples + 3) & ~size_t{3} : (samples + 1) & ~size_t{1};
  const unsigned shift = sizeof(Out) == 1 && depth > 8 ? depth - 8u : 0u;
  const DeBayerRowFn steps = PickDeBayerRow(kLayout<In, Out, Ch>, VectorKernelsAllowed());
  const StandaloneFrame<In, Out, Ch> f{
      static_cast<const In*>(input), static_cast<Out*>(output), width, height, stride, code, (1u << depth) - 1, steps,
      Writer<Out>{shift, 255}};
  return f.Run();
}

// Both sizes positive and every byte count of the frames representable.
bool SizesFit(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  size_t bytes;
  // Widest case: four 16-bit samples per pixel, the row padded by 4 bytes.
  return !__builtin_mul_overflow(size_t(width) * 8 + 4, size_t(height), &bytes) && bytes <= size_t(PTRDIFF_MAX);
}

}  // namespace

uint8_t DeBayerPhase(uint32_t fourcc) {
  if (fourcc == FourCC("RGGB")) return 1;
  if (fourcc == FourCC("BGGR")) return 2;
  if (fourcc == FourCC("GRBG")) return 3;
  return 0;
}

int DeBayer(uint32_t fourcc, int32_t width, int32_t height, const void* input, void* output, uint8_t depth,
            uint8_t outBits) {
  if (input == nullptr || output == nullptr || !SizesFit(width, height)) return kDeBayerRefused;
  const uint8_t code = DeBayerPhase(fourcc);
  if (depth == 8) {
    if (outBits == 24) return Demosaic<uint8_t, uint8_t, 3>(code, width, height, input, output, depth);
    if (outBits == 32) return Demosaic<uint8_t, uint8_t, 4>(code, width, height, input, output, depth);
    return kDeBayerRefused;
  }
  if (depth < 9 || depth > 16) return kDeBayerRefused;
  switch (outBits) {
    case 24:
      return Demosaic<uint16_t, uint8_t, 3>(code, width, height, input, output, depth);
    case 32:
      return Demosaic<uint16_t, uint8_t, 4>(code, width, height, input, output, depth);
    case 48:
      return Demosaic<uint16_t, uint16_t, 3>(code, width, height, input, output, depth);
    case 64:
      return Demosaic<uint16_t, uint16_t, 4>(code, width, height, input, output, depth);
    default:
      return kDeBayerRefused;
  }
}

}  // namespace bcam
