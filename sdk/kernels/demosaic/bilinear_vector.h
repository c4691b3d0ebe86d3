// The bilinear interior of 8- and 16-bit mosaics into pixels of three
// samples, written straight into the output row with averages and shuffles
// (x86-64 SSE4.1 and AVX2 builds): both site rules are worked out for every
// site of a run and the site's parity picks one, and the three planes are
// shuffled into pixels in registers. The samples equal the plain cell loop's.
#pragma once

#include <cstdint>

namespace bcam {

// The cells [begin, end) of a row that a vector build wrote.
struct VectorRun {
  uint32_t begin, end;
};

#if defined(__x86_64__)
// Cells of one cell row (cells of two sites from column 2 of the rows up,
// mid, dn; `out` the output row): `greenFirst` when the even column is
// green; `ix` the output sample of the row's red or blue, 2 - ix the other
// one's. Whole vector runs only; the caller does the cells around them.
// `stream`: streaming stores that bypass the cache (for frames much larger
// than it), from the first cell whose output is 16-byte aligned.
VectorRun BilinearCells8Sse41(const uint8_t* up, const uint8_t* mid, const uint8_t* dn, uint8_t* out, uint32_t cells,
                              bool greenFirst, unsigned ix, bool stream);
VectorRun BilinearCells16Sse41(const uint16_t* up, const uint16_t* mid, const uint16_t* dn, uint16_t* out,
                               uint32_t cells, bool greenFirst, unsigned ix, bool stream);
VectorRun BilinearCells8Avx2(const uint8_t* up, const uint8_t* mid, const uint8_t* dn, uint8_t* out, uint32_t cells,
                             bool greenFirst, unsigned ix, bool stream);
VectorRun BilinearCells16Avx2(const uint16_t* up, const uint16_t* mid, const uint16_t* dn, uint16_t* out,
                              uint32_t cells, bool greenFirst, unsigned ix, bool stream);
#endif

}  // namespace bcam
