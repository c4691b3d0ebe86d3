/*
 * Finishes a processed image in four steps: mirror, pseudo colour, negative and rotation.
 * RunOutputStage passes each step to ApplyOp, first for the 8-bit and then for the 16-bit image,
 * and looks at the stop value before every step. Mirrors and half turns swap pixels inside the
 * image, while a quarter turn needs a second buffer: the finish8 target or the RotateScratch
 * memory, which is kept between calls. The flip and rotate entry points run the same templates
 * without a stage.
 */
#include "kernels/geometry/output_stage.h"
#include "kernels/geometry/quarter_turn.h"
#include "kernels/isa/image_rows.h"
#include "kernels/isa/line_kernels.h"
#include "foundation/log/log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace bcam {
namespace {

template <typename T, unsigned Ch>
inline void CopyPixel(T* __restrict d, const T* __restrict s) {
  for (unsigned c = 0; c < Ch; ++c) d[c] = s[c];
}

template <typename T, unsigned Ch>
inline void SwapPixel(T* a, T* b) {
  for (unsigned c = 0; c < Ch; ++c) std::swap(a[c], b[c]);
}

template <typename T, unsigned Ch>
void ReverseRow(T* row, uint32_t width) {
  // An odd width leaves the middle pixel alone. With width 0, k wraps but the body never runs.
  for (uint32_t j = 0, k = width - 1; j < width / 2; ++j, --k)
    SwapPixel<T, Ch>(row + size_t(j) * Ch, row + size_t(k) * Ch);
}

template <typename T, unsigned Ch>
void MirrorRows(T* image, uint32_t width, uint32_t height) {
  // The stride includes the row padding, while the reversal covers just the width pixels, so
  // padding stays at the row's end.
  const size_t stride = PaddedRowSamples<T>(width, Ch);
  for (uint32_t y = 0; y < height; ++y) ReverseRow<T, Ch>(image + y * stride, width);
}

template <typename T>
void RowSwap(uint32_t width, uint32_t height, T* image, uint32_t channels) {
  const size_t stride = PaddedRowSamples<T>(width, channels);
  // Whole strides are exchanged, padding included; an odd height keeps its middle row.
  for (uint32_t i = 0; i < height / 2; ++i)
    std::swap_ranges(image + i * stride, image + (i + 1) * stride, image + size_t(height - 1 - i) * stride);
}

template <typename T, unsigned Ch>
void Rotate180(T* image, uint32_t width, uint32_t height) {
  const size_t stride = PaddedRowSamples<T>(width, Ch);
  for (uint32_t i = 0; i < height / 2; ++i) {
    T* a = image + i * stride;
    T* b = image + size_t(height - 1 - i) * stride;
    // Walking only the upper half visits each pair once: in an image 4 wide and 3 high, row 0
    // column 1 trades with row 2 column 2.
    for (uint32_t j = 0; j < width; ++j) SwapPixel<T, Ch>(a + size_t(j) * Ch, b + size_t(width - 1 - j) * Ch);
  }
  // The middle row of an odd height is its own partner and still has to be reversed.
  if (height & 1) ReverseRow<T, Ch>(image + size_t(height / 2) * stride, width);
}

// Calls F<Ch>() for the channel count 1, 3 or 4; other counts do nothing.
template <template <unsigned> class F, typename... A>
void ByChannels(uint32_t channels, A... args) {
  if (channels == 1)
    F<1>::Run(args...);
  else if (channels == 3)
    F<3>::Run(args...);
  else if (channels == 4)
    F<4>::Run(args...);
}

// Fixes the sample type so that Mirror and Half depend on the channel count alone, the template
// shape ByChannels accepts.
template <typename T>
struct Ops {
  template <unsigned Ch>
  struct Mirror {
    static void Run(T* im, uint32_t w, uint32_t h) { MirrorRows<T, Ch>(im, w, h); }
  };
  template <unsigned Ch>
  struct Half {
    static void Run(T* im, uint32_t w, uint32_t h) { Rotate180<T, Ch>(im, w, h); }
  };
};

// The quarter turn of an image in place, through a copy in the scratch.
template <typename T>
void QuarterTurnInPlace(T* image, T* scratch, uint32_t width, uint32_t height, uint32_t channels, bool ccw,
                        bool useVector) {
  // The copy spans whole padded rows, so scratch must hold that many samples and must not overlap
  // the image. The image buffer has to fit the turned layout too, whose rows are height pixels
  // long.
  std::memcpy(scratch, image, PaddedRowSamples<T>(width, channels) * height * sizeof(T));
  if constexpr (sizeof(T) == 1)
    QuarterTurn8(scratch, image, width, height, channels, ccw, useVector);
  else
    QuarterTurn16(scratch, image, width, height, channels, ccw, useVector);
}

template <typename T>
void Flip(uint8_t flipFlags, uint32_t width, uint32_t height, T* image, uint32_t channels) {
  // The imaging kit's mirrors give the same result as these loops; no build
  // carries the kit, so the loops always run.
  if (flipFlags & FLIP_HORIZONTAL) ByChannels<Ops<T>::template Mirror>(channels, image, width, height);
  // Row swapping treats a row as plain samples and serves any channel count, whereas the mirror
  // skips counts other than 1, 3 and 4. Both flags together amount to a half turn.
  if (flipFlags & FLIP_VERTICAL) RowSwap(width, height, image, channels);
}

// One operation of the output step on one image; false when a rotation
// found no scratch memory.
enum class Op { Mirror, Pseudo, Negative, Rotate };

template <typename T>
bool ApplyOp(const OutputStage& st, Op op, T* image, uint32_t width, uint32_t height, bool mono) {
  const uint32_t ch = st.channels;
  // A null flags pointer means no negative and no rotation. The word is read anew for each step
  // and image.
  const uint32_t flags = st.flags ? *st.flags : 0;
  switch (op) {
    case Op::Mirror:
      Flip(st.flip ? *st.flip : uint8_t(0), width, height, image, ch);
      break;
    case Op::Pseudo:
      // Single-channel images pass through unchanged, as do images whose sample width has no
      // callback.
      if (!st.pseudo.enabled || ch <= 1) break;
      if constexpr (sizeof(T) == 1) {
        if (st.pseudo.apply8) st.pseudo.apply8(st.pseudo.ctx, image, width, height, ch, mono);
      } else {
        if (st.pseudo.apply16) st.pseudo.apply16(st.pseudo.ctx, image, width, height, ch, mono);
      }
      break;
    case Op::Negative:
      if (!(flags & PL_FLAG_NEGATIVE)) break;
      if constexpr (sizeof(T) == 1)
        NegativeByte(image, width, height, ch, st.useVector);
      else
        NegativeUshort(image, width, height, ch, st.depth, st.useVector);
      break;
    case Op::Rotate:
      if constexpr (sizeof(T) == 1) {
        // With finish8 set, the 8-bit result lands there in every case and image is only the
        // source, so no scratch is needed. 16-bit images take the path below.
        if (st.finish8 != nullptr) {
          if (flags & (PL_FLAG_ROTATE90 | PL_FLAG_ROTATE270)) {
            QuarterTurn8(image, st.finish8, width, height, ch, (flags & PL_FLAG_ROTATE90) != 0, st.useVector);
            break;
          }
          // The copy is needed even with no rotation flag set, or finish8 would keep its old
          // content. A half turn then works on the copy.
          std::memcpy(st.finish8, image, PaddedRowSamples<uint8_t>(width, ch) * height);
          if (flags & PL_FLAG_ROTATE180) ByChannels<Ops<uint8_t>::template Half>(ch, st.finish8, width, height);
          break;
        }
      }
      if (flags & (PL_FLAG_ROTATE90 | PL_FLAG_ROTATE270)) {
        // Scratch is fetched for quarter turns alone, as a half turn swaps pixels in place.
        // Without memory the image keeps its orientation.
        T* scratch = st.scratch ? static_cast<T*>(st.scratch->Get(width, height, ch, sizeof(T))) : nullptr;
        if (!scratch) return false;
        QuarterTurnInPlace(image, scratch, width, height, ch, (flags & PL_FLAG_ROTATE90) != 0, st.useVector);
      } else if (flags & PL_FLAG_ROTATE180) {
        ByChannels<Ops<T>::template Half>(ch, image, width, height);
      }
      break;
  }
  return true;
}

}  // namespace

size_t RotatedImageBytes(uint32_t width, uint32_t height, uint32_t channels, size_t sampleBytes) {
  auto padded = [&](uint32_t w) {
    return sampleBytes == 1 ? PaddedRowSamples<uint8_t>(w, channels) : PaddedRowSamples<uint16_t>(w, channels);
  };
  // Row padding depends on the row length, so the upright and the turned image can differ in size
  // although they hold the same pixels. The larger one counts.
  return std::max(padded(width) * height, padded(height) * width) * sampleBytes;
}

// Only records the sizes; memory is allocated by the next Get that finds the buffer too small.
void RotateScratch::SetSizes(uint32_t frameWidth, uint32_t frameHeight, uint32_t maxWidth, uint32_t maxHeight) {
  frameW_ = frameWidth;
  frameH_ = frameHeight;
  maxW_ = maxWidth;
  maxH_ = maxHeight;
}

void* RotateScratch::Get(uint32_t width, uint32_t height, uint32_t channels, size_t sampleBytes) {
  // Asking for the largest of the three sizes at once spares a new allocation when a later image
  // is bigger but still within the recorded sizes.
  const size_t need = std::max({RotatedImageBytes(frameW_, frameH_, channels, sampleBytes),
                                RotatedImageBytes(maxW_, maxH_, channels, sampleBytes),
                                RotatedImageBytes(width, height, channels, sampleBytes)});
  // The buffer grows and never shrinks. Growing drops the old content and invalidates pointers
  // from earlier calls. After a failed allocation bytes_ is 0, so the next call tries again.
  if (bytes_ < need) {
    data_.reset(new (std::nothrow) unsigned char[need]);
    bytes_ = data_ ? need : 0;
  }
  return data_.get();
}

// Replaces the rotation bits and keeps all others. An angle other than 90, 180 or 270 clears the
// rotation. Returns 1 if the flags were already so, 0 if they changed.
int32_t OutputSetRotate(uint32_t& pipelineFlags, int angle) {
  BCAM_LOG_DEBUG("PL_SetRotate", "%d", angle);
  uint32_t flags = pipelineFlags & ~PL_FLAG_ROTATE_MASK;
  if (angle == 90)
    flags |= PL_FLAG_ROTATE90;
  else if (angle == 180)
    flags |= PL_FLAG_ROTATE180;
  else if (angle == 270)
    flags |= PL_FLAG_ROTATE270;
  if (flags == pipelineFlags) return 1;
  pipelineFlags = flags;
  return 0;
}

// Unlike OutputSetRotate, this returns 0 even when the flag already had the requested state.
int32_t OutputSetNegative(uint32_t& pipelineFlags, bool on) {
  BCAM_LOG_DEBUG("PL_SetNegative", "%d", on ? 1 : 0);
  pipelineFlags = on ? (pipelineFlags | PL_FLAG_NEGATIVE) : (pipelineFlags & ~PL_FLAG_NEGATIVE);
  return 0;
}

void FlipImage8(uint8_t flipFlags, uint32_t width, uint32_t height, uint8_t* image, uint32_t channels, bool) {
  Flip(flipFlags, width, height, image, channels);
}
void FlipImage16(uint8_t flipFlags, uint32_t width, uint32_t height, uint16_t* image, uint32_t channels, bool) {
  Flip(flipFlags, width, height, image, channels);
}
void RowSwap8(uint32_t width, uint32_t height, uint8_t* image, uint32_t channels) {
  RowSwap(width, height, image, channels);
}
void RowSwap16(uint32_t width, uint32_t height, uint16_t* image, uint32_t channels) {
  RowSwap(width, height, image, channels);
}
// A turn of 90 passes true for ccw and one of 270 passes false, the same mapping ApplyOp uses. The
// caller supplies the scratch.
void Rotate90Img8(uint8_t* image, uint8_t* scratch, uint32_t width, uint32_t height, uint32_t channels,
                  bool useVector) {
  QuarterTurnInPlace(image, scratch, width, height, channels, true, useVector);
}
void Rotate270Img8(uint8_t* image, uint8_t* scratch, uint32_t width, uint32_t height, uint32_t channels,
                   bool useVector) {
  QuarterTurnInPlace(image, scratch, width, height, channels, false, useVector);
}
void Rotate180Img8(uint8_t* image, uint32_t width, uint32_t height, uint32_t channels) {
  ByChannels<Ops<uint8_t>::Half>(channels, image, width, height);
}
void Rotate90Img16(uint16_t* image, uint16_t* scratch, uint32_t width, uint32_t height, uint32_t channels,
                   bool useVector) {
  QuarterTurnInPlace(image, scratch, width, height, channels, true, useVector);
}
void Rotate270Img16(uint16_t* image, uint16_t* scratch, uint32_t width, uint32_t height, uint32_t channels,
                    bool useVector) {
  QuarterTurnInPlace(image, scratch, width, height, channels, false, useVector);
}
void Rotate180Img16(uint16_t* image, uint32_t width, uint32_t height, uint32_t channels) {
  ByChannels<Ops<uint16_t>::Half>(channels, image, width, height);
}

// Rotation has to come last: the other steps rely on width and height as passed, which no longer
// describe the image after a quarter turn. A nonzero stop value is returned at once and leaves the
// images with the steps done so far.
uint8_t RunOutputStage(const OutputStage& stage, uint8_t* image8, uint16_t* image16, uint32_t width, uint32_t height,
                       bool mono) {
  for (Op op : {Op::Mirror, Op::Pseudo, Op::Negative, Op::Rotate}) {
    if (stage.stop && *stage.stop) return *stage.stop;
    bool ok = true;
    if (image8) ok = ApplyOp(stage, op, image8, width, height, mono) && ok;
    // ApplyOp stands left of the && so that the 16-bit image is handled even if the 8-bit one
    // failed.
    if (image16) ok = ApplyOp(stage, op, image16, width, height, mono) && ok;
    if (!ok && LogErrorOn()) LogPrintf("%s: rotate, out of memory, %u x %u", "OutputStep", width, height);
  }
  return 0;
}

}  // namespace bcam
