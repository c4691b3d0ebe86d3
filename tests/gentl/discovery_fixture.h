// The bench of the discovery tests: a copy of the test producer (under a
// vendor's file name when asked) whose devices are simulated feature cameras
// behind the remote-device ports, and a manager that has loaded it. Passes
// run on the test's thread (`Pass()`), so every step is the test's.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gentl/entry/lookup.h"
#include "gentl/loading/manager.h"
#include "gentl_fixture.h"
#include "peers/feature_cam/feature_cam.h"

namespace bcam::test {

// A model name no other test of the process uses.
inline std::string UniqueModel(const std::string& stem) {
  static std::atomic<int> counter{0};
  return stem + std::to_string(counter++);
}

// A feature camera behind the producer's port; the description served
// zipped from its memory.
class CamPort {
 public:
  // `raw`: the camera sends the scene's own samples (no sensor response).
  CamPort(const std::string& model, const std::string& cls, const std::string& sn, const std::string& user = "",
          bool raw = false)
      : cam(ReadFile(HostPath(BCAM_FEATURE_CAM_ZIP)), raw) {
    cam.PokeText(0x0000, model);
    cam.PokeText(0x0020, cls);
    cam.PokeText(0x0030, sn);
    cam.PokeText(0x0040, user);
  }
  GentlSimPort Face() { return {Read, Write, this}; }
  std::string LocalUrl() const {
    char url[96];
    std::snprintf(url, sizeof url, "Local:feature_cam.zip;%llx;%zx",
                  (unsigned long long)featurecam::kDescriptionAddress, cam.Description().size());
    return url;
  }

  featurecam::FeatureCam cam;

 private:
  static GC_ERROR Read(void* ctx, uint64_t address, void* buffer, size_t* size) {
    uint64_t n = *size;
    const HRESULT hr = static_cast<CamPort*>(ctx)->cam.Read(address, buffer, &n);
    *size = size_t(n);
    return hr >= 0 ? GC_ERR_SUCCESS : GC_ERR_INVALID_ADDRESS;
  }
  static GC_ERROR Write(void* ctx, uint64_t address, const void* buffer, size_t* size) {
    uint64_t n = *size;
    const HRESULT hr = static_cast<CamPort*>(ctx)->cam.Write(address, buffer, &n);
    *size = size_t(n);
    return hr >= 0 ? GC_ERR_SUCCESS : GC_ERR_ACCESS_DENIED;
  }
};

// "file:" URL of a path in this program's form.
inline std::string FileUrl(const std::filesystem::path& path) {
#if defined(_WIN32)
  return "file:///" + path.generic_string();
#else
  return "file://" + path.generic_string();
#endif
}

// A description element around `body`, for module descriptions.
inline std::string ModuleXml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RegisterDescription ModelName=\"M\" "
         "xmlns=\"http://www.genicam.org/GenApi/Version_1_1\">\n" +
         body + "\n</RegisterDescription>\n";
}
inline std::string IntegerNode(const std::string& name, unsigned address) {
  return "<Integer Name=\"" + name + "\"><pValue>" + name + "R</pValue></Integer><IntReg Name=\"" + name +
         "R\"><Address>" + std::to_string(address) +
         "</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign>"
         "<Endianess>BigEndian</Endianess></IntReg>\n";
}
inline std::string EnumNode(const std::string& name, unsigned address,
                            const std::vector<std::pair<std::string, int>>& entries) {
  std::string s = "<Enumeration Name=\"" + name + "\">";
  for (const auto& [entry, value] : entries)
    s += "<EnumEntry Name=\"" + entry + "\"><Value>" + std::to_string(value) + "</Value></EnumEntry>";
  return s + "<pValue>" + name + "R</pValue></Enumeration><IntReg Name=\"" + name + "R\"><Address>" +
         std::to_string(address) +
         "</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign>"
         "<Endianess>BigEndian</Endianess></IntReg>\n";
}
inline std::string CommandNode(const std::string& name, unsigned address, int value) {
  return "<Command Name=\"" + name + "\"><pValue>" + name + "R</pValue><CommandValue>" + std::to_string(value) +
         "</CommandValue></Command><IntReg Name=\"" + name + "R\"><Address>" + std::to_string(address) +
         "</Address><Length>4</Length><AccessMode>WO</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign>"
         "<Endianess>BigEndian</Endianess></IntReg>\n";
}

inline uint32_t BigEndian(const uint8_t (&b)[4]) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

class Bench {
 public:
  explicit Bench(const std::string& fileName = "prod.cti") {
    file_ = CopyProducer(dir_.path() / fileName);
    sim_ = std::make_unique<SimProducer>(file_);
  }
  ~Bench() { manager_.reset(); }

  SimProducer& Sim() { return *sim_; }
  const std::filesystem::path& File() const { return file_; }
  const std::filesystem::path& Dir() const { return dir_.path(); }

  int Interface(const char* id, const char* tltype, const std::string& xml = "") {
    return Sim()->addInterface(id, tltype, xml.empty() ? nullptr : xml.c_str());
  }
  // A camera on interface `iface`; the URL is the camera's own unless given.
  CamPort& Camera(int iface, const std::string& id, const std::string& model, const std::string& cls,
                  const std::string& sn, const std::string& user = "", const char* url = nullptr,
                  const std::string& moduleXml = "") {
    cams_.push_back(std::make_unique<CamPort>(model, cls, sn, user, rawCameras));
    CamPort& c = *cams_.back();
    const std::string u = url != nullptr ? url : c.LocalUrl();
    Sim()->addDevice(iface, id.c_str(), u.c_str(), moduleXml.empty() ? nullptr : moduleXml.c_str(), c.Face());
    return c;
  }

  // Cameras added from now on send the scene's own samples.
  bool rawCameras = false;

  CtiMngr& Load() {
    manager_ = std::make_unique<CtiMngr>(ProducerList{file_}, nullptr);
    manager_->init();
    EXPECT_EQ(manager_->Modules().size(), 1u);
    return *manager_;
  }
  CtiMngr& Manager() { return *manager_; }
  CtiModule& Module() { return *manager_->Modules().at(0); }
  bool Pass() { return Module().loopiface(); }

  // The listed identifiers, in list order.
  std::vector<std::string> Listed() {
    std::vector<VaskcamDeviceV2> list;
    CtiEnumList(*manager_, list);
    std::vector<std::string> ids;
    for (const VaskcamDeviceV2& d : list) ids.push_back(CtiNarrow(d.id));
    return ids;
  }

 private:
  TempDir dir_;
  std::filesystem::path file_;
  std::vector<std::unique_ptr<CamPort>> cams_;
  std::unique_ptr<SimProducer> sim_;
  std::unique_ptr<CtiMngr> manager_;
};

}  // namespace bcam::test
