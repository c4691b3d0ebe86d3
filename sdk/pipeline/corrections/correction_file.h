// Correction files: the flat-field, dark-field and fixed-pattern tables
// saved and loaded, and a flat-field file made from frames in memory.
//
// Layout (little-endian): the kind's 16-byte signature, width and height
// (signed 32-bit), the sample depth of the pipeline that wrote it (8-bit),
// then 1 plane (raw, mono and GMCY frames) or 3 planes R, G, B (RGB and YUV
// frames) of width x height elements: gains (unsigned 32-bit), dark samples
// (8-bit from the 8-bit pipeline, 16-bit from the 16-bit one) or offsets
// (signed 32-bit). The file holds no plane count or element size: the reader
// takes them from its kind and pipeline. Bytes after the last plane are
// never read.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "pipeline/core/pipeline.h"
#include "pipeline/corrections/corrections.h"

namespace bcam {

// The kind's table of width x height elements per plane: 0; E_UNEXPECTED
// when the kind is not ready; E_INVALIDARG when the file cannot be created
// or the size is not the table's; E_FAIL when not every byte was written
// (the short file stays).
template <class T>
HRESULT PL_CorrectionExport(Pipeline<T>* p, PlKind kind, const BrisomatcamChar* path, int32_t width, int32_t height);
// Loads a file made for a frame of width x height of this pipeline's depth
// into a new table, swapped in whole when every byte was read: 0 (the kind
// becomes ready, notification), 1 (the kind was ready; the new table is in
// use), E_UNEXPECTED (pixel format without tables), E_INVALIDARG (the file
// cannot be opened, is short, or is for another size, depth or kind; the
// current table stays).
template <class T>
HRESULT PL_CorrectionImport(Pipeline<T>* p, PlKind kind, const BrisomatcamChar* path, int32_t width, int32_t height);

// The same per kind: PL_FfcExport, PL_FfcImport, PL_DfcExport, PL_DfcImport,
// PL_FpncExport, PL_FpncImport.
#define BCAM_PL_CORRECTION_FILE_OPS(Kind)                                                                 \
  template <class T>                                                                                      \
  HRESULT PL_##Kind##Export(Pipeline<T>* p, const BrisomatcamChar* path, int32_t width, int32_t height) { \
    return PL_CorrectionExport(p, PlKind::Kind, path, width, height);                                     \
  }                                                                                                       \
  template <class T>                                                                                      \
  HRESULT PL_##Kind##Import(Pipeline<T>* p, const BrisomatcamChar* path, int32_t width, int32_t height) { \
    return PL_CorrectionImport(p, PlKind::Kind, path, width, height);                                     \
  }
BCAM_PL_CORRECTION_FILE_OPS(Ffc)
BCAM_PL_CORRECTION_FILE_OPS(Dfc)
BCAM_PL_CORRECTION_FILE_OPS(Fpnc)
#undef BCAM_PL_CORRECTION_FILE_OPS

// The flat-field file of `count` frames of width x height (8-bit samples
// up to 8 bits, 16-bit little-endian above; rows without padding), grouped
// by the Bayer FourCC ("GBRG", "RGGB", "BGGR", "GRBG"; anything else is
// monochrome): 0; E_INVALIDARG for a missing argument, a frame too large or
// too many frames for 32-bit sums, a depth above 16, unusable data (a class
// summing to 0) or a file that cannot be created; E_FAIL for a short write.
HRESULT FfcFile(const void* const* frames, uint32_t count, uint32_t width, uint32_t height, uint32_t fourcc,
                uint8_t bits, const char* path);

}  // namespace bcam
