// The Windows USB passes: vendor-driver names, the SDK's WinUSB interface
// class and the generic USB device class.
#if defined(_WIN32)

#include "enum_fixture.h"

namespace bcam::enumtest {
namespace {

// Builds the device name the vendor driver is probed by: a decimal number, then the product id as
// four lower-case hex digits. For 0 and 0xE001 it is vaskcam-0-e001, listed under the id 0-e001.
std::wstring DosName(unsigned n, uint16_t pid) { return T("vaskcam-" + std::to_string(n) + "-" + HexPid(pid)); }
// Drops the last '#' and the interface class text after it, which leaves the form an interface
// path is listed under.
std::string Cut(const std::string& path) { return path.substr(0, path.rfind('#')); }

// The same instance appears under two class texts, so the full paths differ and the match has to
// be made on the cut form. The second generic path is a new instance and must still be added.
TEST_F(EnumTest, OneDeviceSeenThroughBothInterfaceClassesIsListedOnce) {
  const VaskcamModelV2* a = TestModel("Alpha", 0xE001);
  const std::string both = DevicePath(0x0547, 0xE001, "6&1&0&1");
  winUsbPaths = {both};
  genericPaths = {DevicePath(0x0547, 0xE001, "6&1&0&1", true), DevicePath(0x0547, 0xE001, "6&1&0&2", true)};
  const auto list = List(Brisomatcam_EnumV2);
  EXPECT_EQ(Ids(list), (std::vector<std::string>{Cut(both), Cut(genericPaths[1])}));
  EXPECT_EQ(list[0].model, a);
}

TEST_F(EnumTest, TheGenericClassIsAskedOnlyWhenTheVendorDriverHasNoDevice) {
  TestModel("Alpha", 0xE001);
  genericPaths = {DevicePath(0x0547, 0xE001, "6&1&0&2", true)};
  EXPECT_EQ(Ids(List(Brisomatcam_EnumV2)), std::vector<std::string>{Cut(genericPaths[0])});
  // The generic path is still present here. Its absence from the result shows that a vendor-driver
  // device keeps that pass from adding anything.
  dosNames = {DosName(0, 0xE001)};
  EXPECT_EQ(Ids(List(Brisomatcam_EnumV2)), std::vector<std::string>{"0-e001"});
  // Before version 6.1 only the vendor driver is asked.
  version61 = false;
  // With the vendor names gone, the generic path is the one device left, and it must not be found.
  dosNames.clear();
  EXPECT_EQ(Brisomatcam_EnumV2(nullptr), 0u);
}

TEST_F(EnumTest, InterfacePathsMustQualify) {
  // A row of the library's own table, looked up by vendor and product together, as its vendor is
  // not the usual 0x0547.
  const VaskcamModelV2* fw = FindModelByProductId(0x04B4, 0x00E1);
  ASSERT_NE(fw, nullptr);
  TestModel("Alpha", 0xE001);
  const std::string good = DevicePath(0x0547, 0xE001, "1");
  const std::string upper = DevicePath(0x0547, 0xE001, "2", false, true);
  const std::string bootLoader = DevicePath(0x04B4, 0x00E1, "3");
  const std::string wrongClass = DevicePath(0x0547, 0xE001, "4", true);  // generic text in the WinUSB pass
  // The cut path is 66 characters: 26 up to the second '#' and 40 of instance. It is left out of
  // the list rather than shortened, since a shortened id would no longer name the device.
  const std::string tooLong = DevicePath(0x0547, 0xE001, std::string(40, 'x'));
  winUsbPaths = {good,
                 upper,
                 bootLoader,
                 DevicePath(0x04B4, 0xE001, "6"),  // that vendor only in boot-loader mode
                 DevicePath(0x1234, 0xE001, "7"),
                 DevicePath(0x0547, 0xDEAD, "8"),  // no model lists it
                 wrongClass,
                 "\\\\?\\usb#vid_0547&pid_e001#9#{05476310-0000-0000-0000-000000000000}x",
                 "\\\\?\\usb#vid_0547&pid_e001",
                 tooLong};
  const auto list = List(Brisomatcam_EnumV2);
  std::vector<std::string> want = {Cut(good), Cut(upper), Cut(bootLoader)};
  std::sort(want.begin(), want.end(),
            [](const std::string& x, const std::string& y) { return UsbIdLess(T(x).c_str(), T(y).c_str()); });
  EXPECT_EQ(Ids(list), want);
  for (const auto& d : list)
    if (N(d.id) == Cut(bootLoader)) EXPECT_EQ(d.model, fw);
  // The class text compares without regard to case.
  winUsbPaths.clear();
  // The WinUSB list is emptied first so that the single result can come from the generic pass
  // alone.
  genericPaths = {Cut(DevicePath(0x0547, 0xE001, "A")) + "#{A5DCBF10-6530-11D2-901F-00C04FB951ED}"};
  EXPECT_EQ(Ids(List(Brisomatcam_EnumV2)), std::vector<std::string>{Cut(genericPaths[0])});
}

TEST_F(EnumTest, DevicePathsComeBeforeVendorDriverIdsAndCompareFromTheirInstance) {
  TestModel("Alpha", 0xE001);
  // The numbers are given out of order to show the sorting. Number 20 is missing from the result,
  // so the names probed end at 19.
  dosNames = {DosName(1, 0xE001), DosName(0, 0xE001), DosName(19, 0xE001), DosName(20, 0xE001)};
  winUsbPaths = {DevicePath(0x0547, 0xE001, "b"), DevicePath(0x0547, 0xE001, "a")};
  // Vendor ids sort as text: 1-e001 precedes 19-e001 because '-' is a lower code than '9'.
  EXPECT_EQ(Ids(List(Brisomatcam_EnumV2)),
            (std::vector<std::string>{Cut(winUsbPaths[1]), Cut(winUsbPaths[0]), "0-e001", "1-e001", "19-e001"}));
}

TEST_F(EnumTest, TheVendorDriverListsADeviceUnderEveryRowOfItsProduct) {
  // TestModel keys its rows by name and product id, so these are two separate rows sharing one
  // product.
  const VaskcamModelV2* first = TestModel("Shared1", 0xE0A0);
  const VaskcamModelV2* second = TestModel("Shared2", 0xE0A0);
  dosNames = {DosName(3, 0xE0A0)};
  auto list = List(Brisomatcam_EnumV2);
  ASSERT_EQ(list.size(), 2u);
  // Both records carry the same id, so their order is not fixed and the models are compared as a
  // set.
  EXPECT_EQ(std::set<const VaskcamModelV2*>({list[0].model, list[1].model}),
            std::set<const VaskcamModelV2*>({first, second}));
  // The interface pass takes the first row only.
  dosNames.clear();
  winUsbPaths = {DevicePath(0x0547, 0xE0A0, "1")};
  list = List(Brisomatcam_EnumV2);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].model, first);
}

// A plain TEST without the fixture, so the real system lists are read. It needs Windows 6.1 or
// later and a machine with no supported camera attached.
TEST(SystemLists, TheRealPassesRunAndFindNoCamera) {
  const UsbSystemLists& sys = UsbSystemListSource();
  EXPECT_FALSE(sys.dosDeviceExists(L"vaskcam-0-6801"));
  EXPECT_TRUE(sys.version61());
  std::vector<std::wstring> paths;
  // The binary form of the class id in kWinUsbText.
  const GUID winusb = {0x05476310, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  sys.interfacePaths(winusb, paths);
  EXPECT_TRUE(paths.empty());
  EXPECT_EQ(Brisomatcam_EnumV2(nullptr), 0u);
}

}  // namespace
}  // namespace bcam::enumtest

#endif
