// The multi-write settings of a camera reached through its description's
// features, written once for the GenTL and PCIe camera objects: the pixel
// format (with the Camera Link tap set-up of two grabber vendors), the
// hardware binning and the region of interest, and the region alignment.
//
// Region writes keep every step valid on a camera that checks
// OffsetX + Width against WidthMax (and the same vertically) at each write:
// a size that shrinks is written before the offsets, a size that grows
// after them.
#pragma once

#include <cstdint>
#include <vector>

#include "brisomatcam.h"
#include "tl/access/feature_access.h"
#include "tl/camera/camera_description.h"
#include "usb/device/cam.h"

namespace bcam {

// What the writers reach: the feature access, the camera description (null
// after close), the GenTL device module (null on PCIe or without one) and
// the producer's vendor.
struct FeatureTarget {
  explicit FeatureTarget(const FeatureAccess& a) : access(a) {}
  const FeatureAccess& access;
  const TLCamXml* camera = nullptr;
  const TLXml* module = nullptr;
  PortWriteFn moduleWrite;
  bool gentl = false;
  bool activeSilicon = false;
  bool magewell = false;
};

// The frame the current resolution and binning give.
struct FeatureFrame {
  uint32_t width = 0, height = 0;
};
FeatureFrame BinnedFrame(const Cam& cam, uint32_t width, uint32_t height);

// The camera object's settings the writers program.
struct FeatureSettings {
  uint8_t binValue = 0, binMethod = 0;  // positions in binNames, binModeNames
  CamRect roi;                          // all zero: none
  std::vector<CamSpan> columns, rows;   // multi-ROI spans (both or neither)
};
FeatureSettings SettingsOf(const Cam& cam);

// Bits per pixel of an SDK pixel-format code (8 for unknown codes).
uint32_t FormatBits(uint8_t code);
// The Camera Link configuration text of a tap-geometry value and depth.
void TapConfigurationText(uint32_t geometry, uint32_t bits, char* text, size_t size);

HRESULT WritePixelFormat(const FeatureTarget& t, uint8_t format, uint8_t bayer);
HRESULT bWriteHwBin(const FeatureTarget& t, const FeatureSettings& cam);
// bWriteHwBin, then on a Magewell producer the grabber's pixel width and
// height (the region's when it is smaller than the frame).
HRESULT SetHwBin(const FeatureTarget& t, const FeatureSettings& cam, FeatureFrame frame);
HRESULT WriteRoi(const FeatureTarget& t, const FeatureSettings& cam, FeatureFrame frame);
// The region moved onto the camera's offset steps and widened to its
// minimum size, inside the frame.
CamRect AlignRoi(const TLCamXml* camera, const CamRect& in, FeatureFrame frame);

}  // namespace bcam
