// The device records of a GenTL module's map, keyed by the identifier
// "^<module index>^<GenTL device id>":
//   CtiCamBase  a bare record (a device that could not be opened or
//               described within a pass; never listed);
//   CtiCam      a full record: the camera's description, its device module's
//               description (may be null), its model row and the
//               enumeration record the SDK's list copies.
// Records are shared: the map, and every open camera, hold them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "brisomatcam.h"
#include "gentl/loading/module.h"
#include "tl/camera/camera_description.h"

namespace bcam {

class CtiCamBase {
 public:
  CtiCamBase(std::string identifier, std::shared_ptr<CtiInterface> iface, uint32_t generation)
      : identifier_(std::move(identifier)), iface_(std::move(iface)), generation_(generation) {}
  virtual ~CtiCamBase() = default;
  CtiCamBase(const CtiCamBase&) = delete;
  CtiCamBase& operator=(const CtiCamBase&) = delete;

  const std::string& Identifier() const { return identifier_; }
  const std::shared_ptr<CtiInterface>& Interface() const { return iface_; }
  std::atomic<uint32_t>& Generation() { return generation_; }
  virtual bool Full() const { return false; }

 private:
  std::string identifier_;
  std::shared_ptr<CtiInterface> iface_;
  std::atomic<uint32_t> generation_;
};

class CtiCam : public CtiCamBase {
 public:
  // The model row: found or added by the description's model name
  // (FindOrAddModelByName); Model() is null when the table is full.
  CtiCam(CtiModule* module, std::shared_ptr<CtiInterface> iface, std::string identifier,
         std::shared_ptr<TLCamXml> camera, std::shared_ptr<TLXml> deviceModule);
  ~CtiCam() override;
  bool Full() const override { return true; }

  // Writes "ConnectionConfig" back to "ConnectionConfigDefault" through the
  // port over `handle` when they differ and the node has more than one entry.
  void ConnectionConfig(PORT_HANDLE handle) const;

  CtiModule* Module() const { return module_; }
  const VaskcamModelV2* Model() const { return record_.model; }
  const VaskcamDeviceV2& Record() const { return record_; }
  const std::shared_ptr<TLCamXml>& Camera() const { return camera_; }
  const std::shared_ptr<TLXml>& DeviceModule() const { return deviceModule_; }

 private:
  CtiModule* module_;
  VaskcamDeviceV2 record_{};
  std::shared_ptr<TLCamXml> camera_;
  std::shared_ptr<TLXml> deviceModule_;
};

}  // namespace bcam
