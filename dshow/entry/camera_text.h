// The text that keeps the per-camera filter instances in step with the
// connected cameras: for the first 16 cameras in enumeration order, display
// name, "|", camera id, "|". Names and ids are cut to 63 characters, so the
// text never exceeds kCameraTextChars characters with its terminator.
#pragma once

#include <string>

#include "brisomatcam.h"

namespace bcam::dshow {

inline constexpr unsigned kCameraInstances = 16;
inline constexpr unsigned kCameraFieldChars = 63;
inline constexpr size_t kCameraTextChars = kCameraInstances * (kCameraFieldChars + 1 + kCameraFieldChars + 1) + 1;

// `text` cut to 63 characters (and at its terminator).
std::wstring CameraField(const BrisomatcamChar* text);
std::wstring ComposeCameraText(const VaskcamDeviceV2* devices, unsigned count);

}  // namespace bcam::dshow
