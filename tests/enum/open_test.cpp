// Opening through the open exports: first camera, marks, index, id forms.
#include "enum_fixture.h"

namespace bcam::enumtest {
namespace {

bool Logged(const test::LogCapture& log, const std::string& line) {
  const auto lines = log.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class OpenTest : public EnumTest {
 protected:
  // Opens, checks what the factory got, closes.
  void ExpectOpens(HVaskcam h, const IdText& id, bool ae = true) {
    ASSERT_NE(h, nullptr);
    ASSERT_FALSE(BuiltCameras().empty());
    EXPECT_EQ(N(BuiltCameras().back().id.c_str()), N(id.c_str()));
    EXPECT_EQ(BuiltCameras().back().ae, ae);
    Brisomatcam_Close(h);
  }
};

TEST_F(OpenTest, FirstCameraByNullOrEmptyIdAndByALoneMark) {
  const IdText id = Plug(TestModel("Alpha", 0xE001), 1);
  const BrisomatcamChar empty[] = {0}, at[] = {'@', 0}, dollar[] = {'$', 0};
  ExpectOpens(Brisomatcam_Open(nullptr), id);
  ExpectOpens(Brisomatcam_Open(empty), id);
  ExpectOpens(DllOpen(nullptr), id);
  test::LogCapture log;
  ExpectOpens(Brisomatcam_Open(at), id);
  ExpectOpens(DllOpen(dollar), id, false);
  EXPECT_TRUE(Logged(log, "OpenImpl: camId = " + N(id.c_str()) + ", param = wb=rgb"));
  EXPECT_TRUE(Logged(log, "OpenImpl: camId = " + N(id.c_str()) + ", param = wb=rgb;ae=false"));
  EXPECT_TRUE(Logged(log, "Api_Open: arg = (@)"));
}

TEST_F(OpenTest, NoCameraGivesNullAndSaysSo) {
  test::LogCapture log;
  const BrisomatcamChar empty[] = {0}, at[] = {'@', 0};
  EXPECT_EQ(Brisomatcam_Open(nullptr), nullptr);
  EXPECT_EQ(Brisomatcam_Open(empty), nullptr);
  EXPECT_EQ(DllOpen(at), nullptr);
  EXPECT_EQ(Brisomatcam_OpenByIndex(0), nullptr);
  const auto lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "OpenHelper: no device"), 3);
  EXPECT_TRUE(Logged(log, "Api_OpenByIndex: out of range, 0"));
  EXPECT_TRUE(BuiltCameras().empty());
}

TEST_F(OpenTest, ByIndexIntoTheListAndOutOfRange) {
  const VaskcamModelV2* a = TestModel("Alpha", 0xE001);
  Plug(a, 1);
  Plug(TestModel("Beta", 0xE002), 2);
  const auto list = List(Brisomatcam_EnumV2);
  ASSERT_EQ(list.size(), 2u);
  ExpectOpens(Brisomatcam_OpenByIndex(0), list[0].id);
  ExpectOpens(Brisomatcam_OpenByIndex(1), list[1].id);
  test::LogCapture log;
  EXPECT_EQ(Brisomatcam_OpenByIndex(2), nullptr);
  EXPECT_TRUE(Logged(log, "Api_OpenByIndex: out of range, 2"));
  // Past the records an array holds: counted, but not there to open.
  for (unsigned n = 3; n < 132; ++n) Plug(a, n);
  EXPECT_EQ(Brisomatcam_EnumV2(nullptr), 131u);
  EXPECT_EQ(Brisomatcam_OpenByIndex(130), nullptr);
  EXPECT_TRUE(Logged(log, "Api_OpenByIndex: out of range, 130"));
}

TEST_F(OpenTest, OptionTextReachesTheStoreAndNotTheDevice) {
  const IdText id = Plug(TestModel("Alpha", 0xE001), 1);
  ExpectOpens(Brisomatcam_Open((id + T(";ae=false")).c_str()), id, false);
  ExpectOpens(Brisomatcam_Open((T("@") + id).c_str()), id);
}

// A unit that builds nothing (every model class has its unit now: the
// stand-in factory of a class without one behaves the same): the open
// answers null, the store the factory was given is freed (the leak checker
// of the sanitizer builds sees it) and the failure is logged.
HVaskcam BuildsNothing(const OpenContext*, Implcfg* cfg, const VaskcamModelV2*) {
  delete cfg;
  return nullptr;
}

TEST_F(OpenTest, AModelWhoseUnitBuildsNothingOpensNothingAndLeaksNothing) {
  const VaskcamModelV2* model = TestModel("Unbuilt", 0xE0F1);
  ASSERT_NE(model, nullptr);
  const_cast<ModelRow*>(RowOf(model))->factory = &BuildsNothing;  // the test row is ours
  const IdText id = Plug(model, 1);
  test::LogCapture log;
  EXPECT_EQ(Brisomatcam_Open(id.c_str()), nullptr);
  EXPECT_TRUE(Logged(log, "OpenImpl: h = nullptr"));
}

TEST_F(OpenTest, SerialNumberSearchReachesTheListedUsbCameras) {
  const VaskcamModelV2* a = TestModel("Alpha", 0xE001);
  Plug(a, 1);
  const IdText second = Plug(a, 2);
  OpenBackends().readUsbText = [&](const IdText& id, bool userName, std::string& text) {
    text = userName ? "" : id == second ? "ABC" : "XYZ";
    return true;
  };
  ExpectOpens(Brisomatcam_Open(T("sn:ABC").c_str()), second);
  EXPECT_EQ(Brisomatcam_Open(T("sn:abc").c_str()), nullptr);
}

std::string WithoutInstance(const std::string& path) { return path.substr(0, path.rfind('#')); }

struct IdCase {
  std::string id;
  bool opens;
};

TEST_F(OpenTest, UsbIdFormsOfThisPlatform) {
  TestModel("Alpha", 0xE001);
#if defined(_WIN32)
  const IdCase cases[] = {
      {DevicePath(0x0547, 0xE001, "6&1&0&1"), true},
      {DevicePath(0x0547, 0xE001, "6&1&0&1", false, true), true},
      {WithoutInstance(DevicePath(0x0547, 0xE001, "6&1&0&1")), true},  // as listed
      {"0-e001", true},
      {"7-E001", true},
      {"0-dead", false},  // no model lists it
      {"0-0000", false},
      {DevicePath(0x04B4, 0xE001, "1"), false},  // that vendor only in boot-loader mode
      {DevicePath(0x1234, 0xE001, "1"), false},
      {DevicePath(0x0547, 0x0000, "1"), false},
      {"\\\\?\\hid#vid_0547&pid_e001", false},
      {"cam1", false},
  };
#else
  const IdCase cases[] = {
      {"kj-1-3-7-0547-e001", true},
      {"kj-1-7-0547-e001", true},    // the short form
      {"kj-1-3-7-0000-e001", true},  // vendor 0 stands for the library's own
      {"kj-1-3-7-1234-e001", false},
      {"kj-1-3-7-04b4-e001", false},
      {"kj-1-3-7-0547-dead", false},
      {"kj-1-3-7-0547-0000", false},
      {"kj-x", false},
      {"cam1", false},
  };
#endif
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.id);
    BuiltCameras().clear();
    test::LogCapture log;
    HVaskcam h = Brisomatcam_Open(T(c.id).c_str());
    const auto lines = log.Lines();
    EXPECT_EQ(h != nullptr, c.opens);
    if (c.opens) ExpectOpens(h, T(c.id));
    // Every answer, a handle or none, ends with the open's own line.
    const std::string last = lines.empty() ? "" : lines.back();
    EXPECT_EQ(last.rfind("OpenImpl: h = ", 0), 0u) << last;
    EXPECT_EQ(last == "OpenImpl: h = nullptr", !c.opens) << last;
  }
#if !defined(_WIN32)
  test::LogCapture log;
  EXPECT_EQ(Brisomatcam_Open(T("kj-x").c_str()), nullptr);
  EXPECT_TRUE(Logged(log, "OpenUsb: failed to parse id, kj-x"));
#endif
}

// The exported id parser: the forms of this build, outputs written only on
// success.
TEST(ParseToPidVid, IdFormsOfThisBuild) {
  struct Case {
    const char* id;
    int result;
    unsigned short vid, pid;
  } cases[] = {
#if defined(_WIN32)
    {"\\\\?\\usb#vid_0547&pid_1234#5&2a&0&3#{a5dcbf10}", 1, 0x0547, 0x1234},
    {"\\\\?\\USB#VID_0547&PID_1234#5&2A&0&3", 1, 0x0547, 0x1234},
    {"\\\\?\\usb#vid_0000&pid_1234#1", 0, 0, 0},  // zero ids are refused here
    {"3-1234", 0, 0, 0},                          // a vendor-driver id names no vendor
#else
    {"kj-1-3-7-0547-a1b2", 1, 0x0547, 0xa1b2},
    {"kj-1-7-0547-a1b2", 1, 0x0547, 0xa1b2},  // short form
    {"kj-1-3-7-0000-0000", 1, 0, 0},          // zero ids are taken here
    {"kj-x", 0, 0, 0},
    {"cam1", 0, 0, 0},
#endif
    {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    unsigned short vid = 0xFFFF, pid = 0xFFFF;
    EXPECT_EQ(DllParseToPidVid(T(c.id).c_str(), &vid, &pid), c.result);
    EXPECT_EQ(vid, c.result ? c.vid : 0xFFFF);
    EXPECT_EQ(pid, c.result ? c.pid : 0xFFFF);
  }
  unsigned short v = 0;
  EXPECT_EQ(DllParseToPidVid(nullptr, &v, &v), 0);
  EXPECT_EQ(DllParseToPidVid(T(cases[0].id).c_str(), nullptr, &v), 0);
}

}  // namespace
}  // namespace bcam::enumtest
