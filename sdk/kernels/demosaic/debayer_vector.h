// The vector builds of the stand-alone demosaic's interior rows
// (kernels/demosaic/debayer_standalone.h). A build takes a row from column 2 on in
// whole vector steps and leaves the rest of the row (and the border) to the
// scalar loop; every build gives exactly the samples of that loop. x86-64
// has SSE4.1 and AVX2 builds; elsewhere the plain build does no step and the
// scalar loop takes the whole row.
#pragma once

#include <cstdint>

namespace bcam {

// One interior row y (2 <= y < height - 2).
struct DeBayerRowArgs {
  const void* up;    // row y - 1 of the input
  const void* row;   // row y
  const void* down;  // row y + 1
  void* out;         // pixel 0 of the row's output
  int32_t end;       // the first column not to write (width - 2)
  bool greenFirst;   // green at the even columns
  bool rowRed;       // the row's other colour is red (else blue)
  unsigned shift;    // 16-bit samples into 8-bit output: the right shift (depth - 8)
};

// Writes the pixels of columns 2 to x - 1 and returns x: even, at least 2,
// at most `end`. The fourth sample of a 4-sample pixel is left as it is.
using DeBayerRowFn = int32_t (*)(const DeBayerRowArgs& args);

// Input samples, output samples and samples per pixel.
enum class DeBayerLayout : uint8_t { In8Out8x3, In8Out8x4, In16Out8x3, In16Out8x4, In16Out16x3, In16Out16x4 };

// The build for a caller that allows vector builds or not.
DeBayerRowFn PickDeBayerRow(DeBayerLayout layout, bool vectorAllowed);

}  // namespace bcam
