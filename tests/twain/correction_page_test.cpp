// The correction sections (flat field, dark field, fixed pattern) driven
// through their controls under Wine against the simulated CKORVE06: the
// frame counts the captures average, their progress, "Enable" seen in the
// delivered frames, export and import through the platform's own file dialogs
// answered as a user would. Beside them the sections' rules as
// tables: the quantity, the status word, and the order of the camera calls
// of a capture on a camera with a mechanical shutter.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "pages/correction/correction_steps.h"
#include "pages_host.h"
#include "support/scene_checks.h"
#include "support/sim_models.h"

namespace bcam::test {
namespace {

constexpr unsigned kFfcStatus = 0x1b, kDfcStatus = 0x1d, kFpncStatus = 0x67;
constexpr int kEnableBox = 1102, kCaptureButton = 1092, kQuantityEdit = 1041, kProgressText = 1453,
              kImportButton = 1101, kExportButton = 1131;

std::wstring TempPath(const wchar_t* name) {
  wchar_t dir[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + name;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The user answers the platform's file dialog titled `title`: types `name`
// into its file-name field and presses OK, or cancels for an empty name;
// then reads and closes the error box the page shows, if one comes.
struct FileDialogAnswer {
  bool shown = false;
  SeenBox box;
};
FileDialogAnswer AnswerFileDialog(PagesHost& s, HWND page, int button, const wchar_t* title, std::wstring name) {
  FileDialogAnswer answer;
  HWND root = s.dialog;
  {
    DialogScript script(title, [&](HWND d) {
      if (name.empty()) {
        ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
      } else {
        HWND field = ::GetDlgItem(d, 1148);
        if (!field) field = ::GetDlgItem(d, 1152);
        ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        ::PostMessageW(d, WM_COMMAND, IDOK, 0);
      }
      WaitGone(d);
      answer.box = AnswerOwnedBox(root, L"Error", 1500);
    });
    Click(s, page, button);
    answer.shown = script.found();
  }
  return answer;
}

int Status(ICam* cam, unsigned option) { return OptionOf(cam, option); }
unsigned Asked(ICam* cam, unsigned option) { return static_cast<unsigned>(Status(cam, option)) >> 16 & 0xff; }

void Capture(PagesHost& s, HWND page, const wchar_t* quantity) {
  ::SetDlgItemTextW(page, kQuantityEdit, quantity);
  Click(s, page, kCaptureButton);
}

// A finished capture: "Enable" becomes available with its completion reason.
bool AwaitCorrection(PagesHost& s, HWND page) {
  return s.Until([&] { return Enabled(page, kEnableBox); }, 30000);
}

// The spread (largest minus smallest) of the delivered green over the
// scene's patches that no channel leaves dark: a flat field captured on the
// scene brings every one of them to the same level. The transfer's image is
// the preview frame (the snap resolution is the live one).
int PatchSpread(PagesHost& s) {
  twain::CTWAIN* source = s.device;
  uint32_t w = 0, h = 0;
  source->GetImageSize(w, h);
  const size_t stride = (24 * w + 31) / 32 * 4;
  std::vector<uint8_t> rows(stride * h);
  if (w * h == 0 || !source->GetImage(rows.data(), rows.size(), w, h)) return -1;
  RoadScene road;
  road.scene = std::make_shared<usbsim::SimScene>(RowOf(FindModelByPid(0x6801))->bayer, 8);
  const usbsim::SceneView view = ViewOf(road, DeliveredFrame{rows.data(), w, h, stride, 0});
  int low = 255, high = 0;
  for (unsigned i = 0; i < usbsim::SimScene::kPatches; ++i) {
    const usbsim::SceneColour c = road.scene->PatchColour(i);
    if (c.r == 0 || c.g == 0 || c.b == 0) continue;
    const int g = static_cast<int>(usbsim::ReadScenePatch(view, i).g);
    low = std::min(low, g);
    high = std::max(high, g);
  }
  return high - low;
}

TEST(Child, DISABLED_CorrectionPages) {
  PutTwainSetting(L"FfcNum", 5);
  PutTwainSetting(L"DfcNum", 150);
  PutTwainSetting(L"FpncNum", 0);
  PagesHost s;
  s.Open();
  if (HasFatalFailure()) return;
  HWND ffc = s.Page(L"IDD_FFC"), dfc = s.Page(L"IDD_DFC"), fpnc = s.Page(L"IDD_FPNC");
  ASSERT_TRUE(ffc && dfc && fpnc);
  // The stored counts, limited to 1..99.
  EXPECT_EQ(Text(ffc, kQuantityEdit), L"5");
  EXPECT_EQ(Text(dfc, kQuantityEdit), L"99");
  EXPECT_EQ(Text(fpnc, kQuantityEdit), L"1");
  EXPECT_EQ(Text(ffc, 1177), L"Quantity:");
  // No correction yet: nothing to switch or export, a capture or an import
  // can make one.
  for (HWND page : {ffc, dfc, fpnc}) {
    EXPECT_FALSE(Enabled(page, kEnableBox));
    EXPECT_FALSE(Enabled(page, kExportButton));
    EXPECT_TRUE(Enabled(page, kCaptureButton));
    EXPECT_TRUE(Enabled(page, kImportButton));
    EXPECT_EQ(::IsDlgButtonChecked(page, kEnableBox), BST_UNCHECKED);
    EXPECT_EQ(Text(page, kProgressText), L"");
  }

  // A dark field of 10 frames: its progress while it runs, nothing once
  // its completion reason came (no reason 7 is sent after the first count).
  Capture(s, dfc, L"10");
  EXPECT_EQ(GetTwainSetting(L"DfcNum"), 10u);
  std::wstring progress;
  EXPECT_TRUE(s.Until([&] {
    Reason(dfc, 7);
    progress = Text(dfc, kProgressText);
    unsigned n = 0, of = 0;
    return swscanf(progress.c_str(), L"%u / %u", &n, &of) == 2 && of == 10 && n >= 1 && n < 10;
  })) << "progress '"
      << progress << "'";
  ASSERT_TRUE(AwaitCorrection(s, dfc)) << "the dark field's completion";
  EXPECT_EQ(Text(dfc, kProgressText), L"");
  EXPECT_EQ(::IsDlgButtonChecked(dfc, kEnableBox), BST_UNCHECKED);
  EXPECT_TRUE(Enabled(dfc, kExportButton));
  EXPECT_EQ(Status(s.cam, kDfcStatus) & 0xff, 2) << "available, off";
  Click(s, dfc, kEnableBox);
  EXPECT_EQ(Status(s.cam, kDfcStatus) & 0xff, 1);
  Click(s, dfc, kEnableBox);
  EXPECT_EQ(Status(s.cam, kDfcStatus) & 0xff, 2);

  // A pasted 150 past the field's limit captures 99; a new capture of 1
  // frame then takes its place.
  Capture(s, fpnc, L"150");
  EXPECT_EQ(GetTwainSetting(L"FpncNum"), 99u);
  EXPECT_EQ(Asked(s.cam, kFpncStatus), 99u);
  Capture(s, fpnc, L"1");
  ASSERT_TRUE(AwaitCorrection(s, fpnc)) << "the fixed pattern's completion";

  // A flat field of quantity 0 averages 1 frame of the scene; enabled, it
  // flattens the next frames of the same scene, switched off they show the
  // scene again.
  HWND cameraPage = PageHolding(s.dialog, 1144);
  Choose(cameraPage, 1147, static_cast<int>(::SendDlgItemMessageW(cameraPage, 1143, CB_GETCURSEL, 0, 0)));
  const int before = PatchSpread(s);
  Capture(s, ffc, L"0");
  EXPECT_EQ(GetTwainSetting(L"FfcNum"), 1u);
  const int running = Status(s.cam, kFfcStatus);
  if (running >> 16 & 0xff) EXPECT_EQ(running >> 16 & 0xff, 1) << "frames asked";
  ASSERT_TRUE(AwaitCorrection(s, ffc)) << "the flat field's completion";
  Click(s, ffc, kEnableBox);
  EXPECT_EQ(Status(s.cam, kFfcStatus) & 0xff, 1);
  s.Pump(1000);
  const int flattened = PatchSpread(s);
  EXPECT_GT(before, 40) << "the scene's patches differ";
  EXPECT_LT(flattened, 8) << "before " << before;
  Click(s, ffc, kEnableBox);
  EXPECT_EQ(Status(s.cam, kFfcStatus) & 0xff, 2);
  s.Pump(1000);
  EXPECT_GT(PatchSpread(s), 40) << "switched off: the scene again";

  // Export through the save dialog: a name without extension gets the
  // kind's; a cancelled dialog does nothing.
  const std::wstring pattern = TempPath(L"bcam_pattern"), flat = TempPath(L"bcam_flat");
  ::DeleteFileW((pattern + L".fpnc").c_str());
  ::DeleteFileW((flat + L".ffc").c_str());
  FileDialogAnswer a = AnswerFileDialog(s, fpnc, kExportButton, L"Save As", pattern);
  EXPECT_TRUE(a.shown);
  EXPECT_EQ(a.box.caption, L"") << a.box.text;
  EXPECT_TRUE(FileExists(pattern + L".fpnc"));
  a = AnswerFileDialog(s, ffc, kExportButton, L"Save As", flat);
  EXPECT_TRUE(FileExists(flat + L".ffc"));
  a = AnswerFileDialog(s, ffc, kExportButton, L"Save As", L"");
  EXPECT_TRUE(a.shown);
  EXPECT_EQ(a.box.caption, L"");
  // A place no file can be written to.
  a = AnswerFileDialog(s, ffc, kExportButton, L"Save As", L"Z:\\proc\\bcam_flat.ffc");
  EXPECT_EQ(a.box.caption, L"Error");
  EXPECT_EQ(a.box.text, L"Failed to export.");

  // Import: the camera's own file is taken; a file of another kind, or of
  // another camera's frame size, is refused with the mismatch box and the
  // correction stays.
  a = AnswerFileDialog(s, ffc, kImportButton, L"Open", flat + L".ffc");
  EXPECT_TRUE(a.shown);
  EXPECT_EQ(a.box.caption, L"") << a.box.text;
  a = AnswerFileDialog(s, ffc, kImportButton, L"Open", pattern + L".fpnc");
  EXPECT_EQ(a.box.caption, L"Error");
  EXPECT_EQ(a.box.text, L"Failed to import, mismatch.");
  EXPECT_TRUE(a.box.warningIcon);
  {
    std::ifstream in(std::filesystem::path(flat + L".ffc"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 25u);
    bytes[16] = static_cast<char>(bytes[16] + 2);  // another width
    std::ofstream out(std::filesystem::path(TempPath(L"bcam_other.ffc")), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  a = AnswerFileDialog(s, ffc, kImportButton, L"Open", TempPath(L"bcam_other.ffc"));
  EXPECT_EQ(a.box.text, L"Failed to import, mismatch.");
  a = AnswerFileDialog(s, ffc, kImportButton, L"Open", L"");
  EXPECT_TRUE(a.shown);
  EXPECT_EQ(a.box.caption, L"");
  EXPECT_EQ(Status(s.cam, kFfcStatus) & 0xff, 2) << "the camera's flat field stays";
}

TEST(Twain, CorrectionPagesDriveTheCamera) {
  RunChild("CorrectionPages", {},
           {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CKORVE06", "--"});
}

TEST(TwainPages, CaptureQuantityIsLimitedBeforeNarrowing) {
  const struct {
    const wchar_t* text;
    unsigned frames;
  } rows[] = {{L"0", 1},          {L"", 1},     {L"x", 1},
              {L"1", 1},          {L"10", 10},  {L"99", 99},
              {L"150", 99},       {L"100", 99}, {L"99999999999", 99},
              {L"4294967297", 99}};
  for (const auto& r : rows) EXPECT_EQ(twain::CaptureQuantity(r.text), r.frames) << static_cast<const void*>(r.text);
}

TEST(TwainPages, CorrectionStatusShowsStateAndProgress) {
  using E = twain::CorrectionView::Enable;
  const struct {
    uint32_t status;
    E enable;
    bool capturing;
    unsigned taken, asked;
  } rows[] = {{0x000000, E::kNone, false, 0, 0},  {0x000001, E::kOn, false, 0, 0},   {0x000002, E::kOff, false, 0, 0},
              {0x000007, E::kLeave, false, 0, 0}, {0x0A0300, E::kNone, true, 3, 10}, {0x0A0302, E::kOff, true, 3, 10},
              {0x000500, E::kNone, false, 5, 0}};
  for (const auto& r : rows) {
    const twain::CorrectionView v = twain::ViewOfCorrectionStatus(r.status);
    EXPECT_EQ(v.enable, r.enable) << std::hex << r.status;
    EXPECT_EQ(v.capturing, r.capturing) << std::hex << r.status;
    if (r.capturing) EXPECT_EQ(v.taken, r.taken);
    EXPECT_EQ(v.asked, r.asked);
  }
}

// A camera with a mechanical shutter: it averages frames only while
// capturing, and counts those it took with the shutter open.
struct ShutterCamera {
  bool hasShutter = true;
  bool refuseCount = false, refuseStart = false;
  int shutter = 0;
  int frames = 0;
  bool capturing = false;
  int litFrames = 0;
  std::vector<std::string> calls;
};
ShutterCamera* gShutterCamera = nullptr;

HRESULT ShutterPut(HVaskcam, unsigned option, int value) {
  ShutterCamera& c = *gShutterCamera;
  c.calls.push_back("put " + std::to_string(option) + " " + std::to_string(value));
  if (option == BRISOMATCAM_OPTION_MECHANICAL_SHUTTER) {
    if (!c.hasShutter) return BRISOMATCAM_E_NOTIMPL;
    c.shutter = value;
    return BRISOMATCAM_S_OK;
  }
  if (c.refuseCount) return BRISOMATCAM_E_INVALIDARG;
  c.frames = value & 0xffffff;
  return BRISOMATCAM_S_OK;
}
HRESULT ShutterGet(HVaskcam, unsigned option, int* value) {
  ShutterCamera& c = *gShutterCamera;
  if (option == BRISOMATCAM_OPTION_MECHANICAL_SHUTTER && !c.hasShutter) return BRISOMATCAM_E_NOTIMPL;
  if (!value) return BRISOMATCAM_E_POINTER;
  *value = c.shutter;
  return BRISOMATCAM_S_OK;
}
HRESULT ShutterOnce(HVaskcam) {
  ShutterCamera& c = *gShutterCamera;
  c.calls.push_back("once");
  if (c.refuseStart) return BRISOMATCAM_E_UNEXPECTED;
  // The first frame is averaged as soon as the capture starts.
  c.capturing = true;
  if (c.shutter == 0) ++c.litFrames;
  return BRISOMATCAM_S_OK;
}

TEST(TwainPages, DarkCaptureClosesTheShutterFirstAndOpensItAfter) {
  const twain::CorrectionCalls calls = {&ShutterPut, &ShutterGet, &ShutterOnce};
  const std::string count =
      "put " + std::to_string(BRISOMATCAM_OPTION_DFC) + " " + std::to_string(BRISOMATCAM_CORRECTION_FRAMES(10));
  const std::string close = "put " + std::to_string(BRISOMATCAM_OPTION_MECHANICAL_SHUTTER) + " 1";
  const std::string open = "put " + std::to_string(BRISOMATCAM_OPTION_MECHANICAL_SHUTTER) + " 0";
  const struct {
    bool hasShutter, useShutter, refuseCount, refuseStart;
    std::vector<std::string> calls;
    bool ok;
    int shutterAfter;
  } rows[] = {
      {true, true, false, false, {count, close, "once"}, true, 1},
      {true, false, false, false, {count, "once"}, true, 0},
      {false, true, false, false, {count, "once"}, true, 0},
      {true, true, true, false, {count}, false, 0},
      {true, true, false, true, {count, close, "once", open}, false, 0},
  };
  for (const auto& r : rows) {
    ShutterCamera camera;
    camera.hasShutter = r.hasShutter;
    camera.refuseCount = r.refuseCount;
    camera.refuseStart = r.refuseStart;
    gShutterCamera = &camera;
    const HRESULT hr = twain::StartCorrectionCapture(calls, nullptr, BRISOMATCAM_OPTION_DFC, 10, r.useShutter);
    EXPECT_EQ(hr >= 0, r.ok);
    EXPECT_EQ(camera.calls, r.calls);
    EXPECT_EQ(camera.shutter, r.shutterAfter);
    if (r.ok) EXPECT_EQ(camera.frames, 10);
    if (r.ok && r.hasShutter && r.useShutter) EXPECT_EQ(camera.litFrames, 0) << "a dark frame taken with light";
  }
  // The status reads after it: the shutter stays closed while frames are
  // averaged and opens once none are; a camera without one gets no write.
  for (bool hasShutter : {true, false}) {
    ShutterCamera camera;
    camera.hasShutter = hasShutter;
    gShutterCamera = &camera;
    ASSERT_GE(twain::StartCorrectionCapture(calls, nullptr, BRISOMATCAM_OPTION_DFC, 10, true), 0);
    twain::ReopenShutterAfterCapture(calls, nullptr, twain::ViewOfCorrectionStatus(0x0A0302), true);
    EXPECT_EQ(camera.shutter, hasShutter ? 1 : 0) << "closed during the capture";
    const size_t before = camera.calls.size();
    twain::ReopenShutterAfterCapture(calls, nullptr, twain::ViewOfCorrectionStatus(0x000002), true);
    EXPECT_EQ(camera.shutter, 0);
    EXPECT_EQ(camera.calls.size(), before + (hasShutter ? 1 : 0));
    twain::ReopenShutterAfterCapture(calls, nullptr, twain::ViewOfCorrectionStatus(0x000002), false);
    EXPECT_EQ(camera.calls.size(), before + (hasShutter ? 1 : 0)) << "the other kinds leave the shutter";
  }
  gShutterCamera = nullptr;
}

}  // namespace
}  // namespace bcam::test
