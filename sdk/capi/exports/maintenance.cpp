// Maintenance exports: a camera named by its id, without a handle.
#include <algorithm>

#include "capi/open/export_frame.h"
#include "foundation/log/log.h"
#include "foundation/enumeration/maintenance.h"
#include "gentl/entry/lookup.h"
#include "models/gige_impl.h"
#include "pcie/manager/manager.h"
#if !defined(_WIN32)
#include "foundation/enumeration/hot_plug.h"
#endif

namespace {

const BrisomatcamChar kEmpty[] = {0};

const BrisomatcamChar* Shown(const BrisomatcamChar* id) { return id != nullptr ? id : kEmpty; }

// The checks re-plug and enable share: null or empty ids are refused, GigE
// and GenTL ids are not handled here.
HRESULT CheckMaintId(const BrisomatcamChar* id, bcam::MaintId& out) {
  if (id == nullptr || id[0] == 0) return BRISOMATCAM_E_INVALIDARG;
  out = bcam::ClassifyMaintId(id);
  if (out.target == bcam::MaintTarget::kNone || out.target == bcam::MaintTarget::kGige ||
      out.target == bcam::MaintTarget::kGentl)
    return BRISOMATCAM_E_NOTIMPL;
  return BRISOMATCAM_S_OK;
}

}  // namespace

extern "C" {

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_Replug(const BrisomatcamChar* id) {
  if (bcam::LogDebugOn()) bcam::LogApiArgs("Api_Replug", BCAM_FMT_WS, Shown(id));
  bcam::MaintId m;
  const HRESULT hr = CheckMaintId(id, m);
  // A GenTL id is the power cycle of its CoaXPress camera.
  if (m.target == bcam::MaintTarget::kGentl) return bcam::CtiReplug(id);
  if (hr != BRISOMATCAM_S_OK) return hr;
  // A frame-grabber id names no USB device.
  if (m.target == bcam::MaintTarget::kPcie) return BRISOMATCAM_E_INVALIDARG;
  return bcam::UsbReplugById(m.bare);
}
BCAM_DEFINE_ALIAS(HRESULT, DllReplug, Brisomatcam_Replug, (const BrisomatcamChar* id))

BRISOMATCAM_API HRESULT BRISOMATCAM_CALL Brisomatcam_Enable(const BrisomatcamChar* id, int enable) {
  if (bcam::LogDebugOn()) bcam::LogApiArgs("Api_Enable", BCAM_FMT_WS ", %d", Shown(id), enable);
  bcam::MaintId m;
  HRESULT hr = CheckMaintId(id, m);
  if (hr == BRISOMATCAM_E_NOTIMPL && m.target == bcam::MaintTarget::kGentl) hr = BRISOMATCAM_E_INVALIDARG;
  if (hr != BRISOMATCAM_S_OK) return hr;
  if (m.target == bcam::MaintTarget::kPcie) return BRISOMATCAM_E_INVALIDARG;
  return bcam::UsbEnableById(m.bare, enable != 0);
}

// GigE ids ask the GigE list (an unknown camera: E_INVALIDARG), GenTL ids
// the GenTL back-end, frame-grabber ids the PCIe back-end (E_NOTIMPL for a
// camera it knows: it has no busy answer).
BRISOMATCAM_API HRESULT BRISOMATCAM_CALL DllIsBusy(const BrisomatcamChar* id) {
  if (id == nullptr || id[0] == 0) return BRISOMATCAM_E_INVALIDARG;
  const bcam::MaintId m = bcam::ClassifyMaintId(id);
  const bcam::IdText text(id);
  if (m.target == bcam::MaintTarget::kGige) return bcam::GigeIsBusy(text);
  if (m.target == bcam::MaintTarget::kGentl) return bcam::CtiIsBusy(id);
  if (m.target == bcam::MaintTarget::kPcie) return bcam::pcie::PciIsBusy(id);
  if (m.target != bcam::MaintTarget::kUsb) return BRISOMATCAM_E_INVALIDARG;
  // A "sn:" or "name:" id may name a GigE camera: the GigE list answers
  // first, a USB camera of that id otherwise.
  const HRESULT gige = bcam::GigeIsBusy(text);
  if (gige != BRISOMATCAM_E_INVALIDARG) return gige;
  const HRESULT pcie = bcam::pcie::PciIsBusy(id);
  if (pcie != BRISOMATCAM_E_INVALIDARG) return pcie;
  return bcam::UsbIsBusyById(m.bare);
}

// Writes at most kDumpStackMaxTexts texts (nearest ancestor first), each cut
// to kDumpStackTextChars characters with its terminator, and stops at the
// first null pointer of the caller's array.
BRISOMATCAM_API void BRISOMATCAM_CALL DllDumpStack(const BrisomatcamChar* id, BrisomatcamChar** texts) {
  if (id == nullptr || id[0] == 0 || texts == nullptr) return;
  const bcam::MaintId m = bcam::ClassifyMaintId(id);
  if (m.target != bcam::MaintTarget::kUsb) return;
  const std::vector<bcam::IdText> stack = bcam::UsbDeviceStack(m.bare);
  for (size_t i = 0; i < stack.size() && i < bcam::kDumpStackMaxTexts && texts[i] != nullptr; ++i) {
    const size_t n = std::min(stack[i].size(), bcam::kDumpStackTextChars - 1);
    std::copy_n(stack[i].data(), n, texts[i]);
    texts[i][n] = 0;
  }
}

#if !defined(_WIN32)
BRISOMATCAM_API void BRISOMATCAM_CALL Brisomatcam_HotPlug(BrisomatcamHotPlugCallback callback, void* ctx) {
  bcam::HotPlugStart(callback, ctx);
}
#endif

}  // extern "C"
