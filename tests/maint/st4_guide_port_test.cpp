// The guide port without a camera handle, against a guide adapter of the
// test's own in place of the system's device lists, file and HID functions.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "platform/windows/usb/st4_guide_port.h"

namespace bcam {
namespace {

struct Adapter {
  std::vector<std::wstring> paths;
  bool opens = true;
  bool hid = true;
  int opened = 0, closed = 0;
  std::vector<std::vector<uint8_t>> sent;
  uint8_t running = 0;
  BOOLEAN answer = TRUE;
};
Adapter* g_adapter = nullptr;
HANDLE const kFile = reinterpret_cast<HANDLE>(0x5151);

BOOLEAN WINAPI SetOutput(HANDLE h, PVOID report, ULONG length) {
  if (h != kFile) return FALSE;
  const uint8_t* b = static_cast<const uint8_t*>(report);
  g_adapter->sent.emplace_back(b, b + length);
  return g_adapter->answer;
}
BOOLEAN WINAPI GetInput(HANDLE h, PVOID report, ULONG length) {
  uint8_t* b = static_cast<uint8_t*>(report);
  if (h != kFile || length < 2 || b[0] != 5) return FALSE;
  b[1] = g_adapter->running;
  return TRUE;
}

class St4 : public ::testing::Test {
 protected:
  void SetUp() override {
    g_adapter = &adapter;
    saved = GuideAdapterSource();
    GuideAdapterSystem& s = GuideAdapterSource();
    s.interfacePaths = [](const GUID&, std::vector<std::wstring>& paths) {
      paths = g_adapter->paths;
      return true;
    };
    s.open = [](const std::wstring&) {
      ++g_adapter->opened;
      return g_adapter->opens ? kFile : INVALID_HANDLE_VALUE;
    };
    s.close = [](HANDLE h) { g_adapter->closed += h == kFile; };
    s.loadHid = [](GuideAdapterSystem::Report* set, GuideAdapterSystem::Report* get) {
      *set = SetOutput;
      *get = GetInput;
      return g_adapter->hid;
    };
  }
  void TearDown() override {
    DllST4Connect(0);
    GuideAdapterSource() = saved;
    g_adapter = nullptr;
  }
  Adapter adapter;
  GuideAdapterSystem saved;
};

TEST(St4Report, PulseBytes) {
  struct Case {
    unsigned direction, ms;
    uint8_t bytes[4];
  } cases[] = {{2, 500, {3, 0x84, 0xF4, 0x01}}, {0, 0, {3, 0x82, 0, 0}}, {3, 0x1234, {3, 0x85, 0x34, 0x12}}};
  for (const Case& c : cases) {
    uint8_t r[4];
    St4PulseReport(c.direction, c.ms, r);
    EXPECT_EQ(std::vector<uint8_t>(r, r + 4), std::vector<uint8_t>(c.bytes, c.bytes + 4)) << c.direction;
  }
}

TEST_F(St4, AdapterConnectsGuidesAndReportsItsState) {
  // Paths of other devices, of a zero id and of the adapter in the upper-case form.
  adapter.paths = {L"\\\\?\\usb#vid_0547&pid_1234#1", L"\\\\?\\usb#vid_0000&pid_82cd#2", L"garbage",
                   L"\\\\?\\USB#VID_10C4&PID_82CD#3"};
  EXPECT_EQ(DllST4Connect(1), 1);
  EXPECT_EQ(DllST4Connect(1), 1);
  EXPECT_EQ(adapter.opened, 1) << "a second connect does nothing";
  EXPECT_EQ(DllST4PlusGuide(2, 500), 1);
  ASSERT_EQ(adapter.sent.size(), 1u);
  EXPECT_EQ(adapter.sent[0], (std::vector<uint8_t>{0x03, 0x84, 0xF4, 0x01}));
  adapter.answer = FALSE;
  EXPECT_EQ(DllST4PlusGuide(1, 10), 0);
  EXPECT_EQ(DllST4PlusGuideState(), 0);
  adapter.running = 1;
  EXPECT_EQ(DllST4PlusGuideState(), 1);
  EXPECT_EQ(DllST4Connect(0), 1);
  EXPECT_EQ(adapter.closed, 1);
  EXPECT_EQ(DllST4PlusGuideState(), 0);
  EXPECT_EQ(DllST4PlusGuide(2, 500), 0);
}

TEST_F(St4, NothingConnectsWithoutAWorkingAdapter) {
  EXPECT_EQ(DllST4Connect(0), 1) << "disconnect with nothing connected";
  EXPECT_EQ(DllST4Connect(1), 0);  // no adapter listed
  adapter.paths = {L"\\\\?\\usb#vid_10c4&pid_82cd#1"};
  adapter.opens = false;
  EXPECT_EQ(DllST4Connect(1), 0);
  adapter.opens = true;
  adapter.hid = false;
  EXPECT_EQ(DllST4Connect(1), 0);
  EXPECT_EQ(adapter.closed, 1) << "the file is closed when the report functions are missing";
  EXPECT_EQ(DllST4PlusGuide(2, 500), 0);
  EXPECT_TRUE(adapter.sent.empty());
}

}  // namespace
}  // namespace bcam
#endif
