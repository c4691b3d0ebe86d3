// Enumeration and open tests: test models in the process-wide model table
// whose factory builds a simulated camera, a USB device list given through
// the platform's seam (the libusb list on Linux, the vendor-driver names and
// SetupAPI interface paths on Windows), and the other back-ends' lists.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/enumeration/enumeration.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/table.h"
#include "models/model_factories.h"
#include "foundation/enumeration/open_dispatch.h"
#include "peers/sim/sim_camera.h"
#include "support/log_capture.h"
#if defined(_WIN32)
#include "platform/windows/system/setupapi_list.h"
#else
#include "platform/linux/usb/device/id.h"
#endif

namespace bcam::enumtest {

// Narrow test text as id characters.
inline IdText T(const std::string& s) { return IdText(s.begin(), s.end()); }
inline std::string N(const BrisomatcamChar* s) {
  std::string out;
  for (; *s != 0; ++s) out.push_back(static_cast<char>(*s));
  return out;
}

// What the test factory was given, one entry per camera built.
struct Built {
  IdText id;
  bool ae;
};
inline std::vector<Built>& BuiltCameras() {
  static std::vector<Built> built;
  return built;
}

inline HVaskcam TestFactory(const OpenContext* ctx, Implcfg* cfg, const VaskcamModelV2* model) {
  BuiltCameras().push_back({ctx != nullptr && ctx->deviceId != nullptr ? IdText(ctx->deviceId) : IdText(), cfg->ae});
  return sim::NewSimCamera(ctx, cfg, model);
}

// A test model named `name` with USB product id `pid`, added to the table
// once per process (rows are never removed).
inline const VaskcamModelV2* TestModel(const std::string& name, uint16_t pid, uint64_t flag = 0) {
  static sim::SimRow base;
  static std::list<IdText> names;
  static std::map<std::pair<std::string, uint16_t>, const VaskcamModelV2*> added;
  auto& slot = added[{name, pid}];
  if (slot != nullptr) return slot;
  ModelRow* row = ClaimModelRow();
  if (row == nullptr) return nullptr;
  const char* cls = base.row.model_class;
  *row = base.row;
  row->model_class = nullptr;
  row->factory = &TestFactory;
  row->model.name = names.emplace_back(T(name)).c_str();
  row->model.flag |= flag;
  row->pid[0] = pid;
  row->pid[1] = row->pid[2] = 0;
  CompleteModelInfo(&row->model, false);
  row->model_class = cls;
  return slot = &row->model;
}

inline uint16_t PidOf(const VaskcamModelV2* m) { return RowOf(m)->pid[0]; }

// A record as a back-end gives it.
inline VaskcamDeviceV2 Record(const std::string& name, const std::string& id, const VaskcamModelV2* model) {
  VaskcamDeviceV2 d{};
  CopyRecordText(d.displayname, T(name).c_str());
  CopyRecordText(d.id, T(id).c_str());
  d.model = model;
  return d;
}

inline std::string HexPid(uint16_t pid) {
  char b[8];
  std::snprintf(b, sizeof b, "%04x", unsigned(pid));
  return b;
}

constexpr const char* kWinUsbText = "{05476310-0000-0000-0000-000000000000}";
constexpr const char* kUsbClassText = "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// A device path of the SDK's WinUSB interface (or the generic USB class).
inline std::string DevicePath(uint16_t vid, uint16_t pid, const std::string& instance, bool generic = false,
                              bool upper = false) {
  char head[40];
  std::snprintf(head, sizeof head, upper ? "\\\\?\\USB#VID_%04X&PID_%04X#" : "\\\\?\\usb#vid_%04x&pid_%04x#",
                unsigned(vid), unsigned(pid));
  return head + instance + "#" + (generic ? kUsbClassText : kWinUsbText);
}

// The USB devices present, through the platform's seam, and the other
// back-ends' lists; everything is put back at the end of the test.
class EnumTest : public ::testing::Test {
 protected:
  EnumTest() : enumSaved_(EnumBackends()), openSaved_(OpenBackends()) {
#if defined(_WIN32)
    sysSaved_ = UsbSystemListSource();
    UsbSystemLists& sys = UsbSystemListSource();
    sys.dosDeviceExists = [this](const wchar_t* name) { return dosNames.count(name) != 0; };
    sys.version61 = [this] { return version61; };
    sys.interfacePaths = [this](const GUID& cls, std::vector<std::wstring>& paths) {
      const bool generic = cls.Data1 == 0xA5DCBF10;
      for (const std::string& p : generic ? genericPaths : winUsbPaths) paths.emplace_back(T(p));
      return true;
    };
#else
    sourceSaved_ = UsbDeviceListSource();
    UsbDeviceListSource() = [this](DeviceList& list) { list.insert(list.end(), usb.begin(), usb.end()); };
#endif
    BuiltCameras().clear();
  }
  ~EnumTest() override {
#if defined(_WIN32)
    UsbSystemListSource() = sysSaved_;
#else
    UsbDeviceListSource() = sourceSaved_;
#endif
    EnumBackends() = enumSaved_;
    OpenBackends() = openSaved_;
  }

  // Plugs a camera of `model` in as its `n`-th device; answers the id it is
  // listed under (Linux: bus 1, port n, address n + 10; Windows: a WinUSB
  // device path).
  IdText Plug(const VaskcamModelV2* model, unsigned n) {
#if defined(_WIN32)
    const std::string path = DevicePath(0x0547, PidOf(model), "6&1a2b&0&" + std::to_string(n));
    winUsbPaths.push_back(path);
    return T(path.substr(0, path.rfind('#')));
#else
    const std::string id = FormatUsbId(1, uint8_t(n), uint8_t(n + 10), 0x0547, PidOf(model));
    usb.push_back(Record(N(model->name), id, model));
    return T(id);
#endif
  }

  static std::vector<VaskcamDeviceV2> List(unsigned (*fn)(VaskcamDeviceV2*)) {
    std::vector<VaskcamDeviceV2> out(kEnumArrayRecords);
    out.resize(fn(out.data()));
    return out;
  }
  static std::vector<std::string> Names(const std::vector<VaskcamDeviceV2>& list) {
    std::vector<std::string> names;
    for (const auto& d : list) names.push_back(N(d.displayname));
    return names;
  }
  static std::vector<std::string> Ids(const std::vector<VaskcamDeviceV2>& list) {
    std::vector<std::string> ids;
    for (const auto& d : list) ids.push_back(N(d.id));
    return ids;
  }

#if defined(_WIN32)
  std::set<std::wstring> dosNames;
  bool version61 = true;
  std::vector<std::string> winUsbPaths, genericPaths;
#else
  DeviceList usb;
#endif

 private:
  EnumBackendTable enumSaved_;
  OpenBackendTable openSaved_;
#if defined(_WIN32)
  UsbSystemLists sysSaved_;
#else
  std::function<void(DeviceList&)> sourceSaved_;
#endif
};

}  // namespace bcam::enumtest
