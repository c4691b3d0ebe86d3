// Start-up of a temporary copy of the built library with files beside it:
// the configuration applied, observed through the log file, the private
// flags and the null-handle options.
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "foundation/models/table.h"
#include "kernels/isa/instruction_set.h"
#include "startup/startup_fixture.h"

namespace bcam::test {
namespace {

namespace fs = std::filesystem;

const fs::path kLibrary = BRISOMATCAM_LIBRARY_FILE;

// The library copied into `dir`, with an ini and an empty log file beside it.
fs::path StageLibrary(const fs::path& dir, const std::string& ini) {
  fs::path copy = dir / kLibrary.filename();
  fs::copy_file(kLibrary, copy, fs::copy_options::overwrite_existing);
  fs::path base = copy;
  if (!ini.empty()) WriteFile(base.replace_extension(".ini"), ini);
  WriteFile(base.replace_extension(".log"), "");
  return copy;
}

std::vector<std::string> LogLines(const fs::path& library) {
  fs::path log = library;
  std::string text = ReadFile(log.replace_extension(".log"));
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = text.substr(start, end - start);
    size_t stamp = line.find("][");
    stamp = stamp == std::string::npos ? std::string::npos : line.find(']', stamp + 2);
    lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 1));
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines) {
    if (l == line) return true;
  }
  return false;
}

// The last line that begins with `prefix`.
std::string LastLine(const std::vector<std::string>& lines, const std::string& prefix) {
  std::string found;
  for (const auto& l : lines) {
    if (l.rfind(prefix, 0) == 0) found = l;
  }
  return found;
}

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const fs::path& path) {
#if defined(_WIN32)
    handle_ = LoadLibraryW(path.wstring().c_str());
#else
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  }
  ~LoadedLibrary() {
#if !defined(_WIN32)
    if (handle_) dlclose(handle_);
#endif
  }
  bool ok() const { return handle_ != nullptr; }
  template <typename Fn>
  Fn Get(const char* name) const {
#if defined(_WIN32)
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(HMODULE(handle_), name)));
#else
    return reinterpret_cast<Fn>(dlsym(handle_, name));
#endif
  }

 private:
  void* handle_ = nullptr;
};

using GetPrivateFlag = uint32_t(BRISOMATCAM_CALL*)();
using GetOption = HRESULT(BRISOMATCAM_CALL*)(HVaskcam, unsigned, int*);

const char* kIni =
    "LogLevel=2\nLogDefect=1\nFrontEnd=1\nMaxGamma=999\nMinTecTarget=-274\nMaxTecTarget=0x0a\n"
    "EnableDefect=software\nAddrEEPROM=5\nGvspLost=20000\nDisableSIMD=0x0D15AB1E\n"
    "[camera]\nBackEnd=9\n";

TEST(LibraryCopy, IniBesideTheLibraryApplies) {
  TempDir dir;
  fs::path lib = StageLibrary(dir.path(), kIni);
  LoadedLibrary loaded(lib);
  ASSERT_TRUE(loaded.ok());
  auto lines = LogLines(lib);
  ASSERT_FALSE(lines.empty());
#if defined(_WIN32)
  EXPECT_EQ(lines[0].rfind("sdk: " + lib.filename().string() + ", ", 0), 0u) << lines[0];
  EXPECT_TRUE(HasLine(lines, "raw2: false"));
  EXPECT_TRUE(HasLine(lines, "simd: false"));
  EXPECT_TRUE(HasLine(lines, "DllCfg: DisableSIMD"));
#else
  EXPECT_EQ(lines[0], "sdk: " + lib.filename().string() + ", 59.30149.20251130, 16:26:26");
  // The vector kernels are allowed; the line names the build they run.
  const InstructionSet machine = MachineInstructionSet();
  EXPECT_TRUE(HasLine(
      lines, std::string("simd: ") + (machine == InstructionSet::Plain ? "false" : InstructionSetName(machine))));
  EXPECT_FALSE(LastLine(lines, "zerocopy: ").empty());
  EXPECT_FALSE(LastLine(lines, "governor: ").empty());
#endif
  EXPECT_TRUE(HasLine(lines, "log: debug"));
  EXPECT_TRUE(HasLine(lines, "DllCfg: frontend = 2"));
  EXPECT_TRUE(HasLine(lines, "DllCfg: LogDefect = 1"));
  EXPECT_TRUE(HasLine(lines, "DllCfg: EnableDefect, bad, software"));
  EXPECT_FALSE(LastLine(lines, "DllCfg: AddrEEPROM").size());
  EXPECT_FALSE(LastLine(lines, "DllCfg: MinTecTarget").size());
  EXPECT_FALSE(LastLine(lines, "DllCfg: backend").size());

  auto flags = loaded.Get<GetPrivateFlag>("DllgetPrivateFlag");
  auto option = loaded.Get<GetOption>("Brisomatcam_get_Option");
  ASSERT_TRUE(flags && option);
#if defined(_WIN32)
  EXPECT_EQ(flags() & 0xC700u, 0x0600u);  // debug level, defect logging, DisableSIMD took the vector kernels
#else
  EXPECT_EQ(flags() & 0xC700u, 0x4600u);  // debug level, defect logging, vector kernels (no DisableSIMD key)
#endif
  int v = 0;
  EXPECT_EQ(option(nullptr, 0x100C, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 400);
  EXPECT_EQ(option(nullptr, 0x1009, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, -2733);
  EXPECT_EQ(option(nullptr, 0x100A, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 100);
  EXPECT_EQ(option(nullptr, 0x1007, &v), BRISOMATCAM_S_OK);
  EXPECT_EQ(v, 10000);
}

TEST(LibraryCopy, UnreadableIniStillStarts) {
  TempDir dir;
  fs::path lib = StageLibrary(dir.path(), "FrontEnd=9\n[broken\n");
  LoadedLibrary loaded(lib);
  ASSERT_TRUE(loaded.ok());
  auto lines = LogLines(lib);
  EXPECT_FALSE(LastLine(lines, "InitDll: err = ").empty());
  EXPECT_TRUE(HasLine(lines, "log: verbose"));
  EXPECT_TRUE(LastLine(lines, "DllCfg: frontend").empty());
}

using AllModels = const VaskcamModelV2**(BRISOMATCAM_CALL*)();
using GetModel = const VaskcamModelV2*(BRISOMATCAM_CALL*)(unsigned short, unsigned short);

// UsbBlockSize rescales the copy's own model table; AddrEEPROM counts once
// CfgEEPROM is on; "Software" is a defect-correction mode.
TEST(LibraryCopy, BlockSizesAndEepromAddress) {
  TempDir dir;
  fs::path lib = StageLibrary(dir.path(), "CfgEEPROM=true\nAddrEEPROM=0x40\nEnableDefect=Software\nUsbBlockSize=50\n");
  LoadedLibrary loaded(lib);
  ASSERT_TRUE(loaded.ok());
  auto lines = LogLines(lib);
  EXPECT_TRUE(HasLine(lines, "DllCfg: CfgEEPROM = true"));
  EXPECT_TRUE(HasLine(lines, "DllCfg: AddrEEPROM = 64"));
  EXPECT_TRUE(HasLine(lines, "DllCfg: EnableDefect = 2"));
  EXPECT_TRUE(HasLine(lines, "CfgUsbBlockSize: 50"));

  auto all = loaded.Get<AllModels>("Brisomatcam_all_Model");
  auto get = loaded.Get<GetModel>("Brisomatcam_get_Model");
  ASSERT_TRUE(all && get);
  // This program's own table is the unscaled reference (same build, same rows).
  const VaskcamModelV2** copied = all();
  const VaskcamModelV2** own = ModelList();
  size_t usbRows = 0;
  for (size_t i = 0; i < kModelTableRows && own[i]; ++i) {
    ASSERT_NE(copied[i], nullptr) << i;
    const ModelRow& before = *RowOf(own[i]);
    const ModelRow& after = *RowOf(copied[i]);
    uint32_t expected = before.usb_block_size;
    if (IsUsbModelFlag(before.model.flag) && before.usb_block_size) {
      ++usbRows;
      const uint32_t unit = (before.model.flag & MODEL_FLAG_USB30) ? 1024 : 512;
      expected = (before.usb_block_size / 2 + unit - 1) / unit * unit;
    }
    EXPECT_EQ(after.usb_block_size, expected) << own[i]->name;
  }
  EXPECT_GT(usbRows, 0u);
  const ModelRow& usb2 = ModelRowAt(4);
  const VaskcamModelV2* found = get(0x0547, usb2.pid[0]);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(RowOf(found)->usb_block_size, usb2.usb_block_size / 2);
}

#if defined(_WIN32)
// Values directly under the machine key "SYSTEM" override the ini.
TEST(LibraryCopy, MachineRegistryOverridesTheIni) {
  HKEY system;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM", 0, KEY_SET_VALUE, &system), ERROR_SUCCESS);
  DWORD front = 7, wrong = 3;
  RegSetValueExW(system, L"FrontEnd", 0, REG_DWORD, reinterpret_cast<BYTE*>(&front), sizeof(front));
  RegSetValueExW(system, L"BackEnd", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"5"), 4);
  RegSetValueExW(system, L"LogLut", 0, REG_BINARY, reinterpret_cast<BYTE*>(&wrong), sizeof(wrong));
  TempDir dir;
  fs::path lib = StageLibrary(dir.path(), "FrontEnd=5\nBackEnd=6\n");
  LoadedLibrary loaded(lib);
  for (const wchar_t* name : {L"FrontEnd", L"BackEnd", L"LogLut"}) RegDeleteValueW(system, name);
  RegCloseKey(system);
  ASSERT_TRUE(loaded.ok());
  auto lines = LogLines(lib);
  EXPECT_EQ(LastLine(lines, "DllCfg: frontend"), "DllCfg: frontend = 7");
  EXPECT_EQ(LastLine(lines, "DllCfg: backend"), "DllCfg: backend = 6");
  EXPECT_TRUE(LastLine(lines, "DllCfg: LogLut").empty());
}

// The host program's exact file name starts the library in raw2 mode.
TEST(LibraryCopy, Raw2FromHostProgramName) {
  const fs::path hostProgram = std::string("Z:") + BCAM_STARTUP_HOST;
  const struct {
    const char* host;
    const char* line;
  } cases[] = {{"SharpCap.exe", "raw2: true"}, {"FireCapture.exe", "raw2: true"}, {"sharpcap.exe", "raw2: false"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    TempDir dir;
    fs::path lib = StageLibrary(dir.path(), "");
    fs::path host = dir.path() / c.host;
    fs::copy_file(hostProgram, host);
    std::wstring command = L"\"" + host.wstring() + L"\" \"" + lib.wstring() + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    WaitForSingleObject(pi.hProcess, 120000);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u);
    auto lines = LogLines(lib);
    EXPECT_TRUE(HasLine(lines, c.line));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("sdk: " + lib.filename().string() + ", 59.30149.20251130, 16:26:26", 0), 0u);
    EXPECT_TRUE(HasLine(lines, std::string("exe: ") + c.host));
  }
}
#endif

}  // namespace
}  // namespace bcam::test
