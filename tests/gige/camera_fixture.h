// A GigE camera object opened through the C interface on a simulated camera
// of the test network; its device half for the tests that call slots.
#pragma once
#if defined(__linux__)

#include <string>

#include "brisomatcam.h"
#include "camera/object/base_impl.h"
#include "gige/control/backend.h"
#include "manager_fixture.h"
#include "usb/device/cam.h"

namespace bcam::test {

inline std::basic_string<BrisomatcamChar> WideId(const std::string& s) {
  std::basic_string<BrisomatcamChar> out;
  for (char c : s) out.push_back(BrisomatcamChar(uint8_t(c)));
  return out;
}

class GigeCameraNet : public GigeManagerNet {
 protected:
  void SetUp() override {
    Start();
    if (IsSkipped() || HasFatalFailure()) return;
    gige_detail::ResetForTest();
  }
  void TearDown() override {
    if (h_ != nullptr) Brisomatcam_Close(h_);
    h_ = nullptr;
    gige_detail::ResetForTest();
    GigeManagerNet::TearDown();
  }
  // Starts the back-end and opens the camera of `o` once discovery saw it;
  // its device half, or null.
  Cam* Open(gigesim::SimCameraOptions o) {
    const std::string id = "~" + o.profile.sid.text;
    sim_ = &Camera(std::move(o));
    EXPECT_GE(Brisomatcam_GigeEnable(nullptr, nullptr), 0);
    VaskcamDeviceV2 list[16];
    EXPECT_TRUE(WaitUntil([&] { return Brisomatcam_EnumV2(list) == cameras_.size(); }, kFindMs));
    h_ = Brisomatcam_Open(WideId(id).c_str());
    return h_ != nullptr ? BaseImpl::FromHandle(h_)->Device() : nullptr;
  }
  Cam* Open(gigesim::SimCameraProfile p) {
    gigesim::SimCameraOptions o;
    o.profile = std::move(p);
    return Open(std::move(o));
  }
  std::vector<gigesim::SimJournalEntry> Commands() const { return sim_->Journal(gigesim::SimEvent::Command); }

  HVaskcam h_ = nullptr;
  gigesim::SimGigeCamera* sim_ = nullptr;
};

}  // namespace bcam::test

#endif  // __linux__
