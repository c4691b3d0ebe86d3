// The registry's filter instances of the video-input category: the camera
// id registered for a per-camera class, their registration (with the 32-bit
// mirror on request) and their removal.
#pragma once

#include <string>

#include "base/com_headers.h"

namespace bcam::dshow {

// HKCR "CLSID\{860BB310-5D01-11d0-BD3B-00A0C911CE86}\Instance".
extern const wchar_t kInstanceKey[];
// The same under HKLM, as 32-bit hosts of a 64-bit system read it.
extern const wchar_t kMirrorInstanceKey[];
// The class id of an older build of the filter, whose instances go.
extern const CLSID kOldFilterClsid;

std::wstring ClsidText(REFCLSID clsid);
// The "Id" of the first instance whose "CLSID" is `clsid`; empty when none.
std::wstring ReadInstanceId(REFCLSID clsid);
// Every instance of `clsid` unregistered through the mapper.
void UnregisterInstances(IFilterMapper2* mapper, REFCLSID clsid);
// An instance of `clsid` named `name`, with the camera id `id` (or none);
// with `mirror` its values copied under kMirrorInstanceKey too.
HRESULT RegisterCameraFilter(IFilterMapper2* mapper, REFCLSID clsid, bool mirror, const wchar_t* name,
                             const wchar_t* id);
// The instances of `clsid` removed (and their mirror keys with `mirror`).
void RemoveFilterInstances(IFilterMapper2* mapper, REFCLSID clsid, bool mirror);
// The instances of every filter class and of the old class id removed.
void RemoveAllFilterInstances(IFilterMapper2* mapper, bool mirror);

// The filter mapper, or null when it cannot be created.
IFilterMapper2* NewMapper();

// COM on the caller's thread for one call; a caller that has it keeps it.
struct ComScope {
  ComScope() : ok(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComScope() {
    if (ok) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool ok;
};

}  // namespace bcam::dshow
