#include "gentl/discovery/records.h"

#include <algorithm>

#include "foundation/log/log.h"
#include "foundation/models/table.h"
#include "gentl/discovery/ports.h"
#include "tl/access/primitives.h"

namespace bcam {

namespace {

// Copies narrow text into a record field of 64 characters, cut at 63.
void Widen(BrisomatcamChar (&out)[64], std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), 63);
  for (size_t i = 0; i < n; ++i) out[i] = BrisomatcamChar(static_cast<unsigned char>(text[i]));
  out[n] = 0;
}

void CopyName(BrisomatcamChar (&out)[64], const BrisomatcamChar* name) {
  size_t n = 0;
  for (; name != nullptr && name[n] != 0 && n < 63; ++n) out[n] = name[n];
  out[n] = 0;
}

}  // namespace

CtiCam::CtiCam(CtiModule* module, std::shared_ptr<CtiInterface> iface, std::string identifier,
               std::shared_ptr<TLCamXml> camera, std::shared_ptr<TLXml> deviceModule)
    : CtiCamBase(std::move(identifier), std::move(iface), 0),
      module_(module),
      camera_(std::move(camera)),
      deviceModule_(std::move(deviceModule)) {
  BCAM_LOG_DEBUG("CtiCam", "id = %s", Identifier().c_str());
  Widen(record_.id, Identifier());
  record_.model = FindOrAddModelByName(camera_->model.c_str(), camera_->row, false);
  if (record_.model != nullptr) CopyName(record_.displayname, record_.model->name);
}

CtiCam::~CtiCam() { BCAM_LOG_DEBUG("~CtiCam", "id = %s", Identifier().c_str()); }

void CtiCam::ConnectionConfig(PORT_HANDLE handle) const {
  const TLNode* node = camera_->FindNode("ConnectionConfig");
  if (node == nullptr || node->enumeration.count <= 1) return;
  const PortReadFn read = CtiReadPort(module_->Functions(), handle);
  uint32_t value = 0, def = 0;
  if (TLReadIntegral<uint32_t>(read, camera_.get(), "ConnectionConfig", &value, 0) < 0) return;
  if (TLReadIntegral<uint32_t>(read, camera_.get(), "ConnectionConfigDefault", &def, 0) < 0) return;
  BCAM_LOG_DEBUG("ConnectionConfig", "val = 0x%08x, default = 0x%08x", value, def);
  if (value == def) return;
  const HRESULT hr = WriteIntegral<uint32_t>(CtiWritePort(module_->Functions(), handle), *node, def, 0);
  BCAM_LOG_DEBUG("ConnectionConfig", "hr = 0x%08x", unsigned(hr));
}

}  // namespace bcam
