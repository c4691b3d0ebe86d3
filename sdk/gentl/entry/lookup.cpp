#include "gentl/entry/lookup.h"

#include "gentl/entry/backend.h"

namespace bcam {

namespace {

template <class Match>
std::shared_ptr<CtiCam> Search(CtiMngr& m, Match match) {
  std::lock_guard<std::mutex> managerLock(m.Lock());
  for (const auto& module : m.Modules()) {
    std::lock_guard<std::mutex> lock(module->DeviceLock());
    for (const auto& [id, record] : module->Devices()) {
      if (!record->Full()) continue;
      auto cam = std::static_pointer_cast<CtiCam>(record);
      if (match(*cam->Camera())) return cam;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<uint32_t> cti_index(const std::string& id) {
  if (id.empty() || id[0] != '^') return std::nullopt;
  const size_t end = id.find('^', 1);
  if (end == std::string::npos || end == 1 || end - 1 > 7) return std::nullopt;
  uint32_t index = 0;
  for (size_t i = 1; i < end; ++i) {
    if (id[i] < '0' || id[i] > '9') return std::nullopt;
    index = index * 10 + uint32_t(id[i] - '0');
  }
  return index;
}

void CtiEnumList(std::vector<VaskcamDeviceV2>& list) {
  if (CtiMngr* m = CtiManager()) CtiEnumList(*m, list);
}

std::shared_ptr<CtiCam> CtiFind(const std::string& text) {
  CtiMngr* m = CtiManager();
  return m != nullptr ? CtiFind(*m, text) : nullptr;
}

void CtiEnumList(const CtiMngr& manager, std::vector<VaskcamDeviceV2>& list) {
  if (!manager.Loaded()) return;
  for (const auto& module : manager.Modules()) {
    const uint32_t g = module->Generation().load();
    std::lock_guard<std::mutex> lock(module->DeviceLock());
    for (const auto& [id, record] : module->Devices())
      if (record->Full() && record->Generation().load() >= g)
        list.push_back(static_cast<const CtiCam&>(*record).Record());
  }
}

std::shared_ptr<CtiCam> CtiFind(CtiMngr& manager, const std::string& text) {
  CtiMngr* m = &manager;
  if (!m->Loaded() || text.empty()) return nullptr;
  if (text[0] == '^') {
    const std::optional<uint32_t> index = cti_index(text);
    if (!index || *index >= m->Modules().size()) return nullptr;
    const CtiModule& module = *m->Modules()[*index];
    std::lock_guard<std::mutex> lock(module.DeviceLock());
    const auto it = module.Devices().find(text);
    if (it == module.Devices().end() || !it->second->Full()) return nullptr;
    return std::static_pointer_cast<CtiCam>(it->second);
  }
  if (text.rfind("sn:", 0) == 0) {
    const std::string sn = text.substr(3);
    return Search(*m, [&sn](const TLCamXml& c) { return std::string(c.deviceid.c_str()) == sn; });
  }
  if (text.rfind("name:", 0) == 0) {
    const std::string name = text.substr(5);
    return Search(*m, [&name](const TLCamXml& c) {
      const std::string user = c.userid.c_str();
      return !user.empty() && user == name;
    });
  }
  return nullptr;
}

std::string CtiNarrow(const BrisomatcamChar* id) {
  std::string out;
  for (; id != nullptr && *id != 0; ++id) {
    const auto c = static_cast<uint32_t>(*id);
    if (c > 0xff) return std::string(1, '\0');
    out.push_back(char(c));
  }
  return out;
}

HRESULT CtiIsBusy(const BrisomatcamChar* id) {
  if (id == nullptr || CtiManager() == nullptr) return BRISOMATCAM_E_INVALIDARG;
  return CtiFind(CtiNarrow(id)) ? BRISOMATCAM_E_NOTIMPL : BRISOMATCAM_E_INVALIDARG;
}

HRESULT CtiReplug(const BrisomatcamChar* id) {
  CtiMngr* m = CtiManager();
  if (m == nullptr) return BRISOMATCAM_E_NOTIMPL;
  const std::string text = CtiNarrow(id);
  const std::optional<uint32_t> index = cti_index(text);
  if (!m->Loaded() || !index || *index >= m->Modules().size()) return BRISOMATCAM_E_INVALIDARG;
  return m->Modules()[*index]->replug(text);
}

}  // namespace bcam
