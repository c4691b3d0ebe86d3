// The scripted SDK's trigger and I/O-line exports (fake_sdk.h): they keep
// what they were asked; the frames of a trigger are the test's to send.
#include "fake_sdk.h"

void FakeSdk::bindTrigger(SdkFunctions& table) {
  table.Trigger = &Trigger;
  table.IoControl = &IoControl;
}

std::vector<unsigned short> FakeSdk::triggers() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return triggers_;
}

std::vector<FakeSdk::IoCall> FakeSdk::ioCalls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return ioCalls_;
}

HRESULT FakeSdk::Trigger(HVaskcam h, unsigned short count) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(f.mutex_);
  f.triggers_.push_back(count);
  return BRISOMATCAM_S_OK;
}

HRESULT FakeSdk::IoControl(HVaskcam h, unsigned line, unsigned type, int value, int* out) {
  FakeSdk& f = instance();
  if (h != Handle()) return BRISOMATCAM_E_INVALIDARG;
  std::lock_guard<std::mutex> hold(f.mutex_);
  f.ioCalls_.push_back({line, type, value});
  if (out) *out = 0;
  return BRISOMATCAM_S_OK;
}
