// The camera list through the enumeration exports.
#include "enum_fixture.h"
#include "foundation/enumeration/device_path.h"
#include "foundation/models/flags.h"
#if defined(_WIN32)
#include "platform/windows/usb/device/device_paths.h"
#endif

namespace bcam::enumtest {
namespace {

// Rows made with this bit get product id 0, as their records come through the GigE back-end seam
// and not from the USB list.
constexpr uint64_t kGigeBit = ModelBit(45);

// Nothing is plugged in, so any byte that changes in the 0xAB fill is a write the exports must not
// make. Null must be accepted too and gives the same count.
TEST_F(EnumTest, NoCameraGivesZeroAndLeavesTheArrayAlone) {
  VaskcamDeviceV2 records[2];
  std::memset(records, 0xAB, sizeof records);
  // These four exports share one signature. Brisomatcam_Enum fills the older record type and is
  // called apart below.
  for (auto fn : {Brisomatcam_EnumV2, DllEnumV2, Brisomatcam_EnumWithName, DllEnumCamera}) {
    EXPECT_EQ(fn(records), 0u);
    EXPECT_EQ(fn(nullptr), 0u);
  }
  VaskcamDevice old[1];
  std::memset(old, 0xAB, sizeof old);
  EXPECT_EQ(Brisomatcam_Enum(old), 0u);
  // The records are compared as raw bytes, so a write into padding or into a single field shows up
  // as well.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(records);
  EXPECT_TRUE(std::all_of(p, p + sizeof records, [](unsigned char c) { return c == 0xAB; }));
  p = reinterpret_cast<const unsigned char*>(old);
  EXPECT_TRUE(std::all_of(p, p + sizeof old, [](unsigned char c) { return c == 0xAB; }));
}

// A name is numbered when it occurs more than once. Here the ids sort in plug order, so the list
// reads Alpha #1, Beta, Alpha #2.
TEST_F(EnumTest, RepeatedModelNamesAreNumberedInListOrder) {
  const VaskcamModelV2* a = TestModel("Alpha", 0xE001);
  const VaskcamModelV2* b = TestModel("Beta", 0xE002);
  const IdText a1 = Plug(a, 1), b1 = Plug(b, 2), a2 = Plug(a, 3);
  EXPECT_EQ(Brisomatcam_EnumV2(nullptr), 3u);
  const auto list = List(Brisomatcam_EnumV2);
  ASSERT_EQ(list.size(), 3u);
  // Sorted by id; the numbers follow the sorted order.
  std::vector<IdText> want = {a1, b1, a2};
  // The expected order comes from the list's own comparison, which keeps the test valid for both
  // the Linux bus ids and the Windows device paths.
  std::sort(want.begin(), want.end(), [](const IdText& x, const IdText& y) { return UsbIdLess(x.c_str(), y.c_str()); });
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(IdText(list[i].id), want[i]);
  std::vector<std::string> names;
  unsigned alpha = 0;
  // Beta occurs once and stays bare. The counter advances for Alpha alone, so the second Alpha is
  // #2 although it is third in the list.
  for (const IdText& id : want) names.push_back(id == b1 ? "Beta" : "Alpha #" + std::to_string(++alpha));
  EXPECT_EQ(Names(list), names);
  EXPECT_EQ(list[0].model, IdText(list[0].id) == b1 ? b : a);
}

TEST_F(EnumTest, BackEndsFollowTheUsbListAndGigeNamesCarryTheirAddress) {
  const VaskcamModelV2* usbModel = TestModel("Alpha", 0xE001);
  const VaskcamModelV2* gige = TestModel("NetCam", 0, kGigeBit);
  const VaskcamModelV2* pcie = TestModel("Grabber", 0, ModelBit(52));
  const VaskcamModelV2* gentl = TestModel("Producer", 0, ModelBit(51));
  Plug(usbModel, 1);
  // These lambdas hold references to the test's locals. That works because the fixture puts the
  // back-end tables back when the test ends.
  EnumBackends().gige = [&](DeviceList& l) {
    l.push_back(Record("NetCam", "~g1", gige));
    l.push_back(Record("NetCam", "~g2", gige));
    l.push_back(Record("NetCam", "~g3", gige));
  };
  EnumBackends().pcie = [&](DeviceList& l) { l.push_back(Record("Grabber", "|p1", pcie)); };
  EnumBackends().gentl = [&](DeviceList& l) { l.push_back(Record("Producer", "^t1", gentl)); };
  // The third camera has no address and falls back to a number. It becomes NetCam #3, not #1,
  // because the two cameras shown with addresses still count as namesakes.
  EnumBackends().gigeDisplayAddr = [](const IdText& id) {
    return id == T("~g1") ? std::string("192.168.1.5") : id == T("~g2") ? "10.0.0.7" : "";
  };
  const auto list = List(Brisomatcam_EnumV2);
  const auto ids = Ids(list);
  ASSERT_EQ(ids.size(), 6u);
  // The USB id differs by platform, so the first entry is checked just for not being a GigE id.
  // The rest must keep the order GigE, PCIe, GenTL, each in its back-end's own order.
  EXPECT_EQ(ids[0].rfind("~", 0), std::string::npos);
  EXPECT_EQ(std::vector<std::string>(ids.begin() + 1, ids.end()),
            (std::vector<std::string>{"~g1", "~g2", "~g3", "|p1", "^t1"}));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "NetCam(192.168.1.5)", "NetCam(10.0.0.7)", "NetCam #3",
                                                   "Grabber", "Producer"}));
}

TEST_F(EnumTest, AccessoriesOnlyInThePlainLists) {
  const VaskcamModelV2* cam = TestModel("Alpha", 0xE001);
  // The accessories are rows of the library's own table, found by product id, while the camera is
  // a test row.
  const VaskcamModelV2* wheel = FindModelByPid(0xBF10);
  const VaskcamModelV2* light = FindModelByPid(0x14D4);
  const VaskcamModelV2* adapter = FindModelByPid(0x14AD);
  // The pointers are asserted first because the next check reads their flags.
  ASSERT_TRUE(wheel && light && adapter);
  ASSERT_TRUE(IsAccessoryModelFlag(wheel->flag) && IsAccessoryModelFlag(light->flag) &&
              IsAccessoryModelFlag(adapter->flag));
  Plug(cam, 1);
  Plug(wheel, 2);
  Plug(light, 3);
  Plug(adapter, 4);
  // The plain lists count all four devices. The two exports below drop the three accessories, and
  // the remaining Alpha has no namesake, so it carries no number.
  EXPECT_EQ(Brisomatcam_EnumV2(nullptr), 4u);
  EXPECT_EQ(DllEnumV2(nullptr), 4u);
  EXPECT_EQ(Names(List(Brisomatcam_EnumWithName)), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(Names(List(DllEnumCamera)), std::vector<std::string>{"Alpha"});
}

TEST_F(EnumTest, StoredUserNamesReplaceModelNamesOfUsbCamerasOnly) {
  const VaskcamModelV2* a = TestModel("Alpha", 0xE001);
  const VaskcamModelV2* gige = TestModel("NetCam", 0, kGigeBit);
  const IdText named = Plug(a, 1), empty = Plug(a, 2), unread = Plug(a, 3), alsoBench = Plug(a, 4);
  EnumBackends().gige = [&](DeviceList& l) { l.push_back(Record("NetCam", "~g1", gige)); };
  std::vector<IdText> asked;
  // Stands in for reading a text from the device. It covers three outcomes: a stored name, a
  // successful read of an empty name, and a failed read.
  OpenBackends().readUsbText = [&](const IdText& id, bool userName, std::string& text) {
    EXPECT_TRUE(userName);
    asked.push_back(id);
    if (id == named || id == alsoBench) text = "Bench";
    if (id == empty) text = "";
    return id != unread;
  };
  const auto list = List(Brisomatcam_EnumWithName);
  std::map<IdText, std::string> byId;
  // Both compared prefixes are seven characters long and end at the '#'. Which camera gets which
  // number follows the id order and is left open here.
  for (const auto& d : list) byId[d.id] = N(d.displayname);
  // Both "Bench" cameras are numbered; the others keep the model name.
  EXPECT_EQ(byId[named].substr(0, 7), "Bench #");
  EXPECT_EQ(byId[alsoBench].substr(0, 7), "Bench #");
  EXPECT_NE(byId[named], byId[alsoBench]);
  // An empty name and a failed read both fall back to the model name. As two cameras do so, Alpha
  // is itself repeated and gets numbers, which shows that numbering comes after the user names are
  // put in.
  EXPECT_EQ(byId[empty].substr(0, 7), "Alpha #");
  EXPECT_EQ(byId[unread].substr(0, 7), "Alpha #");
  EXPECT_EQ(byId[T("~g1")], "NetCam");
  // List calls the export once, so four questions mean one read for each USB camera.
  EXPECT_EQ(asked.size(), 4u);  // the GigE camera is not asked
  // The plain list never asks.
  asked.clear();
  List(Brisomatcam_EnumV2);
  EXPECT_TRUE(asked.empty());
}

TEST_F(EnumTest, MoreThanTheArrayHoldsIsCountedButNotWritten) {
  const VaskcamModelV2* a = TestModel("Alpha", 0xE001);
  // The count must stay above kEnumArrayRecords for this test to mean anything. On Linux the
  // address is n + 10 in eight bits, so n can go up to 245 before addresses wrap.
  for (unsigned n = 0; n < 130; ++n) Plug(a, n);
  // The four extra records are a guard area: they must keep their fill while the returned count
  // still reports all 130 cameras.
  std::vector<VaskcamDeviceV2> records(kEnumArrayRecords + 4);
  std::memset(static_cast<void*>(records.data()), 0xAB, records.size() * sizeof(VaskcamDeviceV2));
  EXPECT_EQ(Brisomatcam_EnumV2(records.data()), 130u);
  const auto* tail = reinterpret_cast<const unsigned char*>(&records[kEnumArrayRecords]);
  EXPECT_TRUE(std::all_of(tail, tail + 4 * sizeof(VaskcamDeviceV2), [](unsigned char c) { return c == 0xAB; }));
  // The last record inside the limit must be filled, so the list is cut exactly at the limit and
  // not earlier.
  EXPECT_EQ(N(records[kEnumArrayRecords - 1].displayname).substr(0, 7), "Alpha #");
  VaskcamDevice old[kEnumArrayRecords + 1];
  std::memset(static_cast<void*>(old), 0xAB, sizeof old);
  EXPECT_EQ(Brisomatcam_Enum(old), 130u);
  const auto* oldTail = reinterpret_cast<const unsigned char*>(&old[kEnumArrayRecords]);
  EXPECT_TRUE(std::all_of(oldTail, oldTail + sizeof(VaskcamDevice), [](unsigned char c) { return c == 0xAB; }));
}

TEST_F(EnumTest, OldFormCarriesTheOldModelRecords) {
  const VaskcamModelV2* a = TestModel("Alpha", 0xE001);
  const VaskcamModelV2* gige = TestModel("NetCam", 0, kGigeBit);
  // Static, so its address stays valid for as long as a record may point to it.
  static const VaskcamModelV2 outsider{};  // in no table row
  Plug(a, 1);
  EnumBackends().gige = [&](DeviceList& l) {
    l.push_back(Record("NetCam", "~g1", gige));
    l.push_back(Record("Stray", "~g2", &outsider));
  };
  VaskcamDevice old[3];
  // Each model pointer starts at a known address, which tells a pointer left alone from one that
  // was set to null.
  const VaskcamModel marker{};
  for (auto& d : old) d.model = &marker;
  ASSERT_EQ(Brisomatcam_Enum(old), 3u);
  // The old form must give the same ids and names in the same order as the new one, so the two
  // lists can be compared index by index.
  const auto list = List(Brisomatcam_EnumV2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(IdText(old[i].id), IdText(list[i].id));
    EXPECT_EQ(IdText(old[i].displayname), IdText(list[i].displayname));
  }
  EXPECT_EQ(old[0].model, &RowOf(a)->old_model);
  EXPECT_EQ(old[1].model, &RowOf(gige)->old_model);
  EXPECT_EQ(old[2].model, &marker);  // no row: left as it was
  EXPECT_EQ(N(old[0].model->name), "Alpha");
}

TEST_F(EnumTest, ANameTooLongForItsSuffixIsCutBeforeTheSuffix) {
  // The suffix takes three characters, so 60 of the 63 letters are kept and the numbered name is
  // again 63 long. Cutting the end of the finished text instead would lose the number and make
  // both names equal.
  const std::string longName(63, 'L');
  const VaskcamModelV2* m = TestModel(longName, 0xE003);
  Plug(m, 1);
  Plug(m, 2);
  const auto names = Names(List(Brisomatcam_EnumV2));
  EXPECT_EQ(names, (std::vector<std::string>{std::string(60, 'L') + " #1", std::string(60, 'L') + " #2"}));
}

// The order must be strict, as std::sort requires: equal texts give false, and swapped pairs give
// opposite answers.
TEST(UsbIdOrder, DevicePathsFirstThenWholeTexts) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {
      {"\\\\?\\usb#vid_0547&pid_6801#b", "0-6801", true},  // a device path before a vendor-driver id
      {"0-6801", "\\\\?\\usb#vid_0547&pid_6801#b", false},
      {"x#vid_ffff#a", "a#vid_0000#b", true},  // paths compare from the second '#'
      {"a#vid#b", "a#vid#bb", true},           // a prefix first
      {"a#vid#bb", "a#vid#b", false},
      {"0-6801", "1-6801", true},
      {"10-6801", "2-6801", true},  // text, not number
      {"kj-1-3-7-0547-6801", "kj-1-3-7-0547-6801", false},
      {"one#hash", "0-0000", false},  // one '#' is no device path
  };
  for (const Case& c : cases) EXPECT_EQ(UsbIdLess(T(c.a).c_str(), T(c.b).c_str()), c.less) << c.a << " < " << c.b;
  // Code units compare unsigned.
  IdText high = T("a"), low = T("a");
  // In a signed char 0xE9 is negative and would sort before 'a' (0x61).
  high[0] = BrisomatcamChar(0xE9);
  EXPECT_TRUE(UsbIdLess(low.c_str(), high.c_str()));
}

#if defined(_WIN32)
TEST(DevicePathIds, BothCaseFormsAndTheVendorDriverForm) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t vid, pid;
  } paths[] = {
      {"\\\\?\\usb#vid_0547&pid_6801#5&1#{x}", true, 0x0547, 0x6801},
      {"\\\\?\\USB#VID_0547&PID_A1B2#5&1#{x}", true, 0x0547, 0xA1B2},
      {"\\\\?\\usb#vid_04b4&pid_00e1", true, 0x04B4, 0x00E1},
      {"\\\\?\\usb#vid_0000&pid_6801", false, 0, 0},
      {"\\\\?\\usb#vid_0547&pid_0000", false, 0, 0},
      {"\\\\?\\usb#vid_&pid_6801", false, 0, 0},
      {"0-6801", false, 0, 0},
  };
  for (const Case& c : paths) {
    uint16_t vid = 7, pid = 7;
    EXPECT_EQ(ParseWinUsbPath(T(c.text).c_str(), &vid, &pid), c.ok) << c.text;
    // The outputs are compared after a successful parse; for a refused path the test checks the
    // result alone.
    if (c.ok) EXPECT_EQ(std::make_pair(vid, pid), std::make_pair(c.vid, c.pid)) << c.text;
  }
  uint32_t n = 0;
  uint16_t pid = 0;
  // The two halves use different bases: 19 is read as decimal and 6801 as hexadecimal.
  EXPECT_TRUE(ParseVendorDriverId(L"19-6801", &n, &pid));
  EXPECT_EQ(n, 19u);
  EXPECT_EQ(pid, 0x6801);
  // A zero product id is accepted in this form, while ParseWinUsbPath refuses a zero vendor or
  // product.
  EXPECT_TRUE(ParseVendorDriverId(L"0-0", &n, &pid));
  EXPECT_EQ(pid, 0);
  EXPECT_FALSE(ParseVendorDriverId(L"kj-1-3", &n, &pid));
  EXPECT_FALSE(ParseVendorDriverId(L"3", &n, &pid));
  EXPECT_FALSE(ParseVendorDriverId(L"3-", &n, &pid));
}
#endif

TEST(DevicePathText, InterfaceClassTextComparesWithoutCase) {
  EXPECT_TRUE(EqualNoCase(T(kUsbClassText), T("{A5DCBF10-6530-11D2-901F-00C04FB951ED}")));
  EXPECT_FALSE(EqualNoCase(T(kUsbClassText), T(kWinUsbText)));
  // The result is the index of the last '#', here 3 and not the earlier one at 1. A text without
  // any gives npos.
  EXPECT_EQ(LastHash(T("a#b#c")), 3u);
  EXPECT_EQ(LastHash(T("abc")), IdText::npos);
}

}  // namespace
}  // namespace bcam::enumtest
