// PciCam: the record of a camera answering on a grabber channel, built by
// the manager's thread when the channel starts answering and never changed
// afterwards. It reads the camera's zipped description through the bootstrap
// register 0x1D0 (the manifest's address; the first entry gives the file's
// address and size), builds the camera description over the channel's read
// port and takes the model row by the rule every described camera uses (a
// row whose class text is the model name, else a new one from the
// description). A camera whose description cannot be read or used gets a
// record without description and model: found by its '|' id only, never
// listed, not openable.
//
// Log tags: "PciCam", "~PciCam", "readxml" (its failures at error level).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brisomatcam.h"
#include "pcie/channel/pci_base.h"
#include "tl/camera/camera_description.h"

namespace bcam::pcie {

inline constexpr uint32_t kManifestRegister = 0x1D0;
inline constexpr uint64_t kLargestDescription = 0xFFFFF;
inline constexpr uint32_t kDescriptionPiece = 1024;
inline constexpr uint32_t kProbeTimeoutMs = 50;
inline constexpr uint32_t kPieceTimeoutMs = 250;

class PciCam {
 public:
  explicit PciCam(std::shared_ptr<PciBase> channel);
  virtual ~PciCam();
  PciCam(const PciCam&) = delete;
  PciCam& operator=(const PciCam&) = delete;

  const std::shared_ptr<PciBase>& Channel() const { return channel_; }
  // Null while the camera has no description.
  const VaskcamModelV2* Model() const { return record_.model; }
  const VaskcamDeviceV2& Record() const { return record_; }
  const std::shared_ptr<TLCamXml>& Camera() const { return camera_; }

 private:
  std::shared_ptr<PciBase> channel_;
  VaskcamDeviceV2 record_{};
  std::shared_ptr<TLCamXml> camera_;
};

// The description text behind the channel's manifest (the first file of
// its zip archive), or empty when any step fails.
std::string readxml(PciBase& channel);

}  // namespace bcam::pcie
