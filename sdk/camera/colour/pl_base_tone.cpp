// Tone and colour settings of the parameter layer: hue, saturation,
// brightness, contrast, gamma, monochrome output, the application's linear
// table and curves, the colour matrix and its switch, the level range, the
// step-enable byte, the demosaic methods. Values live in the active pipeline
// (the 8-bit one when it exists, else the 16-bit one), whose setters rebuild
// the tables off the frame path; the layer keeps the tables and the matrix
// for pipelines built later.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "camera/colour/colour_layer.h"
#include "camera/object/pl_base.h"
#include "camera/object/pl_base_constants.h"
#include "camera/object/param_convention.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "foundation/models/flags.h"
#include "foundation/models/table.h"
#include "pipeline/runs/api.h"
#include "pipeline/colour/tone.h"

namespace bcam {
namespace {

// One of hue (0), saturation (1), brightness (2) changed, the others kept.
HRESULT SetHsbPart(PlBase& layer, const char* name, int part, int32_t value, int32_t lo, int32_t hi) {
  const PlSettings* s = layer.ActiveSettings();
  // The settings pointer may be null up to here, so nothing reads through it before this result is
  // tested. A monochrome model is refused whatever the value.
  const HRESULT hr = ParamCheck(name).Capable(!MonoModel(layer)).Range(value, lo, hi).Object(s != nullptr).Result();
  if (hr < 0) return hr;
  LogSetting(name, value);
  // The pipeline takes the three values as one set, so the two unchanged ones are read back from
  // its settings. With 10, 128, 0 in force, part 1 set to 200 sends 10, 200, 0.
  int32_t v[3] = {s->hue, s->saturation, s->brightness};
  v[part] = value;
  OnActive(layer, [&](auto* p) { PL_SetHSB(p, v[0], v[1], v[2]); });
  return BRISOMATCAM_S_OK;
}

// The starting 1 stays when there is no active pipeline, so that case and a nonzero answer from
// the pipeline both come back as S_FALSE; only an answer of 0 gives S_OK.
HRESULT SetContrastGamma(PlBase& layer, int32_t contrast, int32_t gamma) {
  int result = 1;
  OnActive(layer, [&](auto* p) { result = PL_SetContrastGamma(p, contrast, gamma); });
  return result == 0 ? BRISOMATCAM_S_OK : BRISOMATCAM_S_FALSE;
}

// Exactly one of two tables given, on a model deeper than 8 bits.
bool OneTableMissing(const PlBase& layer, const void* a, const void* b) {
  // Two nulls compare equal and pass, so a caller may hand in neither table. On a model of at most
  // 8 bits a single table passes too.
  return layer.Row().max_bit_depth > 8 && ((a == nullptr) != (b == nullptr));
}

}  // namespace

HRESULT PlBase::SetHue(int32_t hue) { return SetHsbPart(*this, "SetHue", 0, hue, -180, 180); }
HRESULT PlBase::SetSaturation(int32_t saturation) { return SetHsbPart(*this, "SetSaturation", 1, saturation, 0, 255); }
HRESULT PlBase::SetBrightness(int32_t brightness) {
  return SetHsbPart(*this, "SetBrightness", 2, brightness, -255, 255);
}

HRESULT PlBase::SetContrast(int32_t contrast) {
  const PlSettings* s = ActiveSettings();
  const HRESULT hr = ParamCheck("SetContrast").Range(contrast, -255, 255).Object(s != nullptr).Result();
  if (hr < 0) return hr;
  LogSetting("SetContrast", contrast);
  // Contrast and gamma are set by one pipeline call, so the gamma in force goes along unchanged.
  return SetContrastGamma(*this, contrast, s->gamma);
}

HRESULT PlBase::SetGamma(int32_t gamma) {
  const int32_t maxGamma = Settings().MaxGamma;
  const PlSettings* s = ActiveSettings();
  // The range is tested and logged before the pipeline is looked for: an out-of-range gamma is
  // reported as such even without a pipeline, and a good one appears in the log even when the call
  // then fails for want of one.
  HRESULT hr = ParamCheck("SetGamma").Range(gamma, 20, maxGamma).Result();
  if (hr < 0) return hr;
  LogSetting("SetGamma", gamma);
  hr = ParamCheck("SetGamma").Object(s != nullptr).Result();
  if (hr < 0) return hr;
  // The stored contrast is sent again with the new gamma, held to the range SetContrast accepts: a
  // stored 300 would go out as 255.
  return SetContrastGamma(*this, std::clamp(s->contrast, -255, 255), gamma);
}

// Any of the five places may be null and is then skipped. Without an active pipeline the result is
// false and no place is written.
bool PlBase::GetToneSettings(int32_t* hue, int32_t* saturation, int32_t* brightness, int32_t* contrast,
                             int32_t* gamma) const {
  const PlSettings* s = ActiveSettings();
  if (s == nullptr) return false;
  if (hue) *hue = s->hue;
  if (saturation) *saturation = s->saturation;
  if (brightness) *brightness = s->brightness;
  if (contrast) *contrast = s->contrast;
  if (gamma) *gamma = s->gamma;
  return true;
}

HRESULT PlBase::SetMonochrome(bool on) {
  const HRESULT hr = ParamCheck("SetMonochrome").Capable(!MonoModel(*this)).Object(HasActivePipeline()).Result();
  if (hr < 0) return hr;
  LogSetting("SetMonochrome", on ? 1 : 0);
  OnActive(*this, [&](auto* p) { PL_SetMono(p, on); });
  return BRISOMATCAM_S_OK;
}

bool PlBase::GetMonochrome(bool* on) const {
  // The pointer is not const, although the method only reads, because atomic_ref is formed here on
  // a plain uint8_t.
  PlSettings* s = ActiveSettings();
  if (s == nullptr) return false;
  *on = std::atomic_ref<uint8_t>(s->mono).load(std::memory_order_relaxed) != 0;
  return true;
}

HRESULT PlBase::SetLinear(const uint8_t* table8, const uint16_t* table16) {
  // A lone table on a deep model is turned into a null pointer for the check, and `this`, which
  // cannot be null, is passed otherwise. The mismatch is thus reported the way a null argument is.
  const HRESULT hr = ParamCheck("SetLinear")
                         .Pointer(static_cast<const void*>(OneTableMissing(*this, table8, table16) ? nullptr : this))
                         .Result();
  if (hr < 0) return hr;
  linear8 = table8;
  linear16 = table16;
  // Both pipelines are updated, not just the active one, each with the table of its own sample
  // width. A null table is passed on as well.
  if (pipeline8 != nullptr) PL_SetLinear(pipeline8, table8);
  if (pipeline16 != nullptr) PL_SetLinear(pipeline16, table16);
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetCurve(const uint8_t* table8, const uint16_t* table16) {
  const HRESULT hr = ParamCheck("SetCurve")
                         .Capable(Row().curve != 0)
                         .Pointer(static_cast<const void*>(OneTableMissing(*this, table8, table16) ? nullptr : this))
                         .Result();
  if (hr < 0) return hr;
  curve8 = table8;
  curve16 = table16;
  // Unlike the linear table, each pipeline receives both curve tables, whatever its own sample
  // width.
  if (pipeline8 != nullptr) PL_SetCurveTables(pipeline8, table8, table16);
  if (pipeline16 != nullptr) PL_SetCurveTables(pipeline16, table8, table16);
  return BRISOMATCAM_S_OK;
}

// Null asks for the default: the model's own matrix when the global thisMatrix is set, else the
// identity. The matrix is stored even when no pipeline exists, and the call still succeeds.
HRESULT PlBase::SetColorMatrix(const double* matrix) {
  const HRESULT hr = ParamCheck("SetColorMatrix").Capable(!MonoModel(*this)).Result();
  if (hr < 0) return hr;
  if (matrix != nullptr)
    std::memcpy(colorMatrix, matrix, sizeof colorMatrix);
  else
    std::memcpy(colorMatrix, CurrentPlGlobals().thisMatrix ? Row().color_matrix : kIdentityMatrix, sizeof colorMatrix);
  ApplyColorMatrix();
  return BRISOMATCAM_S_OK;
}

void PlBase::SetMatrixSwitch(uint8_t on) {
  // The raw bytes are compared, so repeating a value does no work in the pipeline.
  if (on == colorMatrixOn) return;
  colorMatrixOn = on;
  ApplyColorMatrix();
}

void PlBase::ApplyColorMatrix() {
  // Written as a negated comparison so that a NaN in the first element also stops here. On this
  // return the pipeline keeps the matrix it has, whichever way the switch stands.
  if (!(colorMatrix[0] > kMatrixFloor) || !HasActivePipeline()) return;
  double m[9];
  if (colorMatrixOn) {
    // Normalising works on a copy: colorMatrix keeps the values as they were given, and each later
    // call starts again from them. With the switch off the identity is sent and colorMatrix stays
    // ready for switching back on.
    std::memcpy(m, colorMatrix, sizeof m);
    NormalizeMatrixRows(m);
  } else {
    std::memcpy(m, kIdentityMatrix, sizeof m);
  }
  OnActive(*this, [&](auto* p) { PL_SetColorMatrix(p, m); });
}

HRESULT PlBase::SetLevelRange(const uint16_t* low, const uint16_t* high) {
  const HRESULT hr = ParamCheck("put_LevelRange").Pointer(low, high).Object(HasActivePipeline()).Result();
  if (hr < 0) return hr;
  // The log reads all four entries of both arrays, so it has to stay behind the pointer check.
  BCAM_LOG_DEBUG("put_LevelRange", "low = %hu, %hu, %hu, %hu; high = %hu, %hu, %hu, %hu", low[0], low[1], low[2],
                 low[3], high[0], high[1], high[2], high[3]);
  uint8_t lo[4], hi[4];
  for (int c = 0; c < 4; ++c) {
    lo[c] = uint8_t(low[c]);
    hi[c] = uint8_t(high[c]);
  }
  OnActive(*this, [&](auto* p) { PL_SetLevelRange(p, lo, hi); });
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::GetLevelRange(uint16_t* low, uint16_t* high) const {
  const PlSettings* s = ActiveSettings();
  const HRESULT hr = ParamCheck("get_LevelRange").Pointer(low, high).Object(s != nullptr).Result();
  if (hr < 0) return hr;
  for (int c = 0; c < 4; ++c) {
    low[c] = s->levelLow[c];
    high[c] = s->levelHigh[c];
  }
  return BRISOMATCAM_S_OK;
}

HRESULT PlBase::SetLutSwitch(uint8_t mode) {
  // OnActive returns false when it found no pipeline to call, which is the one failure reported
  // here; the mode byte is passed on whole.
  if (!OnActive(*this, [&](auto* p) { PL_SetLutFlags(p, mode); })) return BRISOMATCAM_E_UNEXPECTED;
  return BRISOMATCAM_S_OK;
}

uint8_t PlBase::GetLutSwitch() const {
  PlSettings* s = ActiveSettings();
  // A result of 0 can mean either a mode byte of 0 or no active pipeline.
  return s != nullptr ? std::atomic_ref<uint8_t>(s->mode).load(std::memory_order_relaxed) : 0;
}

HRESULT PlBase::GetDemosaic(int32_t kind, int32_t* method) const {
  const PlSettings* s = ActiveSettings();
  if (s == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (method == nullptr) return BRISOMATCAM_E_POINTER;
  switch (kind) {
    case 0:
      // Kind 0 asks for one method covering video and still, which exists only while they agree.
      // With video 2 and still 3 it fails, while kinds 1 and 2 return 2 and 3.
      if (s->videoDemosaic != s->stillDemosaic) return BRISOMATCAM_E_INVALIDARG;
      *method = s->videoDemosaic;
      return BRISOMATCAM_S_OK;
    case 1:
      *method = s->videoDemosaic;
      return BRISOMATCAM_S_OK;
    case 2:
      *method = s->stillDemosaic;
      return BRISOMATCAM_S_OK;
    default:
      return BRISOMATCAM_E_INVALIDARG;
  }
}

HRESULT PlBase::SetDemosaic(uint8_t method, int32_t kind) {
  PlSettings* s = ActiveSettings();
  if (s == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (method > 4) return BRISOMATCAM_E_INVALIDARG;
  switch (kind) {
    case 0:
      // Only kind 0 reports an unchanged setting as S_FALSE; kinds 1 and 2 store the method and
      // return S_OK even when it was already in force.
      if (s->videoDemosaic == method && s->stillDemosaic == method) return BRISOMATCAM_S_FALSE;
      s->videoDemosaic = s->stillDemosaic = method;
      return BRISOMATCAM_S_OK;
    case 1:
      s->videoDemosaic = method;
      return BRISOMATCAM_S_OK;
    case 2:
      s->stillDemosaic = method;
      return BRISOMATCAM_S_OK;
    default:
      return BRISOMATCAM_E_INVALIDARG;
  }
}

bool PlBase::IsRotatedQuarter() const {
  const uint32_t flags = PipelineOutputFlags();
  // The first set bit of 90, 180, 270 counts.
  if (flags & kPlFlagRotate90) return true;
  // The 180 test must come before the 270 one: with both bits set the answer is false.
  if (flags & kPlFlagRotate180) return false;
  return (flags & kPlFlagRotate270) != 0;
}

bool PlBase::HasHdrFormat() const {
  // The end pointer is exclusive, so the entries examined are 14 to 18.
  return std::any_of(formatOffered + 14, formatOffered + 19, [](uint8_t offered) { return offered != 0; });
}

}  // namespace bcam
