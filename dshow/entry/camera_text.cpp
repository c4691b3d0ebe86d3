#include "entry/camera_text.h"

namespace bcam::dshow {

std::wstring CameraField(const BrisomatcamChar* text) {
  std::wstring field;
  for (unsigned i = 0; i < kCameraFieldChars && text[i]; ++i) field.push_back(wchar_t(text[i]));
  return field;
}

std::wstring ComposeCameraText(const VaskcamDeviceV2* devices, unsigned count) {
  std::wstring text;
  for (unsigned i = 0; i < count && i < kCameraInstances; ++i)
    text += CameraField(devices[i].displayname) + L"|" + CameraField(devices[i].id) + L"|";
  return text;
}

}  // namespace bcam::dshow
