// Camera events: delivery order and thread through the camera object, the
// callback-queue thread, the event-pipe packets of the event thread, and
// (Windows) the window message to a real message window.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "camera/sync/event_dispatch.h"
#include "camera/sync/event_message.h"
#include "object/object_fixture.h"
#include "port/event.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace bcam::test {
namespace {

// What a pull callback saw.
struct Seen {
  std::mutex mutex;
  std::vector<uint32_t> codes;
  std::vector<std::thread::id> threads;
  std::vector<uint32_t> lengths;
  port::Event got{port::Event::Mode::Auto};
  size_t want = 0;
  void Add(uint32_t code, uint32_t length) {
    std::lock_guard<std::mutex> hold(mutex);
    codes.push_back(code);
    lengths.push_back(length);
    threads.push_back(std::this_thread::get_id());
    if (codes.size() >= want) got.Set();
  }
};

void BRISOMATCAM_CALL OnPull(unsigned code, void* ctx) { static_cast<Seen*>(ctx)->Add(code, 0); }
void BRISOMATCAM_CALL OnPullExt(unsigned code, const void*, unsigned length, void* ctx) {
  static_cast<Seen*>(ctx)->Add(code, length);
}

using EventsTest = ObjectTest;

TEST_F(EventsTest, QueueThreadDeliversInOrderOnOneThreadOfItsOwn) {
  Seen seen;
  seen.want = 200;
  cam->callbacks.pull = OnPull;
  cam->callbacks.pullCtx = &seen;
  cam->events.StartQueueThread(cam->PullNotification());
  std::thread other([&] {
    for (uint32_t i = 0; i < 100; ++i) cam->EvtCallback(0x1000 + i);
  });
  other.join();
  for (uint32_t i = 100; i < 200; ++i) cam->EvtCallback(0x1000 + i);
  ASSERT_TRUE(seen.got.Wait());
  cam->events.RequestQueueStop();
  cam->events.JoinQueueThread();
  for (uint32_t i = 0; i < 200; ++i) EXPECT_EQ(seen.codes[i], 0x1000 + i);
  for (auto id : seen.threads) {
    EXPECT_EQ(id, seen.threads[0]);
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST_F(EventsTest, CallbackWithDataRunsOnTheRaisingThreadEvenWithTheQueueThread) {
  Seen seen;
  cam->callbacks.pullExt = OnPullExt;
  cam->callbacks.pullCtx = &seen;
  cam->events.StartQueueThread(cam->PullNotification());
  const uint8_t payload[3] = {1, 2, 3};
  cam->EvtCallback(EVENT_FOCUSPOS, payload, 3);
  cam->EvtCallback(EVENT_IMAGE);
  cam->events.RequestQueueStop();
  cam->events.JoinQueueThread();
  ASSERT_EQ(seen.codes, (std::vector<uint32_t>{EVENT_FOCUSPOS, EVENT_IMAGE}));
  EXPECT_EQ(seen.lengths[0], 3u);
  EXPECT_EQ(seen.threads[0], std::this_thread::get_id());
  EXPECT_EQ(cam->imageEvents.load(), 1u);
}

TEST_F(EventsTest, PlainCallbackWithoutQueueThreadAndNoNotificationDrops) {
  cam->EvtCallback(EVENT_STILLIMAGE);  // nothing set: dropped after the count
  EXPECT_EQ(cam->stillEvents.load(), 1u);
  Seen seen;
  cam->callbacks.pull = OnPull;
  cam->callbacks.pullCtx = &seen;
  cam->EvtCallback(EVENT_EXPOSURE);
  ASSERT_EQ(seen.codes, (std::vector<uint32_t>{EVENT_EXPOSURE}));
  EXPECT_EQ(seen.threads[0], std::this_thread::get_id());
}

TEST(EventPackets, TypesMapToTheirCodes) {
  struct Case {
    uint8_t type;
    uint32_t code;
  };
  const Case cases[] = {{1, EVENT_EXPO_START},
                        {2, EVENT_EXPO_STOP},
                        {3, EVENT_TRIGGER_ALLOW},
                        {4, EVENT_TRIGGER_IN},
                        {238, EVENT_HEARTBEAT},
                        {255, 0},
                        {7, 0},
                        {0, 0}};
  for (const Case& c : cases) {
    uint8_t p[8] = {c.type, 0x10, 0x27, 0, 0};
    EXPECT_EQ(EventCodeOfPacket(p, sizeof p), c.code) << int(c.type);
  }
  EXPECT_EQ(EventCodeOfPacket(nullptr, 0), 0u);
}

// A device whose event pipe gives scripted answers: packets, failures, and at
// the end E_INVALIDARG (no event pipe), which ends the event thread.
class PipeDevice : public sim::SimDevice {
 public:
  std::deque<std::vector<uint8_t>> packets;  // an empty one: answer E_FAIL
  int reads = 0;
  HRESULT bReadPipe(uint8_t pipe, void* buffer, uint32_t length, void*) override {
    ++reads;
    if (pipe != 2 || packets.empty()) return BRISOMATCAM_E_INVALIDARG;
    std::vector<uint8_t> p = packets.front();
    packets.pop_front();
    if (p.empty()) return BRISOMATCAM_E_FAIL;
    std::memcpy(buffer, p.data(), std::min<size_t>(length, p.size()));
    return static_cast<HRESULT>(p.size());
  }
};

TEST(EventThread, ReadsPacketsRaisesTheirCodesAndSurvivesReadFailures) {
  PipeDevice device;
  device.packets = {{1, 0x10, 0, 0, 0}, {255}, {}, {238}, {4}, {9}, {2, 1, 0, 0, 0}, {3}};
  std::vector<uint32_t> raised;
  EventDispatch d;
  EventSource s;
  s.device = &device;
  s.raise = [&](uint32_t code) { raised.push_back(code); };
  d.StartEventThread(s);
  d.JoinEventThread();  // ends at the E_INVALIDARG after the script
  EXPECT_EQ(raised, (std::vector<uint32_t>{EVENT_EXPO_START, EVENT_HEARTBEAT, EVENT_TRIGGER_IN, EVENT_EXPO_STOP,
                                           EVENT_TRIGGER_ALLOW}));
  EXPECT_EQ(device.reads, 9);
}

TEST(EventThread, FocusMotorModelsRaiseOnlyChangesOfThePosition) {
  struct FocusDevice : PipeDevice {
    std::deque<uint16_t> positions;
    uint16_t CheckFocusPos() override {
      uint16_t p = positions.front();
      positions.pop_front();
      return p;
    }
  } device;
  device.packets = {{1}, {1}, {1}, {1}};
  device.positions = {0, 5, 5, 7};
  uint16_t last = 0;
  std::vector<uint32_t> raised;
  EventDispatch d;
  EventSource s;
  s.device = &device;
  s.focusMotor = true;
  s.lastFocusPosition = &last;
  s.raise = [&](uint32_t code) { raised.push_back(code); };
  d.StartEventThread(s);
  d.JoinEventThread();
  EXPECT_EQ(raised, (std::vector<uint32_t>{EVENT_FOCUSPOS, EVENT_FOCUSPOS}));
  EXPECT_EQ(last, 7);
}

#if defined(_WIN32)
// A message-only window on a thread of its own receives the event code as
// the first message parameter.
TEST_F(EventsTest, WindowMessageReachesTheCallersWindow) {
  constexpr UINT kMessage = WM_APP + 7;
  HWND window = nullptr;
  port::Event ready(port::Event::Mode::Manual);
  std::vector<std::pair<WPARAM, LPARAM>> got;
  std::thread owner([&] {
    window = ::CreateWindowExW(0, L"STATIC", L"events", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    MSG m;
    ::PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here
    ready.Set();
    if (!window) return;
    while (got.size() < 2 && ::GetMessageW(&m, nullptr, 0, 0) > 0)
      if (m.message == kMessage) got.emplace_back(m.wParam, m.lParam);
    ::DestroyWindow(window);
  });
  ready.Wait();
  ASSERT_NE(window, nullptr);
  cam->window = window;
  cam->message = kMessage;
  cam->callbacks.pull = &BaseImpl::HWND_CALLBACK;
  cam->callbacks.pullCtx = static_cast<BaseImpl*>(cam);
  cam->EvtCallback(EVENT_IMAGE);
  cam->EvtCallback(EVENT_TRIGGER_IN);
  owner.join();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (std::pair<WPARAM, LPARAM>{EVENT_IMAGE, 0}));
  EXPECT_EQ(got[1], (std::pair<WPARAM, LPARAM>{EVENT_TRIGGER_IN, 0}));
}
#else
TEST(WindowMessage, NothingIsPostedWithoutWindows) { EXPECT_FALSE(PostEventMessage(nullptr, 1, 4)); }
#endif

}  // namespace
}  // namespace bcam::test
