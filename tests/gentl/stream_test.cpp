// The stream engine over the test producer's data stream: frames arrive in
// the producer's order with the bytes it wrote, buffers handed back are
// filled again, failures of the stream and of its start end cleanly, and the
// stream is always closed in order.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "discovery_fixture.h"
#include "gentl/stream/engine.h"

namespace bcam::test {
namespace {

// The size of one frame, used by the fill and by the payload size the host reports. The bench's
// buffers are 64 bytes larger, 4160 in all, and that is the number the journal and the payload
// tests are measured against.
constexpr uint32_t kFrameBytes = 4096;

// The bytes of frame n: a pattern no other frame has.
uint8_t PatternByte(uint64_t frame, size_t i) { return uint8_t(frame * 31 + i * 7 + (i >> 8)); }

// Writes the smaller of the buffer and one frame and returns that count, so the 64 spare bytes of
// a bench buffer stay untouched.
size_t FillPattern(void*, uint64_t frame, void* buffer, size_t capacity) {
  const size_t n = std::min<size_t>(capacity, kFrameBytes);
  auto* p = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < n; ++i) p[i] = PatternByte(frame, i);
  return n;
}

// One device opened on the producer, buffers to announce and a host that
// keeps what arrives.
struct StreamBench {
  // The simulated producer gets its interface, camera and fill before Load, and the device is
  // opened after Pass because the open needs the handle of the interface found. The file name is a
  // parameter so that the payload tests can run under another producer's name.
  explicit StreamBench(const std::string& file = "prod.cti") : bench(file) {
    bench.Interface("IF0", "CXP");
    bench.Camera(0, "devA", UniqueModel("StreamCam"), "C", "SN1");
    bench.Sim()->setFrames(FillPattern, nullptr);
    bench.Load();
    bench.Pass();
    const CtiModule& m = bench.Module();
    EXPECT_EQ(m.Functions().IFOpenDevice(m.Interfaces().at(0)->handle, "devA", 4, &device), GC_ERR_SUCCESS);
    // The buffer list keeps raw pointers into `memory`, to the bytes and to the vector holding
    // them, so `memory` gets its final size first and must not be resized later.
    memory.assign(4, std::vector<uint8_t>(kFrameBytes + 64));
    for (auto& b : memory) buffers.push_back(CtiStreamBuffer{b.data(), uint32_t(b.size()), &b});
  }
  ~StreamBench() {
    // The engine goes first: its thread calls hooks that use this bench's members, and its stream
    // belongs to the device closed next.
    engine.reset();
    if (device != nullptr) bench.Module().Functions().DevClose(device);
  }

  CtiStreamHost Host() {
    CtiStreamHost h;
    h.pass = [this] { return !stopped.load(); };
    h.stop = [this] { stopped = true; };
    h.left = [this] { left++; };
    h.frame = [this](uint32_t index) {
      std::lock_guard<std::mutex> lock(mutex);
      // Copied before the buffer is handed back, because the producer may overwrite it from then
      // on.
      frames.push_back(std::vector<uint8_t>(memory[index].begin(), memory[index].begin() + kFrameBytes));
      if (!requeue) return;
      // A frame can arrive before Start has stored the pointer, as the thread is started by the
      // constructor. Without the wait the hook would call through null.
      CtiEng* e = nullptr;
      while ((e = running.load()) == nullptr) std::this_thread::yield();  // the constructor is ending
      e->Requeue(index);
    };
    // Appended without the lock, so tests read `events` after the thread has left or been joined.
    h.event = [this](uint32_t e) { events.push_back(e); };
    h.frameBytes = [] { return uint64_t(kFrameBytes); };
    return h;
  }
  // The frame hook re-queues through `running`, which stays valid until the
  // engine's thread has been joined (unlike `engine`, cleared by reset first).
  void Start() {
    engine = std::make_unique<CtiEng>(bench.Module(), device, "^0^devA", buffers, Host());
    running = engine.get();
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return frames.size();
  }

  Bench bench;
  DEV_HANDLE device = nullptr;
  std::vector<std::vector<uint8_t>> memory;
  std::vector<CtiStreamBuffer> buffers;
  std::unique_ptr<CtiEng> engine;
  std::atomic<CtiEng*> running{nullptr};
  std::atomic<bool> stopped{false};
  std::atomic<int> left{0};
  std::atomic<bool> requeue{true};
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint32_t> events;
};

std::vector<uint8_t> Expected(uint64_t frame) {
  std::vector<uint8_t> v(kFrameBytes);
  for (size_t i = 0; i < v.size(); ++i) v[i] = PatternByte(frame, i);
  return v;
}

TEST(Stream, FramesComeInOrderWithTheProducersBytesAndTheStopClosesInOrder) {
  StreamBench s;
  s.Start();
  ASSERT_EQ(s.engine->Status(), 0);
  EXPECT_EQ(s.engine->Handles().size(), 4u);
  // Four buffers carry four frames, so twelve frames need buffers that were handed back and filled
  // again.
  ASSERT_TRUE(Eventually([&] { return s.Count() >= 12; }));
  s.requeue = false;
  s.engine.reset();
  EXPECT_EQ(s.left.load(), 1);
  EXPECT_TRUE(s.events.empty());
  ASSERT_GE(s.frames.size(), 12u);
  for (size_t n = 0; n < s.frames.size(); ++n) EXPECT_EQ(s.frames[n], Expected(n)) << "frame " << n;
  // The stop undoes the start: acquisition ends, the event is unregistered, then the stream
  // closes. The number 18446744073709551615 has all 64 bits set, which in GenTL asks for
  // acquisition without a frame limit.
  EXPECT_EQ(s.bench.Sim().Calls({"DevGetDataStreamID", "DevOpenDataStream", "GCRegisterEvent", "DSAnnounceBuffer",
                                 "DSStartAcquisition", "DSStopAcquisition", "GCUnregisterEvent", "DSClose"}),
            (std::vector<std::string>{"DevGetDataStreamID(0, 256)", "DevOpenDataStream(Stream0)", "GCRegisterEvent(1)",
                                      "DSAnnounceBuffer(4160)", "DSAnnounceBuffer(4160)", "DSAnnounceBuffer(4160)",
                                      "DSAnnounceBuffer(4160)", "DSStartAcquisition(0, 18446744073709551615)",
                                      "DSStopAcquisition(1)", "GCUnregisterEvent(1)", "DSClose()"}));
}

TEST(Stream, AFailingEventEndsTheThreadWithOneEventAndTheStopStillCloses) {
  StreamBench s;
  // Five events deliver a frame each and the next one fails, hence the exact count of 5 below.
  s.bench.Sim()->setFault(GENTL_SIM_EVENT_FAIL_AFTER, 5);
  s.Start();
  ASSERT_EQ(s.engine->Status(), 0);
  // The thread leaves by itself, before the reset. The reset must then still make the three
  // closing calls.
  ASSERT_TRUE(Eventually([&] { return s.left.load() == 1; }));
  EXPECT_EQ(s.events, std::vector<uint32_t>{kCtiStreamErrorEvent});
  EXPECT_EQ(s.Count(), 5u);
  s.engine.reset();
  EXPECT_EQ(s.bench.Sim().Calls({"DSStopAcquisition", "GCUnregisterEvent", "DSClose"}),
            (std::vector<std::string>{"DSStopAcquisition(1)", "GCUnregisterEvent(1)", "DSClose()"}));
}

TEST(Stream, IncompleteBuffersGoBackToTheProducerAndAreNeverDelivered) {
  StreamBench s;
  s.bench.Sim()->setFault(GENTL_SIM_INCOMPLETE, 1);
  s.Start();
  ASSERT_EQ(s.engine->Status(), 0);
  // Twenty losses from four buffers show that the engine queues them again itself: the bench
  // requeues in its frame hook, which does not run here.
  ASSERT_TRUE(Eventually([&] { return s.engine->Lost() >= 20; }));
  s.engine.reset();
  EXPECT_EQ(s.Count(), 0u);
}

TEST(Stream, AMatroxPayloadAboveTheBuffersFailsBeforeAnyAnnouncement) {
  StreamBench s("Matrox.CoaXPress.cti");
  // 4161 bytes, one more than a buffer holds.
  s.bench.Sim()->setFault(GENTL_SIM_PAYLOAD_SIZE, kFrameBytes + 65);
  s.Start();
  EXPECT_EQ(s.engine->Status(), kCtiPayloadTooLarge);
  EXPECT_TRUE(s.engine->Handles().empty());
  s.engine.reset();
  EXPECT_TRUE(s.bench.Sim().Calls({"DSAnnounceBuffer", "DSStartAcquisition"}).empty());
  // One close shows that the stream was already open when the size was refused.
  EXPECT_EQ(s.bench.Sim().Calls({"DSClose"}).size(), 1u);
  EXPECT_EQ(s.left.load(), 0);
}

TEST(Stream, StartErrorsLeaveNoThreadAndCloseWhatWasOpened) {
  {
    StreamBench s;
    // The failure comes before a stream exists, so there is nothing to stop or close.
    s.bench.Sim()->setFault(GENTL_SIM_STREAM_ID_ERROR, GC_ERR_INVALID_ID);
    s.Start();
    EXPECT_EQ(s.engine->Status(), BRISOMATCAM_E_INVALIDARG);
    s.engine.reset();
    EXPECT_TRUE(s.bench.Sim().Calls({"DevOpenDataStream", "DSAnnounceBuffer", "DSStopAcquisition", "DSClose"}).empty())
        << "no stream call";
  }
  {
    StreamBench s;
    // The third announcement fails, so two handles remain. Both buffers were queued, but
    // acquisition does not start, and the open stream is closed once.
    s.bench.Sim()->setFault(GENTL_SIM_ANNOUNCE_FAIL_AT, 3);
    s.Start();
    EXPECT_LT(s.engine->Status(), 0);
    EXPECT_EQ(s.engine->Handles().size(), 2u);
    s.engine.reset();
    EXPECT_EQ(s.left.load(), 0) << "no thread";
    EXPECT_EQ(s.bench.Sim().Calls({"DSQueueBuffer", "DSStartAcquisition"}),
              (std::vector<std::string>{"DSQueueBuffer(0)", "DSQueueBuffer(1)"}));
    EXPECT_EQ(s.bench.Sim().Calls({"DSClose"}).size(), 1u);
  }
}

TEST(Stream, AMatroxPayloadThatFitsStarts) {
  StreamBench s("Matrox.CoaXPress.cti");
  // Exactly the 4160 bytes of a buffer: the limit itself is accepted.
  s.bench.Sim()->setFault(GENTL_SIM_PAYLOAD_SIZE, kFrameBytes + 64);
  s.Start();
  EXPECT_EQ(s.engine->Status(), 0);
  EXPECT_TRUE(Eventually([&] { return s.Count() >= 2; }));
}

}  // namespace
}  // namespace bcam::test
