// libFuzzer target over the GigE stream engine's packet and report handling:
// a sequence of datagrams from the camera's address into one socket engine
// (its packet pool, baskets, frame numbers, resend requests, pacing and
// delivery into front buffers), with the engine options, buffers handed
// back and the clock moving between them. The engine runs without sockets
// or threads: the datagrams are filed as the receive loop files them, the
// loop's passes run after each step, and what the engine sends to the
// camera is only counted. Every delivered frame must fit its front buffer
// and come after the one delivered before it; AddressSanitizer checks the
// copies into front buffers of exactly the bytes the frame size gives.
//
// Input: the stream (mode byte: bit 0 the four-socket resend rule, bit 1
// multi-range requests, bit 2 the 18-byte header, bit 3 catch-up off, bits
// 4-5 the wait percent; the payload size; width and height; pixel format;
// trailer size; front-buffer count), then steps to the end: a step byte
// below 0xF0 is one receive call of 1 to 4 datagrams (bits 2-3; each a
// 16-bit length, then its bytes; bits 0-1 name the receive socket), the
// others an option, a hand-back, a clock step or the first progress poll.
// Payloads land in their frames where the engine expects them, as the
// system's split receive puts them.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "camera/buffers/front_buffers.h"
#include "camera/stream/gige_front_buffers.h"
#include "foundation/config/dll_cfg.h"
#include "foundation/log/log.h"
#include "fuzz_input.h"
#include "gige/admission/flags.h"
#include "gige/stream/gsock.h"
#include "port/clock.h"

namespace {

using namespace bcam;

constexpr int kDsizes[8] = {1408, 8000, 8832, 100, 64, 3968, 4000, 516};
constexpr uint32_t kWaitPercents[4] = {1, 0, 10, 100};

// A socket engine without sockets or threads: datagrams are handed in.
class FuzzEngine final : public GSock {
 public:
  FuzzEngine(GigeStreamSetup setup, const GigeStartArgs& args, bool blocks)
      : GSock(std::move(setup), args), blocks_(blocks) {
    split_ = true;  // payloads land in their frames as the system's receive puts them
    if (status_ >= 0) initbasket();
  }
  ~FuzzEngine() override { DropAll(); }

  void Stop() override {}
  bool InterruptGrab(bool) override { return false; }
  bool ok() const { return status_ >= 0; }

  // One receive call of up to four datagrams on socket `socket`, as the
  // system's call would fill the slots (split where they are split).
  void Feed(fuzz::FuzzInput& in, uint32_t count, int socket) {
    PacketBuf* taken[4];
    gigeos::RecvSlot slots[4];
    uint32_t k = 0;
    for (; k < count; ++k)
      if ((taken[k] = TakeFree()) == nullptr) break;
    if (k == 0) {
      in.Fill(scratch_, in.U16() % (PacketSize() + 1));  // the pool is empty: the datagram waits in the socket
      return;
    }
    BatchPlan plan;
    Prepare(socket, taken, k, slots, plan);
    for (uint32_t i = 0; i < k; ++i) {
      gigeos::RecvSlot& slot = slots[i];
      const uint32_t n = in.U16() % (slot.capacity + (slot.rest != nullptr ? slot.restCapacity : 0) + 1);
      const uint32_t head = std::min(n, slot.capacity);
      in.Fill(slot.data, head);
      if (n > head) in.Fill(slot.rest, n - head);
      slot.length = n;
      slot.truncated = false;
    }
    Rescue(taken, slots, int(k), plan);
    CountCall();
    Finish(socket, taken, slots, k, int(k), plan, noLoss_, nullptr);
  }
  // The passes of a receive-loop round.
  void Passes() {
    AckRequestPass();
    if (FlushPending()) FlushPass();
    if (Paused()) PausePass();
  }

 protected:
  void backward_resend(Basket& k, uint32_t p) override {
    if (blocks_)
      ResendBehindBlocks(k, p);
    else
      ResendBehind(k, p);
  }

 private:
  const bool blocks_;
  const GigeRandom noLoss_ = [] { return 0xFFFFFFFFu; };
  uint8_t scratch_[65536];
};

// The application's side: front buffers of exactly the largest frame's
// size, frames taken and (unless held) given back at once.
struct Application {
  FrontBufferImpl store;
  std::deque<FrontBuffer*> held;
  bool holding = false;
  uint64_t lastTag = 0;

  void Done(FrontBuffer* b, uint32_t n) {
    if (n != 0) {
      if (n > b->capacity) __builtin_trap();
      if (b->tag <= lastTag) __builtin_trap();  // frames come in order
      lastTag = b->tag;
      if (holding && held.size() < 64) {
        held.push_back(b);
        return;
      }
    }
    store.return_free(b);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LogFlags = 0;
  port::ManualClock clock(int64_t(1) << 40);
  port::ScopedClock scoped(clock);
  fuzz::FuzzInput in(data, size);
  const uint8_t mode = in.U8();
  const int dsize = kDsizes[in.U8() % 8];
  const uint32_t width = 8u * (1 + in.U8() % 32), height = 2u * (1 + in.U8() % 64);
  const uint8_t pixfmt = uint8_t(in.U8() % 20);
  const uint32_t extrabytes = in.U16() % 1025;
  const uint32_t buffers = 2 + in.U8() % 15;
  Settings().GvspCatchup = (mode & 8) == 0;

  Application app;
  FrontBufferSizeInput sizeIn;
  sizeIn.modelFlags = MODEL_FLAG_GIGE;
  sizeIn.format = pixfmt;
  sizeIn.width = sizeIn.width0 = width;
  sizeIn.height = sizeIn.height0 = height;
  app.store.frontEndLength = buffers;
  if (app.store.init_frontbuffer(sizeIn, 0, false) != int(buffers)) return 0;
  app.store.prepareFrame = [pixfmt](FrontBuffer* b) {
    b->data = b->allocation;
    b->pixelFormat = pixfmt;
  };

  GigeStreamSetup setup;
  setup.sid = "fuzz";
  setup.ip = "camera";
  setup.camera = GigeEndpoint{{127, 0, 0, 1}, 9};
  setup.adapter.address = {127, 0, 0, 1};
  setup.adapter.prefix = 8;
  setup.adapter.speed = 1000;
  setup.session = 7;
  setup.hsize = (mode & 4) ? 18 : 16;
  setup.dsize = dsize;
  setup.extrabytes = extrabytes;
  setup.flags = MODEL_FLAG_GIGE | ((mode & 1) ? MODEL_FLAG_GIGE_FOUR_SOCKETS : 0);
  setup.flags2 = (mode & 2) ? GIGE_FLAG2_MULTI_RANGE : 0;
  setup.resWidth = width;
  setup.resHeight = height;
  setup.frames = GigeFrameCallbacksOf({[&app] { return app.store.free_count(); },
                                       [&app](FrontBuffer* b) { return app.store.get_front(b); },
                                       [&app](FrontBuffer* b, uint32_t n, bool) { app.Done(b, n); }});
  uint64_t sentToCamera = 0;
  setup.toCamera = [&sentToCamera](const uint8_t*, size_t) { ++sentToCamera; };
  GigeStartArgs args;
  args.width = width;
  args.height = height;
  args.pixfmt = pixfmt;
  args.waitPercent = kWaitPercents[(mode >> 4) & 3];
  args.bufferCount = buffers;
  {
    FuzzEngine engine(std::move(setup), args, (mode & 1) != 0);
    if (!engine.ok()) {
      app.store.fini_frontbuffer();
      return 0;
    }
    while (!in.Empty()) {
      const uint8_t step = in.U8();
      if (step < 0xF0) {
        engine.Feed(in, 1 + ((step >> 2) & 3), step & 3);
      } else {
        switch (step) {
          case 0xF0:
            engine.Option(GIGE_ENGINE_FLUSH, 0);
            break;
          case 0xF1:
            engine.Option(GIGE_ENGINE_PAUSE, 1);
            break;
          case 0xF2:
            engine.Option(GIGE_ENGINE_PAUSE, 0);
            break;
          case 0xF3: {
            std::vector<FrontBuffer*> list(app.held.begin(), app.held.end());
            app.held.clear();
            for (FrontBuffer* b : list) app.store.return_free(b);
            engine.HandBack(list.data(), uint32_t(list.size()));
            break;
          }
          case 0xF4:
            clock.AdvanceNs(int64_t(in.U16()) * 100000);
            break;
          case 0xF5:
            engine.Progress(0);
            break;
          case 0xF6:
            engine.Option(GIGE_ENGINE_WAIT_PERCENT, in.U8() % 101);
            break;
          default:
            app.holding = !app.holding;
            break;
        }
      }
      engine.Passes();
    }
  }
  for (FrontBuffer* b : app.held) app.store.return_free(b);
  app.store.fini_frontbuffer();
  Settings().GvspCatchup = true;
  return 0;
}
