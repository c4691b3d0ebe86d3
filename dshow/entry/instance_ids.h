// The registry's filter instances of the video-input category: the camera
// id registered for a per-camera class, and the removal of instances.
#pragma once

#include <string>

#include "base/com_headers.h"

namespace bcam::dshow {

// HKCR "CLSID\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\Instance".
extern const wchar_t kInstanceKey[];

std::wstring ClsidText(REFCLSID clsid);
// The "Id" of the first instance whose "CLSID" is `clsid`; empty when none.
std::wstring ReadInstanceId(REFCLSID clsid);
// Every instance of `clsid` unregistered through the mapper.
void UnregisterInstances(IFilterMapper2* mapper, REFCLSID clsid);
// An instance of `clsid` named `name`, with the camera id `id` (or none).
HRESULT RegisterCameraFilter(IFilterMapper2* mapper, REFCLSID clsid, const wchar_t* name, const wchar_t* id);

}  // namespace bcam::dshow
