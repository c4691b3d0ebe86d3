// The once-only start of the GigE back-end and its process-wide entries.
#include "gige/control/backend.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "foundation/config/dll_cfg.h"
#include "foundation/enumeration/enumeration.h"
#include "foundation/log/log.h"
#include "foundation/startup/sequence.h"
#include "gige/control/cam.h"
#include "gige/control/manager.h"
#include "gige/net/settings.h"
#include "port/clock.h"

namespace bcam {

namespace {

std::atomic<uint32_t> g_startStamp{0};
std::atomic<GMngr*> g_manager{nullptr};

std::string Narrow(const BrisomatcamChar* id) {
  std::string out;
  if (id == nullptr) return out;
  for (; *id != 0; ++id) {
    const auto c = static_cast<uint32_t>(*id);
    if (c > 0xff) return std::string(1, '\0');  // matches no camera
    out.push_back(char(c));
  }
  return out;
}

std::string DisplayAddr(const IdText& id) {
  char text[16] = "";
  return GigeDisplayAddr(id.c_str(), text) == 0 ? std::string(text) : std::string();
}

void Fini() { gige_fini(); }

void PadCopy(uint8_t* out, const std::string& text) {
  std::memset(out, 0, 16);
  std::memcpy(out, text.c_str(), std::min<size_t>(text.size(), 15));
}

}  // namespace

int gige_init(const char* options, std::function<void()> callback) {
  uint32_t expected = 0;
  const uint32_t stamp = std::max<uint32_t>(uint32_t(port::NowMs()), 1);
  if (!g_startStamp.compare_exchange_strong(expected, stamp)) {
    GMngr* m = g_manager.load();
    if (m == nullptr || !callback) return 1;
    return m->AddCallback(std::move(callback)) ? 0 : 1;
  }
  const char* text = options != nullptr ? options : "";
  BCAM_LOG_DEBUG("gige_init", "opt = %s", text);
  GMngr::Options o;
  o.wifi = GigeWifiAllowed(text);
  if (const HRESULT hr = gigeos::Startup(); hr < 0) return hr;
  BCAM_LOG_DEBUG("ginit", "resendTrigger = %hu, timeout = %hu, retry = %hu", Settings().GvcpResendTrigger,
                 Settings().GvcpTimeout, Settings().GvcpRetry);
  auto* m = new GMngr(o, std::move(callback));
  g_manager.store(m);
  EnumBackendTable& enumeration = EnumBackends();
  enumeration.gige = GigeEnumList;
  enumeration.gigeDisplayAddr = DisplayAddr;
  Hooks().gigeFini = Fini;
  return 0;
}

void gige_fini() { delete g_manager.exchange(nullptr); }

GMngr* GigeManager() { return g_manager.load(); }

std::shared_ptr<GCam> GigeFind(const std::string& id) {
  GMngr* m = g_manager.load();
  return m != nullptr ? m->Find(id) : nullptr;
}

std::shared_ptr<GCam> GigeFind(const BrisomatcamChar* id) { return GigeFind(Narrow(id)); }

std::vector<std::shared_ptr<GCam>> GigeCameras() {
  GMngr* m = g_manager.load();
  return m != nullptr ? m->Cameras() : std::vector<std::shared_ptr<GCam>>{};
}

void GigeEnumList(std::vector<VaskcamDeviceV2>& records) {
  if (GMngr* m = g_manager.load()) m->EnumList(records);
}

HRESULT GigeDisplayAddr(const BrisomatcamChar* id, char* text) {
  if (g_manager.load() == nullptr) return BRISOMATCAM_E_UNEXPECTED;
  if (text == nullptr) return BRISOMATCAM_E_POINTER;
  const std::shared_ptr<GCam> cam = GigeFind(id);
  if (!cam) return BRISOMATCAM_E_INVALIDARG;
  const std::string& ip = cam->Ip();
  const size_t n = std::min<size_t>(ip.size(), 15);
  std::memcpy(text, ip.data(), n);
  text[n] = 0;
  return 0;
}

int GigeReadId(const std::string& id, const char* kind, unsigned length, void* out) {
  if (out == nullptr) return BRISOMATCAM_E_POINTER;
  if (kind == nullptr) return BRISOMATCAM_E_INVALIDARG;
  const std::shared_ptr<GCam> cam = GigeFind(id);
  if (!cam) return BRISOMATCAM_E_INVALIDARG;
  const GigeDescription& d = cam->Description();
  auto* bytes = static_cast<uint8_t*>(out);
  if (std::strcmp(kind, "mac") == 0 && length >= 6) {
    std::memcpy(bytes, d.mac.data(), 6);
    return 6;
  }
  if (std::strcmp(kind, "ip") == 0 && length >= 49) {
    bytes[0] = d.ipcfg;
    PadCopy(bytes + 1, d.ip);
    PadCopy(bytes + 17, d.ipblock2);
    PadCopy(bytes + 33, d.ipblock3);
    return 49;
  }
  return BRISOMATCAM_E_INVALIDARG;
}

HRESULT GigeWriteId(const std::string& id, const char* kind, unsigned length, const void* data) {
  if (data == nullptr) return BRISOMATCAM_E_POINTER;
  if (kind == nullptr) return BRISOMATCAM_E_INVALIDARG;
  const std::shared_ptr<GCam> cam = GigeFind(id);
  if (!cam) return BRISOMATCAM_E_INVALIDARG;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (std::strcmp(kind, "mac") == 0 && length == 6) return cam->putdata(GIGE_PARA_NEW_MAC, bytes, 6, 40);
  if (std::strcmp(kind, "ip") == 0 && length == 49) return cam->putdata(GIGE_PARA_IP_SETTINGS, bytes, 49, 40);
  return BRISOMATCAM_E_INVALIDARG;
}

namespace gige_detail {
void ResetForTest() {
  gige_fini();
  g_startStamp = 0;
}
}  // namespace gige_detail

}  // namespace bcam
