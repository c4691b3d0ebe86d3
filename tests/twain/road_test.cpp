// The main road of the data source, as a host takes it: the simulated-camera
// runner starts a host that knows only Wine's source manager; the host
// enables the source, waits until the camera page's "Snap" is enabled (the
// preview has its first frame), presses it, takes the transfer the source
// announces and checks what it received: a 24-bit DIB of the camera's size
// whose pixels are the demosaic of the very frame the simulated sensor drew
// (its counter read back), through native, memory and file transfers, with
// the host rules (row order, red and blue) applied.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "child_process.h"
#include "manager_host.h"
#include "models/korve_window/ckorve06.h"
#include "support/library_copy.h"
#include "support/scene_checks.h"
#include "support/sim_models.h"
#include "support/tone_reference.h"
#include "window/preview_math.h"
#include "window_driver.h"
#include "window_shot.h"

namespace bcam::test {
namespace {

constexpr uint16_t kProduct = 0x6801;  // the runner's default model, CKORVE06
constexpr int kSnapButton = 1092;
constexpr int kLiveList = 1143;
constexpr int kSnapList = 1147;

std::string Env(const char* name) {
  char value[512] = {};
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof(value));
  return n > 0 && n < sizeof(value) ? std::string(value) : std::string();
}

// The scene the camera films, as a host receives it: BGR rows bottom-up,
// unless the host rules turn them (`topDown`) or swap red and blue.
RoadScene DibScene(bool topDown, bool rgb) {
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(kProduct))->bayer, 8);
  road.linear8 = CKorveSensor::DefaultLinearTable();
  road.bgr = !rgb;
  road.topDown = topDown;
  road.look = DefaultLook(*RowOf(FindModelByPid(kProduct)));
  return road;
}

// The rows of a BMP file, read by this test's own reader.
struct BmpFile {
  uint32_t fileSize = 0, declaredSize = 0, offBits = 0;
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  std::vector<uint8_t> rows;
};
bool ReadBmp(const std::string& path, BmpFile& bmp) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  auto u32 = [&](size_t at) {
    return uint32_t(bytes[at]) | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
  };
  bmp.fileSize = static_cast<uint32_t>(bytes.size());
  bmp.declaredSize = u32(2);
  bmp.offBits = u32(10);
  bmp.width = static_cast<int32_t>(u32(18));
  bmp.height = static_cast<int32_t>(u32(22));
  bmp.bits = static_cast<uint16_t>(bytes[28] | bytes[29] << 8);
  if (bmp.offBits > bytes.size()) return false;
  bmp.rows.assign(bytes.begin() + bmp.offBits, bytes.end());
  return true;
}

uint32_t Stride(uint32_t w) { return (24 * w + 31) / 32 * 4; }

// What the host received: the scene's frame, the camera's size.
void CheckImage(const uint8_t* rows, size_t bytes, uint32_t w, uint32_t h, uint32_t wantW, uint32_t wantH) {
  EXPECT_EQ(w, wantW);
  EXPECT_EQ(h, wantH);
  ASSERT_GE(bytes, size_t(Stride(w)) * h);
  const bool topDown = Env("BCAM_ROAD_TOPDOWN") == "1";
  const bool rgb = Env("BCAM_ROAD_RGB") == "1";
  uint32_t counter = 0;
  EXPECT_EQ(CheckProcessedFrame(DibScene(topDown, rgb), DeliveredFrame{rows, w, h, Stride(w), 0}, counter), "");
}

// Reads and closes the source's message boxes from a thread of its own (a
// box runs its loop on the host's thread, inside the call that raised it).
class BoxReader {
 public:
  BoxReader()
      : thread_([this] {
          while (!done_) {
            HWND box = nullptr;
            while ((box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
              wchar_t text[128] = {};
              if (::GetDlgItemTextW(box, 0xFFFF, text, 128) <= 0) continue;
              {
                std::lock_guard<std::mutex> hold(mutex_);
                told_ = text;
              }
              ::PostMessageW(box, WM_COMMAND, IDOK, 0);
              seen_ = true;
            }
            ::Sleep(10);
          }
        }) {}
  ~BoxReader() {
    done_ = true;
    thread_.join();
  }
  bool seen() const { return seen_; }
  std::wstring told() {
    std::lock_guard<std::mutex> hold(mutex_);
    return told_;
  }

 private:
  std::mutex mutex_;
  std::wstring told_;
  std::atomic<bool> done_{false}, seen_{false};
  std::thread thread_;
};

// The preview as the user sees it: the acquisition window's screenshot
// (kept as PNG), the displayed image cut out of the preview area.
std::vector<uint8_t> shownPreview;
uint32_t shownWidth = 0, shownHeight = 0;

void TakeShot(ManagerHost& host, HWND dialog) {
  host.PumpUntilTrue([] { return false; }, 500);  // frames painted meanwhile
  const WindowShot shot = CaptureWindow(dialog);
  ASSERT_GT(shot.width, 0);
  EXPECT_TRUE(WritePng(shot, std::string(BRISOMATCAM_BINARY_DIR) + "/tests/twain/acquisition_window.png"));
  HWND preview = DescendantById(dialog, 1103);
  ASSERT_NE(preview, nullptr);
  RECT box = {}, client = {};
  ::GetWindowRect(dialog, &box);
  ::GetClientRect(preview, &client);
  POINT origin = {0, 0};
  ::ClientToScreen(preview, &origin);
  // The live size, as the "Live:" list shows it.
  wchar_t live[32] = {};
  ::GetWindowTextW(DescendantById(dialog, kLiveList), live, 32);
  int w = 0, h = 0;
  ASSERT_EQ(swscanf(live, L"%d * %d", &w, &h), 2) << "Live: shows no size";
  const int zoom = twain::FitZoom(client.right, client.bottom, w, h);
  shownWidth = static_cast<uint32_t>(::MulDiv(w, zoom, 100));
  shownHeight = static_cast<uint32_t>(::MulDiv(h, zoom, 100));
  ASSERT_GT(shownWidth, 0u);
  const int x0 = origin.x - box.left + (client.right - int(shownWidth)) / 2;
  const int y0 = origin.y - box.top + (client.bottom - int(shownHeight)) / 2;
  ASSERT_GE(x0, 0);
  ASSERT_GE(y0, 0);
  ASSERT_LE(x0 + int(shownWidth), shot.width);
  ASSERT_LE(y0 + int(shownHeight), shot.height);
  shownPreview.resize(size_t(shownWidth) * shownHeight * 3);
  for (uint32_t y = 0; y < shownHeight; ++y)
    std::memcpy(shownPreview.data() + size_t(y) * shownWidth * 3, shot.At(x0, y0 + int(y)), size_t(shownWidth) * 3);
}

TEST(Child, DISABLED_RoadHost) {
  const bool showUi = Env("BCAM_ROAD_SHOWUI") != "0";
  const std::string xfer = Env("BCAM_ROAD_XFER");
  const std::string snap = Env("BCAM_ROAD_SNAP");  // the snap resolution chosen, or none
  const uint32_t wantW = static_cast<uint32_t>(std::atoi(Env("BCAM_ROAD_WIDTH").c_str()));
  const uint32_t wantH = static_cast<uint32_t>(std::atoi(Env("BCAM_ROAD_HEIGHT").c_str()));

  // The user's setting for this host's name: red and blue exchanged.
  const bool rgb = Env("BCAM_ROAD_RGB") == "1";
  // Red and blue exchanged by the user on the global page instead of the
  // host's stored setting.
  const bool swapOnPage = Env("BCAM_ROAD_SWAP_PAGE") == "1";
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brisomat\\twain", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  if (rgb && !swapOnPage) {
    ::RegSetValueExW(key, L"BGRtwain_tests.exe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
  } else {
    ::RegDeleteValueW(key, L"BGRtwain_tests.exe");
  }
  ::RegCloseKey(key);

  ManagerHost host;
  ASSERT_TRUE(host.Start());
  std::strncpy(host.app.Manufacturer, Env("BCAM_ROAD_MANUFACTURER").c_str(), 33);
  const std::string product = Env("BCAM_ROAD_PRODUCT");
  if (!product.empty()) std::strncpy(host.app.ProductName, product.c_str(), 33);
  ASSERT_EQ(host.ToManager(DAT_PARENT, MSG_OPENDSM, &host.window_), TWRC_SUCCESS);
  TW_IDENTITY id = {};
  for (TW_UINT16 rc = host.ToManager(DAT_IDENTITY, MSG_GETFIRST, &id); rc == TWRC_SUCCESS;
       rc = host.ToManager(DAT_IDENTITY, MSG_GETNEXT, &id)) {
    if (std::string(id.ProductName) == "BrisomatCam") host.source = id;
  }
  ASSERT_STREQ(host.source.ProductName, "BrisomatCam");
  ASSERT_EQ(host.ToManager(DAT_IDENTITY, MSG_OPENDS, &host.source), TWRC_SUCCESS);

  TW_USERINTERFACE ui = {static_cast<TW_BOOL>(showUi ? 1 : 0), 0, host.window_};
  ASSERT_EQ(host.ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
  if (xfer == "unplugged") {
    // The runner pulls the camera out while it streams: the user is told
    // in a box (read and closed from another thread, as the box's own loop
    // runs on this one), the page's camera controls are disabled.
    BoxReader boxes;
    EXPECT_TRUE(host.PumpUntilTrue([&] { return boxes.seen(); }, 30000));
    EXPECT_EQ(boxes.told(), L"The camera was pulled out.");
    HWND dialog = ::FindWindowW(L"#32770", L"TWAIN");
    ASSERT_NE(dialog, nullptr);
    host.PumpUntilTrue([] { return false; }, 300);
    for (int id : {kSnapButton, kLiveList, kSnapList})
      EXPECT_FALSE(::IsWindowEnabled(DescendantById(dialog, id))) << id;
    EXPECT_TRUE(::IsWindowEnabled(DescendantById(dialog, 1144))) << "the camera list stays usable";
    EXPECT_EQ(host.ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(host.ToManager(DAT_IDENTITY, MSG_CLOSEDS, &host.source), TWRC_SUCCESS);
    EXPECT_EQ(host.ToManager(DAT_PARENT, MSG_CLOSEDSM, &host.window_), TWRC_SUCCESS);
    return;
  }
  if (showUi) {
    HWND dialog = ::FindWindowW(L"#32770", L"TWAIN");
    ASSERT_NE(dialog, nullptr);
    HWND button = nullptr;
    ASSERT_TRUE(host.PumpUntilTrue(
        [&] {
          button = DescendantById(dialog, kSnapButton);
          return button && ::IsWindowEnabled(button);
        },
        60000))
        << "\"Snap\" is not enabled";
    // The user's choices of the live and the snap resolution.
    for (const auto& [control, entry] : {std::pair{kLiveList, Env("BCAM_ROAD_LIVE")}, std::pair{kSnapList, snap}}) {
      if (entry.empty()) continue;
      HWND list = DescendantById(dialog, control);
      ASSERT_NE(list, nullptr);
      const auto index = ::SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(std::wstring(entry.begin(), entry.end()).c_str()));
      ASSERT_GE(index, 0) << entry;
      ::SendMessageW(list, CB_SETCURSEL, index, 0);
      ::SendMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    if (Env("BCAM_ROAD_SHOT") == "1") TakeShot(host, dialog);
    if (swapOnPage) {
      // The global page's box (the misc page has a 1468 of its own).
      HWND swap = nullptr;
      ::EnumChildWindows(
          dialog,
          [](HWND child, LPARAM found) -> BOOL {
            if (::GetDlgCtrlID(child) != 1468 || ::GetDlgItem(::GetParent(child), 1102)) return TRUE;
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&swap));
      ASSERT_NE(swap, nullptr);
      ::SendMessageW(swap, BM_CLICK, 0, 0);
      ASSERT_EQ(::SendMessageW(swap, BM_GETCHECK, 0, 0), BST_CHECKED);
    }
    ::PostMessageW(button, BM_CLICK, 0, 0);
  }
  ASSERT_TRUE(host.PumpUntil(MSG_XFERREADY, 60000));

  if (xfer == "pulled out during the still") {
    // The box of the pulled-out camera comes up inside the transfer's wait:
    // closed from another thread; the transfer fails, the state stays.
    BoxReader boxes;
    TW_HANDLE handle = nullptr;
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(host.ToSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle), TWRC_FAILURE);
    EXPECT_LT(::GetTickCount() - start, 10000u) << "ended by the camera's leaving, not by the time limit";
    EXPECT_EQ(host.Status(), TWCC_OPERATIONERROR);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(boxes.told(), L"The camera was pulled out.");
    TW_IMAGEINFO info = {};
    EXPECT_EQ(host.ToSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);
    EXPECT_EQ(host.Status(), TWCC_OPERATIONERROR) << "still state 6, no camera";
  } else if (xfer == "native") {
    TW_HANDLE handle = nullptr;
    ASSERT_EQ(host.ToSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle), TWRC_XFERDONE);
    ASSERT_NE(handle, nullptr);
    auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(handle));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biBitCount, 24);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_GT(header->biHeight, 0) << "bottom-up rows";
    EXPECT_EQ(header->biSizeImage, Stride(header->biWidth) * uint32_t(header->biHeight));
    EXPECT_GE(::GlobalSize(handle), 40 + header->biSizeImage);
    CheckImage(reinterpret_cast<const uint8_t*>(header + 1), header->biSizeImage, header->biWidth, header->biHeight,
               wantW, wantH);
    if (!shownPreview.empty()) {
      // What the user saw: the preview shows the scene's patches in the
      // colours the transfer delivered.
      const usbsim::SceneView dib{reinterpret_cast<const uint8_t*>(header + 1),
                                  static_cast<uint32_t>(header->biWidth),
                                  static_cast<uint32_t>(header->biHeight),
                                  Stride(header->biWidth),
                                  3,
                                  1,
                                  true,
                                  true};
      const usbsim::SceneView shown{
          shownPreview.data(), shownWidth, shownHeight, size_t(shownWidth) * 3, 3, 1, false, false};
      for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
        const usbsim::SceneColour want = usbsim::ReadScenePatch(dib, i), got = usbsim::ReadScenePatch(shown, i);
        EXPECT_NEAR(int(got.r), int(want.r), 12) << "patch " << i;
        EXPECT_NEAR(int(got.g), int(want.g), 12) << "patch " << i;
        EXPECT_NEAR(int(got.b), int(want.b), 12) << "patch " << i;
      }
    }
    ::GlobalUnlock(handle);
    ::GlobalFree(handle);
  } else if (xfer == "memory") {
    // A pointer that is no global block is not grown, and nothing is
    // written past its length.
    std::vector<uint8_t> small(4096 + 64, 0x5A);
    TW_IMAGEMEMXFER refused = {};
    refused.Memory = {0, 4096, small.data()};
    EXPECT_EQ(host.ToSource(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &refused), TWRC_FAILURE);
    EXPECT_EQ(host.Status(), TWCC_OPERATIONERROR);
    for (size_t i = 4096; i < small.size(); ++i) ASSERT_EQ(small[i], 0x5A) << i;
    TW_PENDINGXFERS pending = {};
    ASSERT_EQ(host.ToSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    // A global block smaller than the image grows.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 4096);
    TW_IMAGEMEMXFER mem = {};
    mem.Memory = {0, 4096, ::GlobalLock(block)};
    ASSERT_EQ(host.ToSource(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &mem), TWRC_XFERDONE);
    EXPECT_EQ(mem.BytesPerRow, Stride(mem.Columns));
    EXPECT_EQ(mem.BytesWritten, mem.BytesPerRow * mem.Rows);
    EXPECT_GE(mem.Memory.Length, mem.BytesWritten);
    CheckImage(static_cast<const uint8_t*>(mem.Memory.TheMem), mem.Memory.Length, mem.Columns, mem.Rows, wantW, wantH);
    HGLOBAL grown = ::GlobalHandle(mem.Memory.TheMem);
    ::GlobalUnlock(grown);
    ::GlobalFree(grown);
  } else if (xfer == "file") {
    char dir[MAX_PATH];
    ::GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "bcam_road_" + std::to_string(::GetCurrentProcessId()) + ".bmp";
    {
      std::ofstream old(path, std::ios::binary);
      old << std::string(100000, 'x');  // an older, other file of that name
    }
    // A name of 256 bytes without a terminator is read as its first 255.
    TW_SETUPFILEXFER setup = {};
    const std::string longName = std::string(dir) + std::string(255 - std::strlen(dir), 'n');
    std::memcpy(setup.FileName, (longName + "z").data(), 256);
    EXPECT_EQ(host.ToSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
    EXPECT_TRUE(::DeleteFileA(longName.c_str())) << "the name's first 255 bytes";
    // A file that can no longer be written (its folder went): the transfer
    // fails, the state stays, and no picture is left.
    const std::string gone = std::string(dir) + "bcam_gone_" + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(gone.c_str(), nullptr));
    setup = {};
    std::strncpy(setup.FileName, (gone + "\\picture.bmp").c_str(), 255);
    ASSERT_EQ(host.ToSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
    ASSERT_TRUE(::DeleteFileA((gone + "\\picture.bmp").c_str()));
    ASSERT_TRUE(::RemoveDirectoryA(gone.c_str()));
    EXPECT_EQ(host.ToSource(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_FAILURE);
    EXPECT_EQ(host.Status(), TWCC_OPERATIONERROR);
    EXPECT_EQ(::GetFileAttributesA((gone + "\\picture.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    // An existing file is overwritten.
    std::strncpy(setup.FileName, path.c_str(), 255);
    ASSERT_EQ(host.ToSource(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
    ASSERT_EQ(host.ToSource(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr), TWRC_XFERDONE) << "still in state 6";
    BmpFile bmp;
    ASSERT_TRUE(ReadBmp(path, bmp));
    EXPECT_EQ(bmp.declaredSize, bmp.fileSize);
    EXPECT_EQ(bmp.offBits, 54u);
    EXPECT_EQ(bmp.bits, 24);
    EXPECT_GT(bmp.height, 0);
    CheckImage(bmp.rows.data(), bmp.rows.size(), bmp.width, bmp.height, wantW, wantH);
    ::DeleteFileA(path.c_str());
  } else {
    FAIL() << "no transfer named " << xfer;
  }
  TW_PENDINGXFERS pending = {};
  const bool transferred = xfer != "pulled out during the still";
  EXPECT_EQ(host.ToSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending),
            transferred ? TWRC_SUCCESS : TWRC_FAILURE);
  EXPECT_EQ(host.ToSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
  EXPECT_EQ(host.ToManager(DAT_IDENTITY, MSG_CLOSEDS, &host.source), TWRC_SUCCESS);
  EXPECT_EQ(host.ToManager(DAT_PARENT, MSG_CLOSEDSM, &host.window_), TWRC_SUCCESS);
  if (rgb && ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Brisomat\\twain", 0, KEY_ALL_ACCESS, &key) == 0) {
    ::RegDeleteValueW(key, L"BGRtwain_tests.exe");
    ::RegCloseKey(key);
  }
}

TEST(Twain, HostReceivesTheCameraImage) {
  const struct {
    const char* what;
    const char* xfer;
    const char* showUi;
    const char* live;  // the "Live:" entry the user picks, or none
    const char* snap;  // the "Snap:" entry the user picks, or none
    const char* width;
    const char* height;
    const char* manufacturer;
    const char* product;
    const char* topDown;
    const char* rgb;  // the host's "BGR" setting: red and blue exchanged
    const char* shot = "0";
    const char* unplugAfter = "";  // frames after which the runner pulls the camera out
    const char* swapOnPage = "0";  // "RGB/BGR" checked on the global page before the snap
  } cases[] = {
      {"native, the preview frame, as the user sees it", "native", "1", "", "1600 * 1200", "1600", "1200", "", "", "0",
       "0", "1"},
      {"native, a still at the full size", "native", "1", "", "", "3264", "2448", "", "", "0", "0"},
      {"native, a still at another resolution", "native", "1", "", "800 * 600", "800", "600", "", "", "0", "0"},
      {"memory, a block that grows", "memory", "1", "", "", "3264", "2448", "", "", "0", "0"},
      {"file", "file", "1", "", "", "3264", "2448", "", "", "0", "0"},
      {"without the interface, at once", "native", "0", "", "", "3264", "2448", "", "", "0", "0"},
      {"a host that reads rows top-down", "native", "1", "", "", "3264", "2448", "Adobe Systems", "", "1", "0"},
      {"a host of that product, by memory", "memory", "1", "", "", "3264", "2448", "Media", "Image-Pro Plus", "1", "0"},
      {"a host whose setting swaps red and blue, by file", "file", "1", "", "", "3264", "2448", "", "", "0", "1"},
      {"live at another size, the preview copy", "native", "1", "800 * 600", "800 * 600", "800", "600", "", "", "0",
       "0"},
      {"the camera pulled out", "unplugged", "1", "", "", "0", "0", "", "", "0", "0", "0", "8"},
      {"the camera pulled out during a still", "pulled out during the still", "0", "", "", "0", "0", "", "", "0", "0",
       "0", "1"},
      {"swapped and turned rows", "native", "1", "", "", "3264", "2448", "Cybernetics", "", "1", "1"},
      {"swapped on the global page, the next transfer at once", "native", "1", "", "", "3264", "2448", "", "", "0", "1",
       "0", "", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunChild("RoadHost",
             {{"BCAM_ROAD_XFER", c.xfer},
              {"BCAM_ROAD_SHOWUI", c.showUi},
              {"BCAM_ROAD_LIVE", c.live},
              {"BCAM_ROAD_SNAP", c.snap},
              {"BCAM_ROAD_WIDTH", c.width},
              {"BCAM_ROAD_HEIGHT", c.height},
              {"BCAM_ROAD_MANUFACTURER", c.manufacturer},
              {"BCAM_ROAD_PRODUCT", c.product},
              {"BCAM_ROAD_TOPDOWN", c.topDown},
              {"BCAM_ROAD_RGB", c.rgb},
              {"BCAM_ROAD_SHOT", c.shot},
              {"BCAM_ROAD_SWAP_PAGE", c.swapOnPage}},
             *c.unplugAfter ? std::vector<std::string>{HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw",
                                                       "--unplug-after", c.unplugAfter, "--"}
                            : std::vector<std::string>{HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--"});
  }
}

}  // namespace
}  // namespace bcam::test
