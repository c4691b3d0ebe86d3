#include "tl/access/feature_access.h"

#include <cinttypes>
#include <cstring>

#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"

namespace bcam {
namespace {

const std::shared_ptr<const FeatureSources>& Detached() {
  static const auto kNone = std::make_shared<const FeatureSources>();
  return kNone;
}

// The device-module node that stands for a camera feature, or null.
const TLNode* Counterpart(const FeatureSources& s, const char* name) {
  if (!s.mirrored || s.module.description == nullptr) return nullptr;
  const auto match = s.module.description->MatchNodeName(name);
  return match ? s.module.description->FindNode(*match) : nullptr;
}

bool ReadBack(const FeatureSources& s, HRESULT hr) { return hr >= 0 && s.magewell && Settings().ReadMagewell; }

}  // namespace

void FeatureAccess::Attach(FeatureSources sources) {
  auto next = std::make_shared<const FeatureSources>(std::move(sources));
  std::lock_guard<std::mutex> lock(mutex_);
  sources_ = std::move(next);
}

void FeatureAccess::Detach() {
  std::shared_ptr<const FeatureSources> old;
  std::lock_guard<std::mutex> lock(mutex_);
  old.swap(sources_);
}

std::shared_ptr<const FeatureSources> FeatureAccess::Sources() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sources_ ? sources_ : Detached();
}

HRESULT FeatureAccess::PutIntegral(const char* name, uint64_t widened, uint32_t offset) const {
  const auto s = Sources();
  const TLXml* camera = s->camera.description.get();
  if (camera == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = camera->FindNode(name);
  if (node == nullptr) {
    BCAM_LOG_DEBUG("TLWriteIntegral", "notimpl, %s", name);
    return BRISOMATCAM_E_NOTIMPL;
  }
  HRESULT hr = WriteIntegralBits(s->camera.write, *node, widened, offset);
  if (hr < 0) return hr;
  const TLNode* counterpart = Counterpart(*s, name);
  if (counterpart == nullptr) return hr;
  hr = WriteIntegralBits(s->module.write, *counterpart, widened, offset);
  if (ReadBack(*s, hr)) {
    uint64_t read = 0;
    ReadIntegralBits(s->module.read, s->module.description.get(), counterpart->name.c_str(), &read, offset);
    BCAM_LOG_DEBUG("put_integral", "%s, write = %u, read = %u", name, unsigned(uint32_t(widened)),
                   unsigned(uint32_t(read)));
  }
  return hr;
}

HRESULT FeatureAccess::PutBool(const char* name, bool on, uint8_t integerValue, uint32_t offset) const {
  const auto s = Sources();
  const TLXml* camera = s->camera.description.get();
  if (camera == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = camera->FindNode(name);
  if (node == nullptr) {
    BCAM_LOG_DEBUG("TLWriteBool", "notimpl, %s", name);
    return BRISOMATCAM_E_NOTIMPL;
  }
  switch (node->kind) {
    case NodeKind::Integer:
    case NodeKind::Enumeration:
      return WriteIntegral<int32_t>(s->camera.write, *node, integerValue, 0);
    case NodeKind::Boolean:
      return WriteIntegral<uint8_t>(s->camera.write, *node, on ? node->boolean.onValue : node->boolean.offValue, 0);
    default:
      BCAM_LOG_DEBUG("TLWriteBool", "bad type, %s", name);
      return BRISOMATCAM_E_INVALIDARG;
  }
}

HRESULT WriteEnumEntry(const PortWriteFn& port, const TLXml* description, const char* name, const char* entry,
                       uint32_t offset) {
  if (description == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = description->FindNode(name);
  if (node == nullptr) {
    BCAM_LOG_DEBUG("TLWriteEnum", "notimpl, %s", name);
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (node->kind != NodeKind::Enumeration) {
    BCAM_LOG_DEBUG("TLWriteEnum", "invalidarg, %s", name);
    return BRISOMATCAM_E_INVALIDARG;
  }
  const auto& e = node->enumeration;
  const std::string_view wanted = entry != nullptr ? entry : "";
  for (uint32_t i = 0; i < e.count && i < e.entryNames.size() && i < e.entryValues.size(); ++i)
    if (e.entryNames[i] == wanted) return WriteIntegral<uint32_t>(port, *node, uint32_t(e.entryValues[i]), offset);
  BCAM_LOG_DEBUG("TLWriteEnum", "invalidarg, %s, %s", name, entry != nullptr ? entry : "");
  return BRISOMATCAM_E_INVALIDARG;
}

HRESULT FeatureAccess::put_enum(const char* name, const char* entry, uint32_t offset) const {
  const auto s = Sources();
  const TLXml* camera = s->camera.description.get();
  if (!s->mirrored) return WriteEnumEntry(s->camera.write, camera, name, entry, 0);
  if (camera == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* counterpart = Counterpart(*s, name);
  HRESULT hr = BRISOMATCAM_S_OK;
  if (std::strcmp(name, "PixelFormat") == 0) {
    if (s->rawFormatCount >= 2) {
      hr = WriteEnumEntry(s->camera.write, camera, name, entry, 0);
      if (hr < 0) return hr;
    }
  } else {
    // The camera's own node first: the setting is the camera's. A feature
    // only the device module has goes to the module alone.
    hr = WriteEnumEntry(s->camera.write, camera, name, entry, 0);
    if (hr < 0 && !(hr == BRISOMATCAM_E_NOTIMPL && counterpart != nullptr)) return hr;
  }
  if (counterpart == nullptr) return hr;
  hr = WriteEnumEntry(s->module.write, s->module.description.get(), counterpart->name.c_str(), entry, 0);
  if (ReadBack(*s, hr)) {
    uint64_t read = 0;
    ReadIntegralBits(s->module.read, s->module.description.get(), counterpart->name.c_str(), &read, 0);
    BCAM_LOG_DEBUG("put_enum", "%s, write = %s, read = %u", name, entry != nullptr ? entry : "",
                   unsigned(uint32_t(read)));
  }
  return hr;
}

HRESULT WriteCommand(const PortWriteFn& port, const TLXml* description, const char* name) {
  if (description == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  const TLNode* node = description->FindNode(name);
  if (node == nullptr) {
    BCAM_LOG_DEBUG("TLWriteCommand", "notimpl, %s", name);
    return BRISOMATCAM_E_NOTIMPL;
  }
  if (node->kind != NodeKind::Command) {
    BCAM_LOG_DEBUG("TLWriteCommand", "invalidarg, %s", name);
    return BRISOMATCAM_E_INVALIDARG;
  }
  return WriteIntegral<uint32_t>(port, *node, uint32_t(node->command.commandValue), 0);
}

HRESULT FeatureAccess::put_command(const char* name, uint32_t offset) const {
  const auto s = Sources();
  return WriteCommand(s->camera.write, s->camera.description.get(), name);
}

HRESULT FeatureAccess::put_string(const char* name, const char* text, uint32_t offset) const {
  const auto s = Sources();
  return TLWriteString(s->camera.write, s->camera.description.get(), name, text);
}

}  // namespace bcam
