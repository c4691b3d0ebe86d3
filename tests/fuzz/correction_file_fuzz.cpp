// libFuzzer target over the correction-file import: the input's bytes as a
// file loaded by the flat-field, dark-field or fixed-pattern import of a
// small pipeline; a loaded table is switched on, a frame corrected with it,
// and the table exported and compared with what was read.
//
// Input: byte 0 the set-up (bits 0-1 the kind: 0 flat field, 1 dark field,
// 2 fixed pattern; bits 2-3 the pipeline: 0 8-bit monochrome, 1 16-bit
// monochrome with 12-bit samples, 2 8-bit RGB888, 3 8-bit Bayer), byte 1 the
// expected size (width 1 + low nibble, height 1 + high nibble), then the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/api.h"
#include "pipeline/corrections/correction_file.h"
#include "scratch_dir.h"

namespace {

using namespace bcam;

template <class T>
void Exercise(uint8_t format, bool mono, int32_t w, int32_t h, PlKind kind, const std::filesystem::path& file) {
  ModelRow row = ModelRowDefaults();
  row.model.flag = mono ? MODEL_FLAG_MONO : 0;
  row.max_width = 16;
  row.max_height = 16;
  PLConfigTV7 c;
  c.pixelFormat = format;
  c.outputFormat = mono ? (sizeof(T) == 1 ? kPlOutputGray8 : kPlOutputGray16) : kPlOutputRgb24;
  c.width = w;
  c.height = h;
  c.model = &row.model;
  c.bayerPattern = mono ? 4 : 1;
  Pipeline<T>* p = PL_New<T>(c);
  if (p == nullptr) return;
  const HRESULT hr = PL_CorrectionImport(p, kind, file.c_str(), w, h);
  if (hr >= 0) {
    PL_SetCorrectionStatus(p, kind, 1);
    if (format == 8) {
      std::vector<uint8_t> image(RowStride8(w, p->channels) * size_t(h), 200);
      if constexpr (sizeof(T) == 1) PL_RunRgb8(p, image.data(), nullptr, 0, nullptr, 0, nullptr);
    } else {
      std::vector<T> frame(size_t(w) * size_t(h), T(100));
      if constexpr (sizeof(T) == 1) {
        if (mono)
          PL_RunMono8(p, frame.data(), nullptr, nullptr, 0, 0, nullptr);
        else
          PL_RunRaw8(p, frame.data(), nullptr, nullptr, 0, 0, nullptr);
      } else {
        PL_RunMono16(p, frame.data(), nullptr, nullptr, nullptr, 0, 0, nullptr);
      }
    }
    const std::filesystem::path back = file.string() + ".out";
    if (PL_CorrectionExport(p, kind, back.c_str(), w, h) != BRISOMATCAM_S_OK) __builtin_trap();
    std::ifstream a(file, std::ios::binary), b(back, std::ios::binary);
    const std::string in((std::istreambuf_iterator<char>(a)), {}), out((std::istreambuf_iterator<char>(b)), {});
    // What was read comes back byte for byte.
    if (out.size() > in.size() || in.compare(0, out.size(), out) != 0) __builtin_trap();
  }
  PL_Delete(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::filesystem::path file = bcam::fuzz::ScratchPath("correction");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
  }
  const PlKind kind = static_cast<PlKind>((data[0] & 3) % 3);
  const int32_t w = 1 + (data[1] & 15), h = 1 + (data[1] >> 4);
  switch ((data[0] >> 2) & 3) {
    case 0:
      Exercise<uint8_t>(0, true, w, h, kind, file);
      break;
    case 1:
      Exercise<uint16_t>(2, true, w, h, kind, file);
      break;
    case 2:
      Exercise<uint8_t>(8, false, w, h, kind, file);
      break;
    default:
      Exercise<uint8_t>(0, false, w, h, kind, file);
      break;
  }
  return 0;
}
