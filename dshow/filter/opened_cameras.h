// The SDK cameras that filter objects share: one HWrapper per camera id,
// held by every filter bound to it, in a process-wide map whose entries are
// never erased (a closed camera leaves an empty entry, refilled at the next
// open of that id).
//
// Lock: the map's own lock guards the entries and the wrappers' handles
// while a filter opens, shares or closes a camera (hosts create and destroy
// filters on several threads). It is taken before no other lock of the
// filter and is held across the SDK's open and close.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "brisomatcam.h"

namespace bcam::dshow {

struct HWrapper {
  HVaskcam camera = nullptr;
  bool previewFixed = false;  // set by the preview pin's SetFormat
  bool stillFixed = false;
};

class OpenedCameraMap {
 public:
  static OpenedCameraMap& Instance();
  std::mutex& Lock() { return lock_; }
  // The entry of `id` (created empty), the lock held by the caller.
  std::shared_ptr<HWrapper>& Entry(const std::wstring& id) { return map_[id]; }
  bool Has(const std::wstring& id) const { return map_.count(id) != 0; }

 private:
  std::mutex lock_;
  std::map<std::wstring, std::shared_ptr<HWrapper>> map_;
};

}  // namespace bcam::dshow
