// Autofocus on a network camera end to end (Linux): the simulated GigE camera
// of the test network carries the simulated lens. Its lens register puts and
// gets reach the lens, and the lens's motion and focus events go out as the
// camera's events (ids 3 and 4), which the camera object's event callback
// hands to the lens controller. Through the C interface a single search ends
// in focus within one step of the scene's peak, and neither AF event reaches
// the application; the camera then closes with the events still coming.
#if defined(__linux__)

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "brisomatcam.h"
#include "gige/camera_fixture.h"
#include "lens/lens_fixture.h"
#include "peers/usb_sim/sim_lens.h"

namespace bcam {
namespace {

using test::WaitUntil;

constexpr uint32_t kParaFpgaWrite = 68, kParaFpgaRead = 69;
constexpr int32_t kOneStep = 60;
constexpr int64_t kSearchMs = 60000;

// Camera events with data as the application receives them (the image
// event, 4, comes without data).
struct EventsWithData {
  std::mutex mutex;
  std::vector<unsigned> codes;
  static void BRISOMATCAM_CALL On(unsigned code, const void* data, unsigned length, void* ctx) {
    auto* self = static_cast<EventsWithData*>(ctx);
    if (data == nullptr || length == 0) return;
    std::lock_guard<std::mutex> hold(self->mutex);
    self->codes.push_back(code);
  }
  size_t Count(unsigned code) {
    std::lock_guard<std::mutex> hold(mutex);
    return size_t(std::count(codes.begin(), codes.end(), code));
  }
};

class GigeAf : public test::GigeCameraNet {
 protected:
  void TearDown() override {
    lens.StopFrames();  // its events go out through the simulated camera
    test::GigeCameraNet::TearDown();
  }
  // Opens a camera whose model has a motorised lens and puts the lens
  // behind its register paras and its event channel.
  bool OpenWithLens() {
    gigesim::SimCameraOptions o;
    o.profile.flags |= gigesim::SimBit(23);
    o.frameIntervalMs = 20;
    if (Open(o) == nullptr) return false;
    gigesim::SimGigeCamera* cam = sim_;
    sim_->SetCommandHook([this](const gigesim::SimCommand& c, gigesim::SimReply& r) {
      if (c.type == 'P' && c.para == kParaFpgaWrite) {
        if (!lens.Write(uint16_t(c.val[0]), uint16_t(c.val[1]))) Refuse(r);
        return true;
      }
      if (c.type == 'G' && c.para == kParaFpgaRead) {
        uint16_t v = 0;
        if (!lens.Read(uint16_t(c.val[0]), &v)) {
          Refuse(r);
          return true;
        }
        r.payload = {uint8_t(v), uint8_t(v >> 8), 0, 0};
        return true;
      }
      return false;
    });
    lens.SetSink([cam](const uint8_t* record, size_t n) {
      cam->SendEvent(record[0], std::vector<uint8_t>(record + 1, record + n));
    });
    return true;
  }
  static void Refuse(gigesim::SimReply& r) {
    r.withStatus = true;
    r.status = int32_t(BRISOMATCAM_E_FAIL);
  }
  VaskcamAFState State() { return lenstest::AfStateOf(h_); }
  VaskcamLensInfo Info() { return lenstest::LensInfoOf(h_); }

  usbsim::SimLens lens;
  EventsWithData heard;
};

TEST_F(GigeAf, ASearchOnTheCamerasEventsEndsInFocusAtThePeak) {
  ASSERT_TRUE(OpenWithLens());
  usbsim::SimLensScene scene;
  scene.peak = 2600;
  lens.SetScene(scene);
  ASSERT_EQ(DllStartPullModeWithCallbackExt(h_, &EventsWithData::On, &heard), BRISOMATCAM_S_OK);
  lens.StartFrames(10);

  ASSERT_EQ(Brisomatcam_put_AFMode(h_, 0, 0, 0, 0), BRISOMATCAM_S_OK);
  ASSERT_TRUE(WaitUntil([&] { return Info().lensId == 241 && State().mode == 1; }, kSearchMs));
  EXPECT_EQ(Info().focusRange, 4000);
  port::SleepMs(100);  // manual mode begins by holding where the lens is

  ASSERT_EQ(Brisomatcam_put_AFMode(h_, 2, 0, 0, 0), BRISOMATCAM_S_OK);
  ASSERT_TRUE(WaitUntil(
      [&] {
        const VaskcamAFState s = State();
        return s.mode == 1 && s.status != 0 && s.status != 8;
      },
      kSearchMs));
  EXPECT_EQ(State().status, 1u);
  EXPECT_LE(std::abs(lens.Position() - 2600), kOneStep);
  EXPECT_EQ(Info().focusPosition, lens.Position());

  // The camera sent both kinds; neither reached the application.
  size_t sent[2] = {};
  for (const gigesim::SimJournalEntry& e : sim_->Journal(gigesim::SimEvent::EventSent))
    if (e.para == 3 || e.para == 4) ++sent[e.para - 3];
  EXPECT_GT(sent[0], 0u);
  EXPECT_GT(sent[1], 0u);
  EXPECT_EQ(heard.Count(3), 0u);
  EXPECT_EQ(heard.Count(4), 0u);

  // Closing with continuous focus running and the events still coming.
  ASSERT_EQ(Brisomatcam_put_AFMode(h_, 3, 0, 0, 0), BRISOMATCAM_S_OK);
  Brisomatcam_Close(h_);
  h_ = nullptr;
}

}  // namespace
}  // namespace bcam

#endif  // __linux__
