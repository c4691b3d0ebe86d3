// The "Api_" argument lines as they reach the log file: name, handle and
// arguments in the export's format, written before the handle is checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "brisomatcam.h"
#include "foundation/log/log.h"
#include "recording_cam.h"
#include "support/library_copy.h"

namespace {

class ApiLines : public ::testing::Test {
 protected:
  ApiLines() {
    bcam::LogResetForTest();
    log_ = dir_.path() / "x.log";
    bcam::test::WriteFile(log_, "");
    EXPECT_TRUE(bcam::LogOpenFile((dir_.path() / "x.so").native().c_str(), ""));
  }
  ~ApiLines() override { bcam::LogResetForTest(); }

  // The text of the last line written, without its stamp and line end.
  std::string LastLine() {
    std::string all = bcam::test::ReadFile(log_);
    if (all.size() < 2) return "";
    all.resize(all.size() - 2);  // "\r\n"
    size_t start = all.rfind("\r\n");
    std::string line = start == std::string::npos ? all : all.substr(start + 2);
    size_t text = line.find("]", line.find("][") + 2);  // after "[time][tid]"
    return line.substr(text + 1);
  }

  static std::string Ptr(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
  }

  bcam::test::TempDir dir_;
  std::filesystem::path log_;
  bcamtest::RecordingCam cam_;
};

TEST_F(ApiLines, WrittenWithHandleAndArgumentsInTheExportsFormat) {
  HVaskcam h = cam_.handle();
  const std::string hp = Ptr(h);
  struct Case {
    std::function<void()> call;
    std::string expected;
  } cases[] = {
      {[&] { Brisomatcam_put_ExpoTime(h, 10000); }, "Api_put_ExpoTime: arg = (" + hp + ", 10000)"},
      {[&] { Brisomatcam_put_AutoExpoRange(h, 350000, 100, 500, 100); },
       "Api_put_AutoExpoRange: arg = (" + hp + ", 350000 100, 500, 100)"},
      {[&] { Brisomatcam_put_LEDState(h, 1, 2, 100); }, "Api_put_LEDState: arg = (" + hp + ", 1, 2, 100)"},
      {[&] { Brisomatcam_Stop(h); }, "Api_Stop: arg = (" + hp + ")"},
      {[&] { Brisomatcam_put_Hue(h, -20); }, "Api_put_Hue: arg = (" + hp + ", -20)"},
      {[&] { Brisomatcam_AwbOnePush(h, nullptr, nullptr); },
       "Api_AwbOnce: arg = (" + hp + ", " + Ptr(nullptr) + ", " + Ptr(nullptr) + ")"},
      {[&] { Brisomatcam_write_EEPROM(h, 0x40, nullptr, 8); },
       "Api_write_EEPROM: arg = (" + hp + ", 0x0040, " + Ptr(nullptr) + ", 8)"},
      {[&] { DllRwcFlash(h, 0x02000001, 0x1000, 16, nullptr); },
       "DllRwcFlash: arg = (" + hp + ", 0x02000001, 0x00001000, 16, " + Ptr(nullptr) + ")"},
      {[&] { HandleST4PlusGuide(h, 1, 200); }, "Api_ST4PlusGuide: arg = (" + hp + ", 1, 200)"},
      {[&] { Brisomatcam_put_Option(h, 0x5f, 1); }, "Api_put_Option: arg = (" + hp + ", 0x5f, 1)"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(LastLine(), c.expected);
  }
}

TEST_F(ApiLines, NullHandleIsLoggedBeforeItIsRefused) {
  EXPECT_EQ(Brisomatcam_put_ExpoTime(nullptr, 7), BRISOMATCAM_E_INVALIDARG);
  EXPECT_EQ(LastLine(), "Api_put_ExpoTime: arg = (" + Ptr(nullptr) + ", 7)");
}

TEST_F(ApiLines, NothingWithTheLevelGatesClosed) {
  bcam::LogSetLevel(0);
  const std::string before = bcam::test::ReadFile(log_);
  Brisomatcam_put_ExpoTime(cam_.handle(), 10000);
  unsigned t = 0;
  Brisomatcam_get_ExpoTime(cam_.handle(), &t);
  EXPECT_EQ(bcam::test::ReadFile(log_), before);
}

TEST_F(ApiLines, GettersLogNothingOnEntry) {
  const std::string before = bcam::test::ReadFile(log_);
  unsigned t = 0;
  Brisomatcam_get_ExpoTime(cam_.handle(), &t);
  EXPECT_EQ(bcam::test::ReadFile(log_), before);
}

}  // namespace
