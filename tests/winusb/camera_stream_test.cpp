// A camera object over a CUsb streams frames from the simulated camera
// through each Windows route into the push callback.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "brisomatcam.h"
#include "camera/object/impl.h"
#include "foundation/store/implcfg.h"
#include "peers/sim/sim_camera.h"
#include "winusb_fixture.h"

namespace bcam::winusbtest {
namespace {

// One byte per pixel makes a frame of 3072 bytes, exactly three stream blocks of 0x400.
constexpr uint32_t kWidth = 64, kHeight = 48;
constexpr uint32_t kStreamBlock = 0x400;

// The device part: a CUsb whose stream hooks have nothing to tell the
// simulated firmware (the test starts its stream).
class UsbCamDevice : public testing::PureSlotStubs<CUsb> {
 public:
  UsbCamDevice(const VaskcamModelV2* model, const wchar_t* path)
      : PureSlotStubs(&resolution_, 1, model, nullptr, path, 4, false) {}
  bool IsOpen() override { return CUsb::IsOpen(); }
  HRESULT HookStartStream(unsigned, HRESULT) { return BRISOMATCAM_S_OK; }
  HRESULT HookStopStream() { return BRISOMATCAM_S_OK; }

 private:
  uint8_t resolution_ = 0;
};

// The layer: 8-bit frames read with UsbGrabFrame, numbered as they come.
class UsbCamLayer : public sim::SimLayer {
 public:
  using SimLayer::SimLayer;
  // Passes the grab result on unchanged, and answers -1 if the device is not a CUsb or there is no
  // buffer. The header is filled only for a complete frame; after any other result it keeps its
  // old contents.
  int32_t ReadFrame(FrontBuffer* buffer, uint32_t width, uint32_t height, port::Event* stop) override {
    auto* usb = dynamic_cast<CUsb*>(device);
    if (usb == nullptr || buffer == nullptr) return -1;
    const int r = usb->UsbGrabFrame(buffer->data, stop, width * height, 3000);
    if (r == USB_GRAB_FRAME) {
      buffer->header.width = width;
      buffer->header.height = height;
      // Counts completed frames only. The number therefore equals the firmware's frame number just
      // as long as no frame is lost on the way, which is what the test's comparison relies on.
      buffer->header.seq = seq_++;
    }
    return r;
  }

 private:
  uint32_t seq_ = 0;
};

using UsbCamera = Impl<UsbCamDevice, UsbCamLayer>;

struct Pushed {
  uint32_t seq;
  std::vector<uint8_t> rgb;
};

// Collects pushed frames for the test thread. The mutex guards the list, and the context pointer
// leads the static callback back to its sink.
struct Sink {
  static void BRISOMATCAM_CALL OnFrame(const void* data, const VaskcamFrameHeader* header, int, void* ctx) {
    auto* self = static_cast<Sink*>(ctx);
    if (data == nullptr || header == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> hold(self->mutex);
    // Copies 64 * 48 * 3 = 9216 bytes, so the stored frame does not depend on the caller's buffer
    // after the callback returns.
    self->frames.push_back(Pushed{header->seq, std::vector<uint8_t>(p, p + kWidth * kHeight * 3)});
    self->arrived.notify_all();
  }
  bool Await(size_t n) {
    std::unique_lock<std::mutex> hold(mutex);
    // This limit runs on real time, not on the pumped clock. The predicate covers frames that
    // arrived before the wait began, and a time-out returns false.
    return arrived.wait_for(hold, std::chrono::seconds(30), [&] { return frames.size() >= n; });
  }
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Pushed> frames;
};

TEST(WinUsbCameraStream, FramesReachThePushCallback) {
  for (SimRoute route : {SimRoute::WinUsb, SimRoute::VendorDriver}) {
    WinUsbSet s(route);
    sim::SimRow row;
    // Must equal the block size given to StartStream below, so that host and firmware cut the
    // frame alike.
    row.row.usb_block_size = kStreamBlock;
    row.row.field_count = 1;
    auto* cfg = new Implcfg(CfgModel{"SimCam"}, nullptr);
    auto* cam = new UsbCamera(row.Model(), cfg, row.Model(), s.path);
    cam->standInPipeline = true;  // each raw sample becomes one grey RGB24 pixel
    cam->hrOpen = cam->bOpenUSB(true, false);
    ASSERT_EQ(cam->hrOpen, BRISOMATCAM_S_OK) << RouteName(route);
    HVaskcam h = cam->Handle();

    // The device's start hook sends the firmware nothing, so the stream is set going before push
    // mode begins to read.
    s.fw->StartStream(kWidth * kHeight, kStreamBlock);
    Sink sink;
    ASSERT_EQ(Brisomatcam_StartPushModeV4(h, &Sink::OnFrame, &sink, nullptr, nullptr), BRISOMATCAM_S_OK);
    const bool arrived = sink.Await(5);
    // Closing comes before the check of arrived: a failed ASSERT leaves the function and destroys
    // the sink, which the camera must no longer be calling by then.
    Brisomatcam_Close(h);
    ASSERT_TRUE(arrived) << RouteName(route);

    std::lock_guard<std::mutex> hold(sink.mutex);
    uint32_t previous = 0;
    for (size_t i = 0; i < sink.frames.size(); ++i) {
      const Pushed& f = sink.frames[i];
      // Numbers must rise but may skip, as a frame that was read need not reach the callback. The
      // first frame has no predecessor to compare with.
      if (i > 0) EXPECT_GT(f.seq, previous) << RouteName(route);
      previous = f.seq;
      // The frame read for sequence number n is the firmware's frame n.
      const std::vector<uint8_t> raw = usbsim::SimExpectedFrame(f.seq, kWidth * kHeight, kStreamBlock);
      // Mismatches are counted and reported once per frame, rather than as up to 3072 separate
      // failures. A pixel is wrong if any of its three channels differs from the raw sample.
      size_t wrong = 0;
      for (size_t p = 0; p < raw.size(); ++p)
        wrong += f.rgb[3 * p] != raw[p] || f.rgb[3 * p + 1] != raw[p] || f.rgb[3 * p + 2] != raw[p];
      EXPECT_EQ(wrong, 0u) << RouteName(route) << " frame " << f.seq;
    }
    EXPECT_EQ(s.device.OpenFiles(), 0u) << RouteName(route) << ": the close releases the device";
  }
}

}  // namespace
}  // namespace bcam::winusbtest
