/*
 * Runs the per-frame demosaic for 8-bit and 16-bit samples and holds the table of own kernels it
 * falls back on. The two entry points pass their frame and the two kernel lists of their sample
 * width to one shared template. That template lets the callbacks act first, then tries the kit for
 * the methods it covers, and otherwise calls through the table. A kit that declines only returns
 * false, so the own kernel can still produce the frame from the same mosaic. Small adapters give
 * kernels with different arguments one signature, taking what they borrow from the setup.
 */
#include "kernels/demosaic/select.h"
#include "kernels/demosaic/bayer.h"
#include "kernels/demosaic/edge.h"
#include "kernels/demosaic/vng.h"
#include "kernels/isa/image_rows.h"
#include "kernels/isa/line_kernels.h"

namespace bcam {
namespace {

// A kit that declines every request, so selecting it leads to the own kernels without a special
// case in the caller.
class NullKit final : public DemosaicKit {
 public:
  bool CfaToRgb(const KitBayer&, void*, ptrdiff_t) override { return false; }
  bool Vng(const KitBayer&, void*, ptrdiff_t, const float*) override { return false; }
  bool Ahd(const KitBayer&, void*, ptrdiff_t, void*, ptrdiff_t) override { return false; }
  bool CopyChannels(unsigned, const void*, ptrdiff_t, unsigned, void*, ptrdiff_t, unsigned, uint32_t,
                    uint32_t) override {
    return false;
  }
};

// Row step in bytes of a kit image of `channels` samples per pixel.
template <typename T>
ptrdiff_t KitStep(uint32_t width, uint32_t channels) {
  // PaddedRowSamples counts samples, hence the factor: 5 pixels of 3 bytes take 15 bytes, padded
  // to 16.
  return ptrdiff_t(PaddedRowSamples<T>(width, channels) * sizeof(T));
}

// The kit's conversion for methods 1, 3 and 4; false when the kit declined
// any part of it.
template <typename T>
bool RunKit(const DemosaicSetup& st, uint8_t code, uint8_t method, uint32_t width, uint32_t height, const T* mosaic,
            T* out, size_t outStride) {
  DemosaicKit& kit = *st.kit;
  const unsigned bits = sizeof(T) * 8;
  const bool vng = method == DEMOSAIC_VNG;
  // CFA and AHD write R,G,B; VNG writes B,G,R,A.
  const bool exchange = vng ? !st.bgr : st.bgr;
  // The kit writes a fixed colour order, so the wanted order is obtained by naming a different
  // grid, not by swapping samples afterwards. With B,G,R output, CFA and AHD get grid A and VNG
  // gets grid B.
  const KitBayer in{
      mosaic, ptrdiff_t(width * sizeof(T)), width, height, exchange ? kKitGridA[code & 3] : kKitGridB[code & 3], bits};
  const unsigned kitChannels = vng ? 4 : 3;
  const bool direct = kitChannels == st.samples;
  // A differing channel count needs an intermediate frame. Its memory belongs to the setup, so two
  // frames must not use it at once.
  if (!direct && !st.kitScratch) return false;
  ptrdiff_t step =
      direct ? ptrdiff_t(outStride * sizeof(T)) : (vng ? ptrdiff_t(width) * 4 * sizeof(T) : KitStep<T>(width, 3));
  unsigned char* base = direct ? reinterpret_cast<unsigned char*>(out) : static_cast<unsigned char*>(st.kitScratch);
  unsigned char* dst = base;
  ptrdiff_t dstStep = step;
  // Bottom-up output starts at the last row with a negative step: with 3 rows of 16 bytes, writing
  // goes to offsets 32, 16, 0. base and step stay unflipped for the channel copy below, which
  // would otherwise mirror the rows a second time.
  if (!st.topDown) {
    dst = base + (ptrdiff_t(height) - 1) * step;
    dstStep = -step;
  }
  bool done = false;
  if (vng) {
    static const float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    done = kit.Vng(in, dst, dstStep, scale);
  } else if (method == DEMOSAIC_AHD) {
    // Each form is a row of width + 6 pixels at the output's samples per pixel, rounded up to 4
    // bytes. For 640 8-bit pixels of 3 samples, (15360 + 175) >> 3 is 1941, masked to 1940, which
    // is 1938 padded.
    ptrdiff_t workStep;
    if (sizeof(T) == 1)
      workStep = st.samples == 3 ? ((24 * ptrdiff_t(width) + 175) >> 3) & ~ptrdiff_t(3) : 4 * ptrdiff_t(width) + 24;
    else
      workStep = st.samples == 3 ? ((48 * ptrdiff_t(width) + 319) >> 3) & ~ptrdiff_t(3) : 8 * ptrdiff_t(width) + 48;
    // Without a work buffer the kit is not called and done stays false.
    done = st.kitWork && kit.Ahd(in, dst, dstStep, st.kitWork, workStep);
  } else {
    done = kit.CfaToRgb(in, dst, dstStep);
  }
  if (!done) return false;
  if (!direct && !kit.CopyChannels(bits, base, step, kitChannels, out, ptrdiff_t(outStride * sizeof(T)), st.samples,
                                   width, height))
    return false;
  if constexpr (sizeof(T) == 2) {
    // The kit is told only the 16-bit container size, not the significant depth, so interpolated
    // values may pass the maximum, 4095 at 12 bits.
    if (method != DEMOSAIC_KIT_CFA && st.depth != 16)
      for (uint32_t y = 0; y < height; ++y)
        ClampDepthUshort(out + y * outStride, width, 1, st.samples, st.depth, st.useVector);
  }
  return true;
}

// The array references fix both lists at DEMOSAIC_METHODS entries, which the method check below
// relies on.
template <typename T, typename Kernel>
void Select(const DemosaicSetup& st, int still, uint8_t code, const uint8_t table[16], uint8_t method, uint32_t width,
            uint32_t height, T* mosaic, T* out, const Kernel (&bgr)[DEMOSAIC_METHODS],
            const Kernel (&rgb)[DEMOSAIC_METHODS]) {
  // Must come first, since the hook may change the mosaic that every later path reads.
  if (st.processStage) st.processStage(st.processCtx, still, width, height, mosaic);
  if (st.userDemosaic) {
    st.userDemosaic(BayerFourCC(code), int(width), int(height), mosaic, out, st.depth, st.userCtx);
    return;
  }
  // Guards the table index: method 7, for example, becomes 0.
  if (method >= DEMOSAIC_METHODS) method = DEMOSAIC_BILINEAR;
  const size_t outStride = st.outStride ? st.outStride : PaddedRowSamples<T>(width, st.samples);
  const bool kitMethod = method == DEMOSAIC_VNG || method == DEMOSAIC_AHD || method == DEMOSAIC_KIT_CFA;
  // The null test precedes RunKit, which dereferences the kit. A false result may leave partial
  // output behind; the own kernel then runs over the same frame.
  if (kitMethod && st.kitFlag && st.kit && RunKit(st, code, method, width, height, mosaic, out, outStride)) return;
  (st.bgr ? bgr : rgb)[method](code, table, width, height, mosaic, out, st.depth, st.samples, st.topDown, width,
                               outStride, st);
}

// The own kernels behind one signature.
template <typename T>
using VectorKernel = void (*)(uint8_t, const uint8_t*, uint32_t, uint32_t, const T*, T*, uint8_t, uint8_t, bool, size_t,
                              size_t, bool);
template <typename T>
using WorkKernel = void (*)(AhdWork&, uint8_t, const uint8_t*, uint32_t, uint32_t, const T*, T*, uint8_t, uint8_t, bool,
                            size_t, size_t, bool);

// The kernel is a template argument, so each instantiation is a plain function that fits the
// table.
template <typename T, VectorKernel<T> K>
void Vector(uint8_t code, const uint8_t* table, uint32_t width, uint32_t height, const T* mosaic, T* out, uint8_t depth,
            uint8_t samples, bool topDown, size_t inStride, size_t outStride, const DemosaicSetup& st) {
  K(code, table, width, height, mosaic, out, depth, samples, topDown, inStride, outStride, st.useVector);
}
template <typename T, WorkKernel<T> K>
void Working(uint8_t code, const uint8_t* table, uint32_t width, uint32_t height, const T* mosaic, T* out,
             uint8_t depth, uint8_t samples, bool topDown, size_t inStride, size_t outStride, const DemosaicSetup& st) {
  // Lives until the kernel returns, so the reference passed on stays valid in either case.
  AhdWork own;
  K(st.ahdWork ? *st.ahdWork : own, code, table, width, height, mosaic, out, depth, samples, topDown, inStride,
    outStride, st.useVector);
}

}  // namespace

// One shared instance with static lifetime; callers must not delete it.
DemosaicKit& NullDemosaicKit() {
  static NullKit kit;
  return kit;
}

const OwnDemosaicKernels& OwnKernels() {
  using U8 = uint8_t;
  using U16 = uint16_t;
  // Lists follow the field order bgr8, rgb8, bgr16, rgb16, and entries follow the method numbers.
  // A new method needs an entry in all four, as a missing one would be a null pointer.
  static const OwnDemosaicKernels kernels = {
      {Vector<U8, DemosaicBilinear8Bgr>, Vector<U8, DemosaicVng8Bgr>, Vector<U8, DemosaicEdge8Bgr>,
       Working<U8, DemosaicAhd8Bgr>, Vector<U8, DemosaicBilinear8Bgr>},
      {Vector<U8, DemosaicBilinear8Rgb>, Vector<U8, DemosaicVng8Rgb>, Vector<U8, DemosaicEdge8Rgb>,
       Working<U8, DemosaicAhd8Rgb>, Vector<U8, DemosaicBilinear8Rgb>},
      {Vector<U16, DemosaicBilinear16Bgr>, Vector<U16, DemosaicVng16Bgr>, Vector<U16, DemosaicEdge16Bgr>,
       Working<U16, DemosaicAhd16Bgr>, Vector<U16, DemosaicBilinear16Bgr>},
      {Vector<U16, DemosaicBilinear16Rgb>, Vector<U16, DemosaicVng16Rgb>, Vector<U16, DemosaicEdge16Rgb>,
       Working<U16, DemosaicAhd16Rgb>, Vector<U16, DemosaicBilinear16Rgb>},
  };
  return kernels;
}

void DemosaicSelect8(const DemosaicSetup& setup, int still, uint8_t code, const uint8_t table[16], uint8_t method,
                     uint32_t width, uint32_t height, uint8_t* mosaic, uint8_t* out) {
  Select(setup, still, code, table, method, width, height, mosaic, out, OwnKernels().bgr8, OwnKernels().rgb8);
}

void DemosaicSelect16(const DemosaicSetup& setup, int still, uint8_t code, const uint8_t table[16], uint8_t method,
                      uint32_t width, uint32_t height, uint16_t* mosaic, uint16_t* out) {
  Select(setup, still, code, table, method, width, height, mosaic, out, OwnKernels().bgr16, OwnKernels().rgb16);
}

}  // namespace bcam
