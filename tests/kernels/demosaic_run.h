// Runs one of the row-wise own demosaic kernels (VNG, gradient-directed,
// AHD) on a mosaic into a test frame, through its B,G,R or R,G,B entry, and
// the matching reference.
#pragma once

#include "kernels/demosaic/ahd.h"
#include "kernels/demosaic/edge.h"
#include "kernels/demosaic_frame.h"
#include "kernels/demosaic_reference.h"
#include "kernels/demosaic/vng.h"

#include <string>
#include <vector>

namespace bcam::test {

// Lets a test name a demosaic rule once and get both the kernel's output and the expected image
// for it. RunKernel turns the choice, the sample type and the frame's channel order into one
// kernel entry and writes into the frame passed in, while Reference returns a top-down image, so
// the frame has to be unpacked before comparing. Both need the same mosaic, pattern code and
// depth.
enum class Kernel { Vng, Edge, Ahd };
inline const char* Name(Kernel k) { return k == Kernel::Vng ? "VNG" : k == Kernel::Edge ? "gradient" : "AHD"; }
constexpr Kernel kKernels[] = {Kernel::Vng, Kernel::Edge, Kernel::Ahd};

template <typename T>
void RunKernel(Kernel k, uint8_t code, const std::vector<T>& m, OutFrame<T>& f, unsigned depth, bool useVector = true) {
  uint8_t table[16];
  BuildBayerChannelTable(f.bgr, table);
  const uint8_t d = uint8_t(depth), n = uint8_t(f.samples);
  // A static local of a template exists once for each T, so 8-bit calls share one work object and
  // 16-bit calls another, whatever frame sizes follow each other.
  static AhdWork work;  // one per test program, as one per pipeline
  // The branch for the other sample width is discarded at compile time, so the pointers only meet
  // entries of their own width.
  if constexpr (sizeof(T) == 1) {
    if (k == Kernel::Vng)
      (f.bgr ? DemosaicVng8Bgr : DemosaicVng8Rgb)(code, table, f.w, f.h, m.data(), f.data.data(), d, n, f.topDown, 0, 0,
                                                  useVector);
    else if (k == Kernel::Edge)
      (f.bgr ? DemosaicEdge8Bgr : DemosaicEdge8Rgb)(code, table, f.w, f.h, m.data(), f.data.data(), d, n, f.topDown, 0,
                                                    0, useVector);
    else
      (f.bgr ? DemosaicAhd8Bgr : DemosaicAhd8Rgb)(work, code, table, f.w, f.h, m.data(), f.data.data(), d, n, f.topDown,
                                                  0, 0, useVector);
  } else {
    if (k == Kernel::Vng)
      (f.bgr ? DemosaicVng16Bgr : DemosaicVng16Rgb)(code, table, f.w, f.h, m.data(), f.data.data(), d, n, f.topDown, 0,
                                                    0, useVector);
    else if (k == Kernel::Edge)
      (f.bgr ? DemosaicEdge16Bgr : DemosaicEdge16Rgb)(code, table, f.w, f.h, m.data(), f.data.data(), d, n, f.topDown,
                                                      0, 0, useVector);
    else
      (f.bgr ? DemosaicAhd16Bgr : DemosaicAhd16Rgb)(work, code, table, f.w, f.h, m.data(), f.data.data(), d, n,
                                                    f.topDown, 0, 0, useVector);
  }
}

template <typename T>
Rgb<T> Reference(Kernel k, const std::vector<T>& m, uint32_t w, uint32_t h, uint8_t code, unsigned depth) {
  // The flags for the wrong rounding and the wrong tie choice stay at their false defaults.
  if (k == Kernel::Vng) return ReferenceVng(m, w, h, code, depth);
  if (k == Kernel::Edge) return ReferenceEdge(m, w, h, code, depth);
  return ReferenceAhd(m, w, h, code, depth);
}

}  // namespace bcam::test
