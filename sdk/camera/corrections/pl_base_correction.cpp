// The parameter layer's calibrations, correction files and dynamic-defect
// percentages, on the 8-bit pipeline when it exists, else the 16-bit one.
#include "camera/object/pl_base.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "foundation/log/log.h"
#include "pipeline/corrections/correction_file.h"
#include "pipeline/corrections/corrections.h"
#include "pipeline/corrections/dynamic_defect.h"
#include "usb/device/cam.h"

#include <algorithm>

namespace bcam {

namespace {

constexpr const char* kOnceNames[3] = {"OnceFfc", "OnceDfc", "OnceFpnc"};
constexpr const char* kImportNames[3] = {"FfcImport", "DfcImport", "FpncImport"};

PlKind KindOf(uint8_t kind) { return static_cast<PlKind>(kind < 3 ? kind : 2); }

}  // namespace

HRESULT PlBase::OnceCorrection(uint8_t kind) {
  if (LogDebugOn()) LogPrintf("%s", kOnceNames[kind < 3 ? kind : 2]);
  if (pipeline8 != nullptr) return PL_CorrectionOnce(*pipeline8, KindOf(kind));
  if (pipeline16 != nullptr) return PL_CorrectionOnce(*pipeline16, KindOf(kind));
  return BRISOMATCAM_E_UNEXPECTED;
}

void PlBase::GetCorrectionSize(int32_t& width, int32_t& height) const {
  uint32_t w, h;
  const CamRect roi = device != nullptr ? device->roi : CamRect{};
  if (roi.left != 0 || roi.top != 0 || roi.right != 0 || roi.bottom != 0) {
    w = uint32_t(roi.right - roi.left);
    h = uint32_t(roi.bottom - roi.top);
  } else {
    CurrentFrameSize(w, h);
  }
  const uint32_t soft = device != nullptr ? (device->binning & 0x7Fu) : 1u;
  if (soft > 1) {
    w = (w / soft) & ~1u;
    h = (h / soft) & ~1u;
  }
  width = int32_t(w);
  height = int32_t(h);
}

HRESULT PlBase::CorrectionExport(uint8_t kind, const BrisomatcamChar* path) {
  int32_t w, h;
  GetCorrectionSize(w, h);
  if (pipeline8 != nullptr) return PL_CorrectionExport(pipeline8, KindOf(kind), path, w, h);
  if (pipeline16 != nullptr) return PL_CorrectionExport(pipeline16, KindOf(kind), path, w, h);
  return BRISOMATCAM_E_UNEXPECTED;
}

HRESULT PlBase::CorrectionImport(uint8_t kind, const BrisomatcamChar* path) {
  BCAM_LOG_DEBUG(kImportNames[kind < 3 ? kind : 2], BCAM_FMT_WS, path != nullptr ? path : BCAM_PATH(""));
  int32_t w, h;
  GetCorrectionSize(w, h);
  if (pipeline8 != nullptr) return PL_CorrectionImport(pipeline8, KindOf(kind), path, w, h);
  if (pipeline16 != nullptr) return PL_CorrectionImport(pipeline16, KindOf(kind), path, w, h);
  return BRISOMATCAM_E_UNEXPECTED;
}

HRESULT PlBase::SetDynamicDefect(uint16_t t1, uint16_t t2) {
  Cam* cam = device;
  const DynamicDefectForward forward = [cam](uint16_t a, uint16_t b) {
    return cam != nullptr ? cam->bSetDynamicDefect(a, b) : BRISOMATCAM_E_UNEXPECTED;
  };
  if (pipeline8 != nullptr) return PL_SetDynamicDefect(pipeline8, t1, t2, forward);
  return PL_SetDynamicDefect(pipeline16, t1, t2, forward);
}

uint32_t PlBase::GetDynamicDefect() const {
  const PlSettings* s = pipeline8 != nullptr    ? &pipeline8->settings
                        : pipeline16 != nullptr ? &pipeline16->settings
                                                : nullptr;
  return s != nullptr ? uint32_t(s->defectT1) << 16 | s->defectT2 : 0u;
}

}  // namespace bcam
