/*
 * Saves and loads correction tables as a short header followed by raw planes, and builds a
 * flat-field file from a caller's frames without a pipeline. Export and import hold the mutex of
 * their correction kind, which keeps captures and status changes out meanwhile. Import fills a
 * separate table and stores it in the slot only when every plane has been read, so a failed read
 * leaves the current table in effect. FfcFile sums the frames, derives gains per colour class and
 * shares the file writer with export.
 */
#include "pipeline/corrections/correction_file.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "kernels/demosaic/bayer.h"
#include "pipeline/corrections/calibration.h"
#include "pipeline/corrections/ffc_gains.h"

namespace bcam {

// Tables are written and read as they lie in memory.
static_assert(std::endian::native == std::endian::little);

namespace {

// 16 bytes of signature, 4 of width, 4 of height and 1 of depth. The fields are copied one by one
// because a struct of them would be padded to 28 bytes.
constexpr size_t kHeaderBytes = 25;
using Signature = uint8_t[16];
// Flat field {499B9716-A241-4EE8-B19F-9FB4E90FE517}, dark field
// {F60A6A6C-5115-4EA8-9DB0-301F74BEBE7F}, fixed-pattern noise
// {2A727B70-D224-466A-A329-821CA1F31D91}, in their binary layout.
constexpr Signature kSignatures[3] = {
    {0x16, 0x97, 0x9B, 0x49, 0x41, 0xA2, 0xE8, 0x4E, 0xB1, 0x9F, 0x9F, 0xB4, 0xE9, 0x0F, 0xE5, 0x17},
    {0x6C, 0x6A, 0x0A, 0xF6, 0x15, 0x51, 0xA8, 0x4E, 0x9D, 0xB0, 0x30, 0x1F, 0x74, 0xBE, 0xBE, 0x7F},
    {0x70, 0x7B, 0x72, 0x2A, 0x24, 0xD2, 0x6A, 0x46, 0xA3, 0x29, 0x82, 0x1C, 0xA1, 0xF3, 0x1D, 0x91},
};
// The enum value is the index, so the signature rows must keep the order of PlKind.
const uint8_t* SignatureOf(PlKind k) { return kSignatures[static_cast<unsigned>(k)]; }

const char* ImportName(PlKind k) {
  static constexpr const char* kNames[] = {"PL_FfcImport", "PL_DfcImport", "PL_FpncImport"};
  return kNames[static_cast<unsigned>(k)];
}

// The largest frame a file may describe: its sizes stay far from overflow.
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

// Writes header and planes; 0, E_INVALIDARG (cannot create), E_FAIL (short).
template <class E>
HRESULT WriteFile(const std::filesystem::path& path, const uint8_t* signature, int32_t w, int32_t h, uint8_t depth,
                  const E* const* planes, unsigned count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return BRISOMATCAM_E_INVALIDARG;
  uint8_t header[kHeaderBytes];
  std::memcpy(header, signature, 16);
  std::memcpy(header + 16, &w, 4);
  std::memcpy(header + 20, &h, 4);
  header[24] = depth;
  out.write(reinterpret_cast<const char*>(header), kHeaderBytes);
  // Size of one plane: 1920 x 1080 samples of 16 bits take 4,147,200 bytes.
  const std::streamsize bytes = std::streamsize(size_t(w) * size_t(h) * sizeof(E));
  for (unsigned k = 0; k < count && out; ++k) out.write(reinterpret_cast<const char*>(planes[k]), bytes);
  // Closing flushes the buffered data, so the stream is tested only afterwards; an earlier test
  // would miss a failure in that last write.
  out.close();
  return out ? BRISOMATCAM_S_OK : BRISOMATCAM_E_FAIL;
}

template <class T, class E>
HRESULT Export(Pipeline<T>& p, PlKind k, SharedSlot<CorrectionTable<E>>& slot, const BrisomatcamChar* path, int32_t w,
               int32_t h) {
  KindFields<T> f = Fields(p, k);
  std::lock_guard<std::mutex> lock(f.mutex);
  const std::shared_ptr<const CorrectionTable<E>> t = slot.Load();
  // A status reset clears ready but leaves the table in its slot, so a filled slot alone doesn't
  // permit an export.
  if (!FlagNow(f.ready) || !t) return BRISOMATCAM_E_UNEXPECTED;
  if (path == nullptr || w <= 0 || h <= 0 || size_t(w) * size_t(h) > t->planeSize) return BRISOMATCAM_E_INVALIDARG;
  // Planes the table lacks stay null; WriteFile stops at the table's plane count and doesn't touch
  // them.
  const E* planes[3] = {t->Plane(0), t->planes > 1 ? t->Plane(1) : nullptr, t->planes > 2 ? t->Plane(2) : nullptr};
  return WriteFile(std::filesystem::path(path), SignatureOf(k), w, h, p.depth, planes, t->planes);
}

// Returns S_OK when the import makes the correction ready and S_FALSE when it replaces a table
// that was already ready; only the first case notifies. The enabled flag isn't changed. Width,
// height and depth in the file must equal the expected size and the pipeline's depth.
template <class T, class E>
HRESULT Import(Pipeline<T>& p, PlKind k, SharedSlot<CorrectionTable<E>>& slot, const BrisomatcamChar* path, int32_t ew,
               int32_t eh) {
  const char* name = ImportName(k);
  KindFields<T> f = Fields(p, k);
  HRESULT hr;
  {
    std::lock_guard<std::mutex> lock(f.mutex);
    // The header has no plane count, so the pixel format decides it. A one-plane file read for an
    // RGB format fails at the second plane.
    const uint8_t planes = TablePlanes(p.pixelFormat);
    if (planes == 0) return BRISOMATCAM_E_UNEXPECTED;
    std::ifstream in;
    if (path != nullptr) in.open(std::filesystem::path(path), std::ios::binary);
    if (!in.is_open()) {
      BCAM_LOG_ERROR(name, "failed to open file");
      return BRISOMATCAM_E_INVALIDARG;
    }
    uint8_t header[kHeaderBytes];
    if (!in.read(reinterpret_cast<char*>(header), kHeaderBytes)) {
      BCAM_LOG_ERROR(name, "bad file format");
      return BRISOMATCAM_E_INVALIDARG;
    }
    int32_t fw, fh;
    std::memcpy(&fw, header + 16, 4);
    std::memcpy(&fh, header + 20, 4);
    const uint8_t fd = header[24];
    if (fw != ew || fh != eh || fd != p.depth || std::memcmp(header, SignatureOf(k), 16) != 0) {
      BCAM_LOG_ERROR(name, "mismatch, width(%d, %d), height(%d, %d), bitdepth(%hhu, %hhu)", fw, ew, fh, eh, fd,
                     p.depth);
      return BRISOMATCAM_E_INVALIDARG;
    }
    // Negative sizes become 0 before the conversion to size_t, where -1 would turn into a huge
    // number, and are then rejected as empty.
    const size_t count = size_t(fw > 0 ? fw : 0) * size_t(fh > 0 ? fh : 0);
    if (count == 0 || count > PixelCount(p)) {
      BCAM_LOG_ERROR(name, "bad size, %d, %d", fw, fh);
      return BRISOMATCAM_E_INVALIDARG;
    }
    std::shared_ptr<CorrectionTable<E>> scratch = NextTable<CorrectionTable<E>>(slot.Load(), planes, PixelCount(p));
    if (!scratch) return BRISOMATCAM_E_INVALIDARG;
    const std::streamsize bytes = std::streamsize(count * sizeof(E));
    for (unsigned plane = 0; plane < planes; ++plane) {
      if (!in.read(reinterpret_cast<char*>(scratch->Plane(plane)), bytes)) {
        BCAM_LOG_ERROR(name, "read file failed");
        return BRISOMATCAM_E_INVALIDARG;
      }
    }
    // Stored before ready is set, so a reader that sees ready finds a table in the slot.
    slot.Store(scratch);
    // The type test must be made at compile time: the cast to T samples doesn't compile for tables
    // with another element type.
    if constexpr (std::is_same_v<E, T>) {
      if (k == PlKind::Dfc && planes == 1) DfcHotPixels(p, static_cast<const T*>(scratch->Plane(0)), fw, fh, p.bayer);
    }
    if (!FlagNow(f.ready)) {
      SetFlag(f.ready, 1);
      BCAM_LOG_DEBUG(name, "ok");
      hr = BRISOMATCAM_S_OK;
    } else {
      if (k == PlKind::Ffc)
        BCAM_LOG_DEBUG(name, "false");
      else
        BCAM_LOG_DEBUG(name, "sfalse");
      hr = BRISOMATCAM_S_FALSE;
    }
  }
  if (hr == BRISOMATCAM_S_OK && f.notify) f.notify();
  return hr;
}

}  // namespace

template <class T>
HRESULT PL_CorrectionExport(Pipeline<T>* p, PlKind k, const BrisomatcamChar* path, int32_t w, int32_t h) {
  if (p == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  switch (k) {
    case PlKind::Ffc:
      return Export(*p, k, p->ffcTable, path, w, h);
    case PlKind::Dfc:
      return Export(*p, k, p->dfcTable, path, w, h);
    default:
      return Export(*p, k, p->fpncTable, path, w, h);
  }
}

template <class T>
HRESULT PL_CorrectionImport(Pipeline<T>* p, PlKind k, const BrisomatcamChar* path, int32_t w, int32_t h) {
  if (p == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  switch (k) {
    case PlKind::Ffc:
      return Import(*p, k, p->ffcTable, path, w, h);
    case PlKind::Dfc:
      return Import(*p, k, p->dfcTable, path, w, h);
    default:
      return Import(*p, k, p->fpncTable, path, w, h);
  }
}

// Each frame must hold w x h packed samples, 16-bit when bits is above 8 and bytes otherwise.
HRESULT FfcFile(const void* const* frames, uint32_t count, uint32_t w, uint32_t h, uint32_t fourcc, uint8_t bits,
                const char* path) {
  const char* name = "FfcFile";
  if (frames == nullptr || count == 0 || w == 0 || h == 0 || bits == 0 || path == nullptr)
    return BRISOMATCAM_E_INVALIDARG;
  const uint64_t pixels = uint64_t(w) * h;
  // The largest sample value bounds the frame count so that a 32-bit sum can't overflow: at most
  // 65,537 frames of 16-bit samples, since 65,537 x 65,535 is 0xFFFFFFFF.
  const uint64_t sampleMax = bits > 8 ? 0xFFFF : 0xFF;
  // Sums of 32 bits, sizes far from overflow, gains of a depth up to 16.
  bool bad =
      bits > 16 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || pixels > kMaxPixels || uint64_t(count) * sampleMax > 0xFFFFFFFFu;
  for (uint32_t k = 0; k < count && !bad; ++k) bad = frames[k] == nullptr;
  if (bad) {
    BCAM_LOG_ERROR(name, "bad data");
    return BRISOMATCAM_E_INVALIDARG;
  }
  std::vector<uint32_t> sums, gains;
  try {
    sums.assign(size_t(pixels), 0);
    gains.assign(size_t(pixels), 0);
  } catch (const std::bad_alloc&) {
    BCAM_LOG_ERROR(name, "out of memory, %u, %u", w, h);
    return BRISOMATCAM_E_FAIL;
  }
  for (uint32_t k = 0; k < count; ++k) {
    if (bits > 8)
      AddSamples(sums.data(), static_cast<const uint16_t*>(frames[k]), size_t(pixels));
    else
      AddSamples(sums.data(), static_cast<const uint8_t*>(frames[k]), size_t(pixels));
  }
  // Packs four characters with the first in the lowest byte, so "GBRG" becomes 0x47524247.
  auto code = [](const char(&s)[5]) {
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
  };
  // Stays 4 for any other code, which puts all samples in one class. Values 0 to 3 select a group
  // of four table entries: RGGB at x = 1, y = 0 reads entry 1 * 4 + 2 = 6.
  uint8_t pattern = 4;
  if (fourcc == code("GBRG"))
    pattern = 0;
  else if (fourcc == code("RGGB"))
    pattern = 1;
  else if (fourcc == code("BGGR"))
    pattern = 2;
  else if (fourcc == code("GRBG"))
    pattern = 3;
  uint8_t table[16];
  BuildBayerChannelTable(true, table);
  // Holds only a pointer to the local table, which must outlive it.
  const RawClasses classes{pattern <= 3 ? table : nullptr, pattern};
  // Gains are computed before the file is opened, so unusable sums leave an existing file
  // untouched.
  if (!FfcGainsByClass(sums.data(), int32_t(w), int32_t(h), classes, bits, gains.data())) {
    BCAM_LOG_ERROR(name, "bad data");
    return BRISOMATCAM_E_INVALIDARG;
  }
  const uint32_t* plane = gains.data();
  const HRESULT hr =
      WriteFile(std::filesystem::path(path), SignatureOf(PlKind::Ffc), int32_t(w), int32_t(h), bits, &plane, 1);
  if (hr == BRISOMATCAM_E_INVALIDARG) BCAM_LOG_ERROR(name, "bad file");
  return hr;
}

// Both sample types are instantiated here because the template bodies are visible only in this
// unit.
#define BCAM_PL_CORRECTION_FILE(T)                                                                         \
  template HRESULT PL_CorrectionExport<T>(Pipeline<T>*, PlKind, const BrisomatcamChar*, int32_t, int32_t); \
  template HRESULT PL_CorrectionImport<T>(Pipeline<T>*, PlKind, const BrisomatcamChar*, int32_t, int32_t);
BCAM_PL_CORRECTION_FILE(uint8_t)
BCAM_PL_CORRECTION_FILE(uint16_t)
#undef BCAM_PL_CORRECTION_FILE

}  // namespace bcam
