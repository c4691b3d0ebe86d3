// A listed camera whose discovery replies start to describe it otherwise
// (new firmware): while no camera object holds it the manager replaces its
// record under the same sid, calls the list's callback once and logs the
// change; a rename alone keeps the record; a description the checks refuse,
// or one that no longer fits its model's row, keeps the old record with one
// log line per change; an opened camera keeps its record until it closes.
#if defined(__linux__)
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "camera_fixture.h"
#include "gige/control/backend.h"

namespace bcam {
namespace {

using namespace gigesim;
using test::WaitUntil;

// Two discovery periods and a little.
constexpr int64_t kChangeMs = 2500;

size_t LinesWith(const std::vector<std::string>& lines, const std::string& text) {
  return size_t(std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

class GigeDescriptionChange : public test::GigeManagerNet {
 protected:
  // The record the manager holds now (no reference is kept).
  const GCam* Record() {
    const std::shared_ptr<GCam> c = manager_->Find("~sim-0001");
    return c.get();
  }
  std::string Versions() {
    const std::shared_ptr<GCam> c = manager_->Find("~sim-0001");
    return c ? c->Description().fwver + " " + c->Description().fpgaver : "none";
  }
  // The stock camera listed by a manager whose log lines are captured.
  // Null when the test network is not there.
  SimGigeCamera* Listed() {
    Start();
    if (IsSkipped() || HasFatalFailure()) return nullptr;
    log_ = std::make_unique<test::LogCapture>();
    SimGigeCamera& cam = Camera();
    Manager();
    EXPECT_TRUE(Find("~sim-0001"));
    return &cam;
  }
  std::vector<std::string> Lines() { return log_->Lines(); }
};

TEST_F(GigeDescriptionChange, NewVersionsReplaceTheRecordOnceAndARenameKeepsIt) {
  SimGigeCamera* listed = Listed();
  if (listed == nullptr || HasFailure()) return;
  SimGigeCamera& cam = *listed;
  ASSERT_TRUE(WaitUntil([&] { return callbacks_.load() >= 1; }, 2500));
  const std::string before = Versions();
  const GCam* old = Record();

  cam.SetVersions("1.3.0.9", "2.4");
  EXPECT_TRUE(WaitUntil([&] { return Versions() == "1.3.0.9 2.4"; }, kChangeMs));
  EXPECT_NE(Record(), old) << "a new record under the same sid";
  EXPECT_TRUE(WaitUntil([&] { return callbacks_.load() >= 2; }, 1000));
  port::SleepMs(1500);  // later replies bring nothing new
  EXPECT_EQ(callbacks_.load(), 2);
  EXPECT_EQ(LinesWith(Lines(), "discovery: update description, sid = sim-0001"), 1u);

  const GCam* updated = Record();
  cam.SetName("renamed");
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::shared_ptr<GCam> c = manager_->Find("~sim-0001");
        return c && c->Name() == "renamed";
      },
      kChangeMs));
  EXPECT_EQ(Record(), updated) << "a rename keeps the record";
  EXPECT_TRUE(WaitUntil([&] { return callbacks_.load() >= 3; }, 1000));
  EXPECT_EQ(LinesWith(Lines(), "discovery: update name"), 1u);
  EXPECT_EQ(LinesWith(Lines(), "update description"), 1u);
  EXPECT_NE(before, Versions());
}

struct RefusedChange {
  const char* what;
  std::function<void(SimCameraProfile&)> change;
  const char* line;
};

// Each change also carries new versions, which a replaced record would show.
TEST_F(GigeDescriptionChange, ARefusedChangeKeepsTheRecordWithOneLine) {
  SimGigeCamera* listed = Listed();
  if (listed == nullptr || HasFailure()) return;
  SimGigeCamera& cam = *listed;
  const SimCameraProfile original = cam.Profile();
  const std::string versions = Versions();
  const GCam* record = Record();
  const std::vector<RefusedChange> cases = {
      {"no resolution", [](SimCameraProfile& p) { p.res.clear(); }, "keep description, refused"},
      {"header size mode 2", [](SimCameraProfile& p) { p.hsizemode = 2; }, "keep description, refused"},
      {"a trailer item twice",
       [](SimCameraProfile& p) {
         p.frameinfo.push_back({0, 60});
       },
       "keep description, refused"},
      {"another frame rate of a resolution", [](SimCameraProfile& p) { p.res[0].maxframerate += 1; },
       "keep description, model row differs"},
      {"another flag word", [](SimCameraProfile& p) { p.flags ^= SimBit(42); }, "keep description, model row differs"},
  };
  for (const RefusedChange& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t lines = LinesWith(Lines(), c.line);
    cam.ChangeProfile([&](SimCameraProfile& p) {
      p = original;
      p.fwver = "9.9.9";
      c.change(p);
    });
    EXPECT_TRUE(WaitUntil([&] { return LinesWith(Lines(), c.line) > lines; }, kChangeMs));
    port::SleepMs(1200);  // the next replies bring the same change
    EXPECT_EQ(LinesWith(Lines(), c.line), lines + 1) << "one line per change";
    EXPECT_EQ(Versions(), versions);
    EXPECT_EQ(Record(), record);
  }
  EXPECT_EQ(LinesWith(Lines(), "update description"), 0u);
  EXPECT_EQ(callbacks_.load(), 1) << "found once, never changed";
}

// Open descriptors of this process.
size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A camera that keeps switching between two descriptions: the record
// follows at most once per reply and the connections it leaves behind
// close.
TEST_F(GigeDescriptionChange, AlternatingDescriptionsChangeTheRecordAtMostOncePerReplyAndLeakNothing) {
  SimGigeCamera* listed = Listed();
  if (listed == nullptr || HasFailure()) return;
  SimGigeCamera& cam = *listed;
  port::SleepMs(200);
  const size_t descriptors = OpenDescriptors();
  cam.ClearJournal();
  for (int i = 0; i < 12; ++i) {
    cam.SetVersions(i % 2 ? "1.0" : "2.0", "0.9");
    port::SleepMs(250);
  }
  cam.SetVersions("3.0", "0.9");
  EXPECT_TRUE(WaitUntil([&] { return Versions() == "3.0 0.9"; }, kChangeMs));
  const size_t replies = cam.Journal(SimEvent::DiscoveryReply).size();
  const size_t changes = LinesWith(Lines(), "update description");
  EXPECT_GE(changes, 1u);
  EXPECT_LE(changes, replies);
  EXPECT_EQ(size_t(callbacks_.load()), 1 + changes);
  EXPECT_EQ(OpenDescriptors(), descriptors) << "the replaced connections closed";
}

// Through the C interface: an opened camera keeps the texts it was opened
// with; after the close the next reply brings the new ones.
class GigeDescriptionChangeOpened : public test::GigeCameraNet {
 protected:
  static std::string Versions(HVaskcam h) {
    char fw[16] = {}, fpga[16] = {};
    if (Brisomatcam_get_FwVersion(h, fw) < 0 || Brisomatcam_get_FpgaVersion(h, fpga) < 0) return "not answered";
    return std::string(fw) + " " + fpga;
  }
  static std::string Listed() {
    const std::shared_ptr<GCam> c = GigeFind("~sim-0001");
    return c ? c->Description().fwver + " " + c->Description().fpgaver : "none";
  }
};

TEST_F(GigeDescriptionChangeOpened, TheOldTextsServeUntilTheCloseAndTheNewOnesAfter) {
  SimCameraOptions o;
  ASSERT_NE(Open(o), nullptr);
  const std::string before = Versions(h_);
  sim_->SetVersions("1.3.0.9", "2.4");
  port::SleepMs(kChangeMs);
  EXPECT_EQ(Versions(h_), before) << "opened: the record it was opened with";
  EXPECT_EQ(Listed(), before);
  Brisomatcam_Close(h_);
  h_ = nullptr;
  EXPECT_TRUE(WaitUntil([] { return Listed() == "1.3.0.9 2.4"; }, kChangeMs));
  h_ = Brisomatcam_Open(test::WideId("~sim-0001").c_str());
  ASSERT_NE(h_, nullptr);
  EXPECT_EQ(Versions(h_), "1.3.0.9 2.4");
}

}  // namespace
}  // namespace bcam
#endif  // __linux__
