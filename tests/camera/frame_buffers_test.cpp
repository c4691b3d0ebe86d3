// Front and back buffers: return rule, take-latest, drop-older, overflow
// latch, raw-output pools, zero-copy hand-back and the size rules.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "camera/buffers/back_buffers.h"
#include "camera/buffers/front_buffers.h"
#include "peers/sim/sim_device.h"

namespace bcam {
namespace {

using sim::SimDevice;

// Drives the front-buffer store, its size rules and the back-buffer pool directly, using a second
// thread where a pop has to wait. A front buffer goes from the free list through push_filled to
// the filled queue, leaves it by pop_front or take_latest, and comes back through release_front;
// MakeExchange offers a back-end the same path as callbacks. Back records can link a front buffer,
// so resetting the back pool also refills the front store. Pools here use this 64 x 48 input, with
// frames of up to 3072 + 8192 = 11264 bytes.
FrontBufferSizeInput SmallModel() {
  FrontBufferSizeInput in;
  in.width = in.width0 = 64;
  in.height = in.height0 = 48;
  in.maxFrameBytes = 64 * 48 + 8192;
  return in;
}

struct Fixture {
  // The store holds 1024 records: never on the stack.
  std::unique_ptr<FrontBufferImpl> front = std::make_unique<FrontBufferImpl>();
  FrontBuffer* Take() { return front->take_free(nullptr); }
  void Fill(int n) {
    for (int i = 0; i < n; ++i) front->push_filled(Take(), false);
  }
};

// The same store is initialised twice with no fini between: first 4 buffers, then 2 extra + 4
// front-end + 3 back-end = 9. The second count does not include the first pool.
TEST(FrontBuffers, UsbStreamGetsFrontEndLengthBuffersOfMaxFrameSize) {
  Fixture f;
  EXPECT_EQ(f.front->init_frontbuffer(SmallModel(), 0, false), 4);
  EXPECT_EQ(f.front->free_count(), 4);
  for (int i = 0; i < 4; ++i) {
    FrontBuffer* b = f.front->Record(i);
    EXPECT_EQ(b->capacity, 64u * 48 + 8192);
    EXPECT_EQ(b->pixelFormat, kPixelFormatNone);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b->allocation) % 256, 0u);
    EXPECT_EQ(b->data, b->allocation);
  }
  // Raw output adds the back-end length (back records keep front buffers).
  EXPECT_EQ(f.front->init_frontbuffer(SmallModel(), 2, true), 2 + 4 + 3);
}

// Front-end length above 4: a released buffer is the next one taken;
// 4 or less: the buffers rotate.
TEST(FrontBuffers, ReturnRuleHeadOrTail) {
  struct Case {
    uint32_t frontEnd;
    bool sameBufferNext;
  } cases[] = {{4, false}, {5, true}, {2, false}, {8, true}};
  for (const Case& c : cases) {
    Fixture f;
    f.front->frontEndLength = c.frontEnd;
    f.front->init_frontbuffer(SmallModel(), 0, false);
    FrontBuffer* b = f.Take();
    f.front->release_front(b);
    // This Take uses up a buffer too, hence the length minus one below. With 4, b goes behind the
    // three buffers still free; with 5, it goes in front and comes out again.
    EXPECT_EQ(f.Take() == b, c.sameBufferNext) << "front end " << c.frontEnd;
    EXPECT_EQ(f.front->free_count(), int(c.frontEnd) - 1);
  }
  // return_free always puts the buffer first, whatever the length.
  Fixture f;
  // The default length of 4 would rotate under release_front, so getting b back shows that
  // return_free follows its own rule.
  f.front->init_frontbuffer(SmallModel(), 0, false);
  FrontBuffer* b = f.Take();
  f.front->return_free(b);
  EXPECT_EQ(f.Take(), b);
}

TEST(FrontBuffers, TakeLatestReturnsNewestAndFreesOlderAtHead) {
  Fixture f;
  f.front->init_frontbuffer(SmallModel(), 0, false);
  FrontBuffer* b[3] = {f.Take(), f.Take(), f.Take()};
  for (FrontBuffer* x : b) f.front->push_filled(x, false);
  EXPECT_EQ(f.front->free_count(), 1);
  // Cleared so that the later check sees whether take_latest itself signals; it frees two buffers
  // here without setting the event.
  f.front->bufferFree.Reset();
  EXPECT_EQ(f.front->take_latest(), b[2]);
  EXPECT_EQ(f.front->FilledCount(), 0);
  EXPECT_EQ(f.front->free_count(), 3);
  EXPECT_FALSE(f.front->bufferFree.IsSet());
  FrontBuffer* next[2] = {f.Take(), f.Take()};
  // Both older buffers come out before the one that was free all along, which shows they were put
  // at the head. Their order between themselves is left open.
  EXPECT_TRUE((next[0] == b[0] || next[0] == b[1]) && (next[1] == b[0] || next[1] == b[1]));
  EXPECT_EQ(f.front->take_latest() == nullptr, true);
}

TEST(FrontBuffers, PushFilledFifoAndDropOlder) {
  Fixture f;
  f.front->init_frontbuffer(SmallModel(), 0, false);
  FrontBuffer* a = f.Take();
  FrontBuffer* b = f.Take();
  FrontBuffer* c = f.Take();
  f.front->push_filled(a, false);
  f.front->push_filled(b, false);
  // Two pushes leave one signal, so a consumer has to empty the queue after a wake-up and not
  // count signals.
  EXPECT_TRUE(f.front->frameFilled.Wait(0));
  EXPECT_FALSE(f.front->frameFilled.Wait(0));  // auto-reset
  f.front->push_filled(c, true);               // drops a and b
  EXPECT_EQ(f.front->FilledCount(), 1);
  EXPECT_EQ(f.front->free_count(), 3);
  EXPECT_EQ(f.front->pop_front(), c);
  EXPECT_EQ(f.front->pop_front(), nullptr);
  // Counts pushes, so the dropped a and b are included.
  EXPECT_EQ(f.front->framesIn.load(), 3u);
}

// A back-end whose takes fail three times in a row counts one overflow;
// a successful take ends the episode.
TEST(FrontBuffers, OverflowLatchCountsOncePerEpisode) {
  Fixture f;
  f.front->frontEndLength = 2;
  f.front->init_frontbuffer(SmallModel(), 0, false);
  int prepared = 0;
  f.front->prepareFrame = [&](FrontBuffer*) { ++prepared; };
  FrontBufferExchange x = f.front->MakeExchange();
  FrontBuffer* a = x.acquire(nullptr);
  FrontBuffer* b = x.acquire(nullptr);
  EXPECT_EQ(x.freeCount(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(x.acquire(nullptr), nullptr);
  // The first failed take counts and the next two do not. Taking a again below ends the episode,
  // so the single failure after it makes 2.
  EXPECT_EQ(f.front->frontOverflow.load(), 1u);
  x.done(a, false);
  EXPECT_EQ(x.acquire(nullptr), a);
  EXPECT_EQ(x.acquire(nullptr), nullptr);
  EXPECT_EQ(f.front->frontOverflow.load(), 2u);
  // prepareFrame runs on a successful acquire: a, b, then a again. The four failed takes do not
  // reach it.
  EXPECT_EQ(prepared, 3);
  // A wanted buffer is taken only when it is free.
  x.done(b, true);
  EXPECT_EQ(x.acquire(b), nullptr);
  x.done(a, false);
  EXPECT_EQ(x.acquire(a), a);
}

TEST(FrontBuffers, PutFilledDropsOlderWhenTheOwnerSaysSo) {
  Fixture f;
  f.front->init_frontbuffer(SmallModel(), 0, false);
  bool realtime = true;
  // The callback is asked at each put, not when the exchange is made: while realtime is true the
  // second put drops the first frame, and after the flip the third is added, making 2.
  f.front->dropOlderOnPut = [&] { return realtime; };
  FrontBufferExchange x = f.front->MakeExchange();
  x.done(x.acquire(nullptr), true);
  x.done(x.acquire(nullptr), true);
  EXPECT_EQ(f.front->FilledCount(), 1);
  realtime = false;
  x.done(x.acquire(nullptr), true);
  EXPECT_EQ(f.front->FilledCount(), 2);
}

TEST(FrontBuffers, ZeroCopyHandsBuffersBackToTheDeviceInOneCall) {
  Fixture f;
  SimDevice dev;
  f.front->device = &dev;
  f.front->zeroCopy = 1;
  f.front->init_frontbuffer(SmallModel(), 0, false);
  FrontBuffer* b[3] = {f.Take(), f.Take(), f.Take()};
  for (FrontBuffer* x : b) f.front->push_filled(x, false);
  f.front->bufferFree.Reset();
  EXPECT_EQ(f.front->take_latest(), b[2]);
  // The two older buffers go back in one call: 9 is the slot number of bRequeue, and the recorded
  // argument is the number of buffers.
  ASSERT_EQ(dev.CallsOf(9).size(), 1u);
  EXPECT_EQ(dev.CallsOf(9)[0].args, "2");
  f.front->release_front(b[2]);
  EXPECT_EQ(dev.CallsOf(9).size(), 2u);
  EXPECT_FALSE(f.front->bufferFree.IsSet());  // the device is told, not the grab thread
}

// fini has to cope with a store that was not initialised. After a real fini the records stay
// readable but hold no allocation, and take_free gives null.
TEST(FrontBuffers, FiniWithoutBuffersTouchesNothing) {
  Fixture f;
  f.front->fini_frontbuffer();
  EXPECT_EQ(f.front->BufferCount(), 0);
  f.front->init_frontbuffer(SmallModel(), 0, false);
  f.front->fini_frontbuffer();
  EXPECT_EQ(f.front->BufferCount(), 0);
  EXPECT_EQ(f.front->Record(0)->allocation, nullptr);
  EXPECT_EQ(f.front->take_free(nullptr), nullptr);
}

// ---- size rules ----

TEST(FrontBufferSize, RulesByModelFlags) {
  // M in the case names is maxBytes. Where M equals the rule's size for the full w0 x h0, the
  // buffer shrinks to w x h; otherwise M is kept. Plain: 1280 x 960 + 8192 = 1236992 matches,
  // giving 640 x 480 + 8192 = 315392, but resolution 0 keeps 1236992. The network row ignores M
  // and makes 640 / 3 = 213 even, 212.
  const uint32_t w = 640, h = 480, w0 = 1280, h0 = 960;
  struct Case {
    const char* what;
    uint64_t flags;
    uint8_t r, format, binH, binV;
    uint32_t maxBytes;
    uint32_t expected;
  } cases[] = {
      {"network, binned, odd quotient even", Bit(45), 1, 1, 3, 1, 0, (212 * 480 + 8192) * 2},
      {"grabber, no binning", Bit(52), 1, 0, 1, 1, 0, 640 * 480 + 8192},
      {"bit 29, M matches", Bit(29), 1, 8, 1, 1, (w0 * h0 + 8192) * 3, (w * h + 8192) * 3},
      {"bit 30, M differs", Bit(30), 1, 8, 1, 1, 12345, 12345},
      {"deep bit 13, M matches", Bit(13), 1, 1, 1, 1, 2 * w0 * h0 + 16384, (w * h + 8192) * 2},
      {"deep bit 55, M differs", Bit(55), 1, 1, 1, 1, 777, 777},
      {"plain, r != 0, M matches", 0, 1, 0, 1, 1, w0 * h0 + 8192, w * h + 8192},
      {"plain, r = 0", 0, 0, 0, 1, 1, w0 * h0 + 8192, w0 * h0 + 8192},
      {"plain, M differs", 0, 1, 0, 1, 1, 99999, 99999},
  };
  for (const Case& c : cases) {
    FrontBufferSizeInput in;
    in.modelFlags = c.flags;
    in.resolution = c.r;
    in.format = c.format;
    in.width = w;
    in.height = h;
    in.width0 = w0;
    in.height0 = h0;
    in.maxFrameBytes = c.maxBytes;
    in.binH = c.binH;
    in.binV = c.binV;
    EXPECT_EQ(FrontBufferBytes(in), c.expected) << c.what;
  }
}

TEST(FrontBufferSize, BytesPerPixelAndBackBufferRotationRoom) {
  const uint8_t expected[20] = {1, 2, 2, 2, 2, 2, 2, 3, 3, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  for (uint8_t f = 0; f < 20; ++f) EXPECT_EQ(PixelFormatBytes(f), expected[f]) << int(f);
  EXPECT_EQ(PixelFormatBytes(kPixelFormatNone), 0u);
  // RGB24 of 10 x 3: stride(10) x 3 = 32 x 3; stride(3) x 10 = 12 x 10.
  EXPECT_EQ(BackBufferBytes(10, 3, 24), 120u);
  // Swapped width and height give the same size, since the larger of the two orientations counts;
  // the buffer can then hold the picture rotated as well.
  EXPECT_EQ(BackBufferBytes(3, 10, 24), 120u);
  EXPECT_EQ(BackBufferBytes(640, 480, 24), 640u * 3 * 480);
}

// ---- back buffers ----

struct BackFixture : Fixture {
  // Destroyed before the base's front, which the pool refers to for its overflow counter and front
  // buffers.
  std::unique_ptr<BackBuffers> back = std::make_unique<BackBuffers>(*front);
};

TEST(BackBuffers, PoolSizedByBackEndLengthOrFrontCountInRawOutput) {
  BackFixture f;
  f.front->init_frontbuffer(SmallModel(), 0, false);
  f.back->init_backbuffer(BackBufferInit{false, 64, 48, 0});
  EXPECT_EQ(f.back->Size(BackBuffers::Free), 3u);
  auto r = f.back->pop_backbuffer(nullptr);
  ASSERT_TRUE(r);
  EXPECT_NE(r->data, nullptr);
  EXPECT_EQ(r->kind, 'B');
  f.back->recycle(*r);

  BackFixture raw;
  raw.front->init_frontbuffer(SmallModel(), 0, true);
  raw.back->init_backbuffer(BackBufferInit{true, 64, 48, 0});
  // Raw output has one record per front buffer, 4 + 3 = 7 here. They carry no data of their own,
  // because the frame stays in the linked front buffer.
  EXPECT_EQ(raw.back->Size(BackBuffers::Free), size_t(raw.front->BufferCount()));
  auto rr = raw.back->pop_backbuffer(nullptr);
  ASSERT_TRUE(rr);
  EXPECT_EQ(rr->data, nullptr);
}

TEST(BackBuffers, PopTakesMostRecentlyReturnedAndCountsOneOverflowPerEpisode) {
  BackFixture f;
  f.front->init_frontbuffer(SmallModel(), 0, false);
  f.back->init_backbuffer(BackBufferInit{false, 8, 8, 3});
  std::vector<BackBuffer> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(*f.back->pop_backbuffer(nullptr));
  // Pool empty: a waiter counts one overflow and gets the record returned.
  std::thread t([&] {
    // Blocks until the main thread recycles a record. That thread first waits for backOverflow to
    // move, which proves that this pop found the pool empty.
    auto r = f.back->pop_backbuffer(nullptr);
    EXPECT_TRUE(r && r->data == taken[1].data);
    if (r) taken[1] = *r;
  });
  while (f.front->backOverflow.load() == 0) std::this_thread::yield();
  f.back->recycle(taken[1]);
  t.join();
  EXPECT_EQ(f.front->backOverflow.load(), 1u);
  f.back->recycle(taken[0]);
  f.back->recycle(taken[2]);
  auto latest = f.back->pop_backbuffer(nullptr);
  EXPECT_EQ(latest->data, taken[2].data);
  f.back->recycle(*latest);
  f.back->recycle(taken[1]);
  // A stopped gate ends a waiting pop without a record.
  bool stop = false;
  std::vector<BackBuffer> held;
  while (f.back->Size(BackBuffers::Free) != 0) held.push_back(*f.back->pop_backbuffer(nullptr));
  std::thread s([&] { EXPECT_FALSE(f.back->pop_backbuffer([&] { return stop; })); });
  while (f.front->backOverflow.load() < 2) std::this_thread::yield();
  {
    // Changing stop under the pool's mutex keeps the change from falling between the waiter's
    // check and its sleep, where WakeAll would come too early and the join would hang.
    std::lock_guard<std::mutex> hold(f.back->mutex);
    stop = true;
  }
  f.back->WakeAll();
  s.join();
  for (const BackBuffer& r : held) f.back->recycle(r);
}

TEST(BackBuffers, ResetReturnsRecordsAndTheirFrontLinks) {
  BackFixture f;
  f.front->init_frontbuffer(SmallModel(), 0, true);  // 7 buffers
  f.back->init_backbuffer(BackBufferInit{true, 8, 8, 0});
  const int fronts = f.front->BufferCount();
  // A raw video record and three stills: 'B' (pool), 'S' (own data), 'N'.
  BackBuffer video = *f.back->pop_backbuffer(nullptr);
  video.front = f.Take();
  f.back->push_backbuffer(BackBuffers::Video, video);
  BackBuffer pooled = *f.back->pop_backbuffer(nullptr);
  pooled.front = f.Take();
  f.back->push_backbuffer(BackBuffers::Still, pooled);
  BackBuffer s;
  s.kind = 'S';
  s.data = AllocFrame(64);
  f.back->push_backbuffer(BackBuffers::Still, s);
  BackBuffer n;
  n.kind = 'N';
  n.front = f.Take();
  f.back->push_backbuffer(BackBuffers::Still, n);
  EXPECT_EQ(f.front->free_count(), fronts - 3);
  f.back->reset_backbuffer();
  EXPECT_EQ(f.front->free_count(), fronts);
  EXPECT_EQ(f.back->Size(BackBuffers::Video), 0u);
  EXPECT_EQ(f.back->Size(BackBuffers::Still), 0u);
  // Both popped pool records return, making seven again. The 'S' and 'N' records were made by the
  // test and do not join the pool, or the size would be 9.
  EXPECT_EQ(f.back->Size(BackBuffers::Free), size_t(fronts));  // 'S' freed, 'N' dropped
}

TEST(BackBuffers, RecycledStillDataGoesToTheHeadOfTheStillDataQueue) {
  BackFixture f;
  BackBuffer a, b;
  a.kind = b.kind = 'S';
  a.data = AllocFrame(16);
  b.data = AllocFrame(16);
  // recycle sorts by kind, so an 'S' record goes to the still-data queue even though the pool was
  // not initialised here.
  f.back->recycle(a);
  f.back->recycle(b);
  std::lock_guard<std::mutex> hold(f.back->mutex);
  ASSERT_EQ(f.back->queue(BackBuffers::StillData).size(), 2u);
  EXPECT_EQ(f.back->queue(BackBuffers::StillData).front().data, b.data);
}

}  // namespace
}  // namespace bcam
