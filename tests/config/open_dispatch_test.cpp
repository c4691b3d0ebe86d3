// Back-end choice by the id prefix, and the serial/name search.
#include <string>
#include <vector>

#include "config_fixture.h"
#include "foundation/enumeration/open_dispatch.h"

using bcam::IdText;
using bcam::OpenBackends;
using bcam::OpenById;
using cfgtest::Id;

namespace {

// Fake back-ends that answer with a distinct handle when they own the id and
// record every call in order.
class Dispatch : public ::testing::Test {
 protected:
  // Saves the process-wide table and replaces its entries with fakes; TearDown puts the saved
  // table back, so a test may change or clear entries freely.
  void SetUp() override {
    saved_ = OpenBackends();
    // The answer is passed by pointer and read at call time, which lets a test flip gigeAnswers
    // after SetUp has run. A call is recorded even when the answer is null.
    auto backend = [this](const char* name, int tag, const bool* answers) {
      return [this, name, tag, answers](const IdText& bare, const IdText& options) -> HVaskcam {
        calls.push_back(name);
        lastBare = bare;
        lastOptions = options;
        return *answers ? Handle(tag) : nullptr;
      };
    };
    OpenBackends().gige = backend("gige", 1, &gigeAnswers);
    OpenBackends().pcie = backend("pcie", 2, &kYes);
    OpenBackends().gentl = backend("gentl", 3, &kYes);
    OpenBackends().usb = backend("usb", 4, &kYes);
    OpenBackends().enumUsb = [this] { return usbDevices; };
    // A device missing from the chosen list counts as unreadable and returns false, which is how a
    // test sets up a device without a serial.
    OpenBackends().readUsbText = [this](const IdText& dev, bool userName, std::string& text) {
      auto& table = userName ? names : serials;
      for (auto& [d, t] : table)
        if (Id(d.c_str()) == dev) {
          text = t;
          return true;
        }
      return false;
    };
  }
  void TearDown() override { OpenBackends() = saved_; }
  // A made-up non-null value per tag, such as 0x3000 for tag 3. It is only compared and must not
  // be dereferenced.
  static HVaskcam Handle(int tag) { return reinterpret_cast<HVaskcam>(uintptr_t(0x1000 * tag)); }

  static constexpr bool kYes = true;
  bool gigeAnswers = true;
  std::vector<std::string> calls;
  IdText lastBare, lastOptions;
  std::vector<IdText> usbDevices;
  std::vector<std::pair<std::string, std::string>> serials, names;

 private:
  bcam::OpenBackendTable saved_;
};

TEST_F(Dispatch, PrefixSelectsBackend) {
  struct Case {
    const char* bare;
    HVaskcam handle;
    const char* called;
  } cases[] = {
      {"~00:11:22", Handle(1), "gige"},
      {"ip:10.0.0.9", Handle(1), "gige"},
      {"mac:001122", Handle(1), "gige"},
      {"|0", Handle(2), "pcie"},
      {"^prod/dev", Handle(3), "gentl"},
      {"kj-1-2-3-0547-1234", nullptr, ""},
      {"%ABC", nullptr, ""},
      {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bare);
    calls.clear();
    EXPECT_EQ(OpenById(Id(c.bare), Id(";ae=false")), c.handle);
    // An empty name marks an id that must reach no back-end at all. For the others, the id arrives
    // with its prefix still on, and the options unchanged.
    if (*c.called) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0], c.called);
      EXPECT_EQ(lastBare, Id(c.bare));
      EXPECT_EQ(lastOptions, Id(";ae=false"));
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

TEST_F(Dispatch, EmptyTableFindsNothing) {
  OpenBackends() = bcam::OpenBackendTable();
  for (const char* id : {"~x", "|0", "^p", "sn:1", "name:x"}) EXPECT_EQ(OpenById(Id(id), Id("")), nullptr) << id;
}

TEST_F(Dispatch, SearchAsksNetworkBackendsFirst) {
  EXPECT_EQ(OpenById(Id("sn:ABC"), Id(";x=1")), Handle(1));
  EXPECT_EQ(calls, (std::vector<std::string>{"gige"}));
  calls.clear();
  gigeAnswers = false;
  // The search stops at the first handle, so usb is not asked here. The pcie fake would answer
  // too, but it takes no part in the search.
  EXPECT_EQ(OpenById(Id("sn:ABC"), Id(";x=1")), Handle(3));
  EXPECT_EQ(calls, (std::vector<std::string>{"gige", "gentl"}));
}

TEST_F(Dispatch, UsbSearchMatchesExactly) {
  // With these entries empty the search skips them and goes on to the USB devices.
  OpenBackends().gige = OpenBackends().gentl = OpenBackends().pcie = nullptr;
  usbDevices = {Id("dev-a"), Id("dev-b"), Id("dev-c"), Id("dev-d")};
  serials = {{"dev-a", "abc"}, {"dev-c", "ABC"}, {"dev-d", "ABC"}};  // dev-b unreadable
  // Lab10 is listed before Lab1, so a match on the beginning of the name would wrongly pick dev-a.
  names = {{"dev-a", "Lab10"}, {"dev-b", "Lab1"}, {"dev-c", "Lab1"}};

  EXPECT_EQ(OpenById(Id("sn:ABC"), Id(";o")), Handle(4));
  EXPECT_EQ(lastBare, Id("dev-c"));  // "abc" differs in case; first equal device wins
  EXPECT_EQ(lastOptions, Id(";o"));

  EXPECT_EQ(OpenById(Id("name:Lab1"), Id("")), Handle(4));
  EXPECT_EQ(lastBare, Id("dev-b"));

  calls.clear();
  EXPECT_EQ(OpenById(Id("name:Lab"), Id("")), nullptr);
  // An empty search text finds nothing, although dev-b has no readable serial.
  EXPECT_EQ(OpenById(Id("sn:"), Id("")), nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Dispatch, DeviceTextIsCutAt64) {
  OpenBackends().gige = OpenBackends().gentl = OpenBackends().pcie = nullptr;
  std::string longSerial(70, 'S');
  usbDevices = {Id("dev-a")};
  serials = {{"dev-a", longSerial}};
  // Only the device's text is cut, not the text searched for: 70 characters against 64 are
  // unequal, while a search for the first 64 matches.
  EXPECT_EQ(OpenById(Id(("sn:" + longSerial).c_str()), Id("")), nullptr);
  EXPECT_EQ(OpenById(Id(("sn:" + std::string(64, 'S')).c_str()), Id("")), Handle(4));
}

}  // namespace
