// The Windows channel: the channel ids of interface paths, and (driven by the
// native build's PcieWineHost test, which serves the simulated grabber's
// files in a FUSE file system) the channel found through the system's device
// tables and spoken to through the driver's register file under Wine.
#if defined(_WIN32)
#include <gtest/gtest.h>
#include <windows.h>
#include <setupapi.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "brisomatcam.h"

#include "grabber_listing.h"
#include "pcie/channel/blocks.h"
#include "platform/windows/pcie/enum_pcie.h"
#include "support/log_capture.h"

namespace bcam::pcietest {
namespace {

TEST(PcieChannelIds, CutFromInterfacePaths) {
  struct Row {
    const wchar_t* path;
    const char* id;
    bool accepted;
  };
  const std::string long63(63, 'a'), long62(62, 'a');
  const std::wstring path63 = L"\\\\?\\pci#ven_" + std::wstring(63, L'a'),
                     path62 = L"\\\\?\\pci#ven_" + std::wstring(62, L'a');
  const Row rows[] = {
      {L"\\\\?\\pci#ven_1234&dev_abcd&subsys_00001234&rev_01#4&1a2b3c4d&0&0010#{a8af2540-e35c-458a-b92c-7236b55ec8d9}",
       "1234&abcd&00001234&01#4&1a2b3c4d&0&0010", true},
      // Case counts: upper-case texts stay.
      {L"\\\\?\\PCI#VEN_1234&DEV_ABCD#x", "\\\\?\\PCI#VEN_1234&DEV_ABCD#x", true},
      // Only the first occurrence of each text goes.
      {L"\\\\?\\pci#ven_dev_dev_1", "dev_1", true},
      {path62.c_str(), long62.c_str(), true},
      {path63.c_str(), long63.c_str(), false},
      {L"\\\\?\\pci#ven_#{a8af2540-e35c-458a-b92c-7236b55ec8d9}", "", false},
  };
  for (const Row& r : rows) {
    const std::string id = pcie::PciPathToId(r.path);
    EXPECT_EQ(id, r.id);
    EXPECT_EQ(pcie::PciIdAccepted(id), r.accepted) << id;
  }
}

constexpr GUID kSystemSetupClass = {0x4d36e97d, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
constexpr wchar_t kDeviceClasses[] = L"System\\CurrentControlSet\\Control\\DeviceClasses\\";

// The grabber's device with one present (linked) interface of the driver's
// class in the prefix's device tables, for the life of the object.
class ListedGrabber {
 public:
  explicit ListedGrabber(const char* tail) {
    std::wstring instance;
    for (const char* p : {kGrabberInstancePrefix, tail})
      for (; *p; ++p) instance.push_back(wchar_t(std::toupper(uint8_t(*p))));
    set_ = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    dev_.cbSize = sizeof dev_;
    if (SetupDiOpenDeviceInfoW(set_, instance.c_str(), nullptr, 0, &dev_)) SetupDiRemoveDevice(set_, &dev_);
    if (!SetupDiCreateDeviceInfoW(set_, instance.c_str(), &kSystemSetupClass, nullptr, nullptr, 0, &dev_) ||
        !SetupDiRegisterDeviceInfo(set_, &dev_, 0, nullptr, nullptr, nullptr)) {
      Fail("device");
      return;
    }
    registered_ = true;
    SP_DEVICE_INTERFACE_DATA iface{};
    iface.cbSize = sizeof iface;
    alignas(8) unsigned char buffer[1032];
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer);
    detail->cbSize = sizeof *detail;
    if (!SetupDiCreateDeviceInterfaceW(set_, &dev_, &pcie::kGrabberInterfaceClass, nullptr, 0, &iface) ||
        !SetupDiGetDeviceInterfaceDetailW(set_, &iface, detail, sizeof buffer, nullptr, nullptr)) {
      Fail("interface");
      return;
    }
    path_ = detail->DevicePath;
    const std::wstring key = std::wstring(kDeviceClasses) + L"{a8af2540-e35c-458a-b92c-7236b55ec8d9}\\##?#" +
                             path_.substr(4) + L"\\#\\Control";
    HKEY control = nullptr;
    const DWORD one = 1;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr,
                        &control, nullptr) != ERROR_SUCCESS ||
        RegSetValueExW(control, L"Linked", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one) !=
            ERROR_SUCCESS)
      Fail("linking");
    if (control) RegCloseKey(control);
  }
  ~ListedGrabber() {
    if (registered_) SetupDiRemoveDevice(set_, &dev_);
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
  }
  const std::string& Error() const { return error_; }
  const std::wstring& Path() const { return path_; }

 private:
  void Fail(const char* what) {
    if (error_.empty()) error_ = std::string(what) + ", error " + std::to_string(GetLastError());
  }
  HDEVINFO set_ = INVALID_HANDLE_VALUE;
  SP_DEVINFO_DATA dev_{};
  bool registered_ = false;
  std::string error_;
  std::wstring path_;
};

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Whether the register file opens without sharing (nobody holds it).
bool OpensAlone(const std::wstring& path) {
  HANDLE f =
      CreateFileW((path + L"\\user").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  CloseHandle(f);
  return true;
}

// Writes the fault control file of the simulated grabber's file system.
void SetFault(const std::wstring& path, const char* what) {
  HANDLE f = CreateFileW((path + L"\\fault").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(f, what, DWORD(std::strlen(what)), &n, nullptr));
  CloseHandle(f);
}

TEST(PcieWineGuest, DISABLED_TheChannelOfTheDriversFiles) {
  {
    pcie::ChannelMap none;
    pcie::EnumPcie(none);
    EXPECT_TRUE(none.empty()) << "with nothing registered nothing is listed";
  }
  ListedGrabber grabber(kGrabberTails[0]), long62(kGrabberTails[1]), long63(kGrabberTails[2]);
  for (const ListedGrabber* g : {&grabber, &long62, &long63}) ASSERT_EQ(g->Error(), "");
  std::printf("guest: path=%ls\n", grabber.Path().c_str());
  test::LogCapture log;
  pcie::ChannelMap map;
  pcie::EnumPcie(map);
  // The id of 63 characters is refused and its file closed again; 62 fit.
  const std::string id62 = std::string("1234&abcd&00001234&01#") + kGrabberTails[1];
  ASSERT_EQ(map.size(), 2u);
  ASSERT_EQ(map.count("1234&abcd&00001234&01#4&1a2b3c4d&0&0010"), 1u);
  EXPECT_EQ(map.count(id62), 1u);
  EXPECT_FALSE(OpensAlone(long62.Path()));
  EXPECT_TRUE(OpensAlone(long63.Path()));
  pcie::PciBase& channel = *map["1234&abcd&00001234&01#4&1a2b3c4d&0&0010"];
  EXPECT_EQ(channel.Path(), grabber.Path());
  // The driver's version control is not answered here: an empty text.
  EXPECT_EQ(channel.Version(), "");
  EXPECT_TRUE(HasLine(log.Lines(), "PciBase: id = 1234&abcd&00001234&01#4&1a2b3c4d&0&0010"));
  EXPECT_TRUE(HasLine(log.Lines(), "PciBase: sys = "));
  // The register file is held without sharing.
  HANDLE second = CreateFileW((grabber.Path() + L"\\user").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  if (second != INVALID_HANDLE_VALUE) CloseHandle(second);

  uint8_t data[8] = {};
  ASSERT_EQ(channel.ReadPort(0x1D0, data, 8, 50), 24);
  EXPECT_EQ(std::vector<uint8_t>(data, data + 8), std::vector<uint8_t>({0, 0, 0, 0, 0, 0x20, 0, 0}));
  const uint8_t exposure[4] = {0x20, 0x4E, 0x00, 0x00};
  ASSERT_EQ(channel.WritePort(0x200, exposure, 4), 0);
  uint8_t back[4] = {};
  ASSERT_EQ(channel.ReadPort(0x200, back, 4, 50), 20);
  EXPECT_EQ(std::memcmp(back, exposure, 4), 0);
  EXPECT_EQ(channel.WriteFPGA(pcie::kFpgaStreamStart), 28);

  // The description, in the pieces of the description read; the host compares it.
  uint8_t manifest[64] = {};
  ASSERT_EQ(channel.ReadPort(0x200008, manifest, 64, 50), 80);
  uint64_t address = 0, size = 0;
  for (int i = 0; i < 8; ++i) {
    address = address << 8 | manifest[8 + i];
    size = size << 8 | manifest[16 + i];
  }
  std::string description(size, '\0');
  for (uint64_t at = 0; at < size; at += 1024) {
    const uint32_t piece = uint32_t(std::min<uint64_t>(1024, size - at));
    ASSERT_GE(channel.ReadPort(uint32_t(address + at), description.data() + at, piece, 250), 0);
  }
  uint32_t hash = 2166136261u;
  for (char c : description) hash = (hash ^ uint8_t(c)) * 16777619u;
  std::printf("guest: description=%llu:%08x\n", (unsigned long long)size, hash);

  // Failing reads and writes of the register file: the system's error as the result.
  struct Fault {
    const char* what;
    const char* tag;
  };
  for (const Fault f : {Fault{"read", "readfile"}, Fault{"write", "writefile"}}) {
    SCOPED_TRACE(f.what);
    SetFault(grabber.Path(), f.what);
    std::memset(data, 0x5A, sizeof data);
    const int32_t r = channel.ReadPort(0x1D0, data, 8, 50);
    EXPECT_EQ(uint32_t(r) & 0xFFFF0000u, 0x80070000u) << std::hex << r;
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), std::vector<uint8_t>(8, 0x5A));
    char line[64];
    std::snprintf(line, sizeof line, "%s: errno = %u", f.tag, unsigned(r) & 0xFFFF);
    EXPECT_TRUE(HasLine(log.Lines(), line)) << line;
    SetFault(grabber.Path(), "none");
  }
  const uint32_t before = channel.Requests();
  ASSERT_EQ(channel.ReadPort(0x1D0, data, 8, 50), 24);
  EXPECT_EQ(channel.Requests(), before + 1);
  std::printf("guest: done\n");
}

// The camera through the C interface: the back-end enabled over the device
// tables, the camera listed and opened by its '|' id, raw frames pulled; the
// host compares each frame's hash with the frames it sent.
TEST(PcieWineGuestRoad, DISABLED_ListedOpenedAndStreamed) {
  ListedGrabber grabber(kGrabberTails[0]);
  ASSERT_EQ(grabber.Error(), "");
  ASSERT_EQ(Brisomatcam_PciEnable(nullptr, nullptr), 0);
  const std::string id = std::string("|1234&abcd&00001234&01#") + kGrabberTails[0];
  const std::basic_string<BrisomatcamChar> wide(id.begin(), id.end());
  VaskcamDeviceV2 devices[128] = {};
  bool listed = false;
  for (int i = 0; i < 500 && !listed; ++i) {
    const unsigned n = Brisomatcam_EnumV2(devices);
    for (unsigned k = 0; k < n; ++k) listed |= wide == devices[k].id;
    if (!listed) Sleep(10);
  }
  ASSERT_TRUE(listed);
  HVaskcam h = Brisomatcam_Open(wide.c_str());
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(Brisomatcam_put_Option(h, BRISOMATCAM_OPTION_RAW, 1), BRISOMATCAM_S_OK);
  ASSERT_EQ(Brisomatcam_StartPullModeWithCallback(h, nullptr, nullptr), BRISOMATCAM_S_OK);
  std::vector<uint8_t> image(256 * 192);
  for (int i = 0; i < 10; ++i) {
    VaskcamFrameInfoV3 info{};
    ASSERT_EQ(Brisomatcam_WaitImageV3(h, 5000, image.data(), 0, 8, 0, &info), BRISOMATCAM_S_OK) << i;
    ASSERT_EQ(info.width * info.height, image.size());
    uint32_t hash = 2166136261u;
    for (uint8_t c : image) hash = (hash ^ c) * 16777619u;
    std::printf("guest: frame=%zu:%08x\n", image.size(), hash);
  }
  EXPECT_EQ(Brisomatcam_Stop(h), BRISOMATCAM_S_OK);
  Brisomatcam_Close(h);
  std::printf("guest: road done\n");
}

}  // namespace
}  // namespace bcam::pcietest
#endif  // _WIN32
