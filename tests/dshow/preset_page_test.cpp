// The filter's preset page in a test frame with a test page site, bound to
// the filter on the simulated camera: the list rules, save, load (0xA758 to
// the frame, the exposure and colour pages reading the camera again),
// overwrite, rename, remove, up and down through the filter's IPreset, and
// import and export through the system's file dialogs with their codes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../twain/child_process.h"
#include "../twain/window_driver.h"
#include "camera/object/icam.h"
#include "camera/object/interface_ids.h"
#include "camera/profiles/profile.h"
#include "page_frame.h"
#include "pages/page_host.h"
#include "pages/page_table.h"
#include "pages/preset/preset_page.h"
#include "presets/preset_errors.h"

namespace bcam::test::filter_presets {
namespace {

using dshow::PageId;
using dshow::PageRowOf;

constexpr int kFileNameField = 1148;  // the name field of the system's file dialogs
constexpr LCID kEnglish = 0x0409;

struct OleScope {
  OleScope() { ::OleInitialize(nullptr); }
  ~OleScope() { ::OleUninitialize(); }
};

int Regsvr(bool unregister) {
  std::vector<std::string> argv = {"regsvr32.exe", "/s"};
  if (unregister) argv.push_back("/u");
  argv.push_back(HostPath(BCAM_DSHOW_AX).make_preferred().string());
  auto run = RunProgram(argv, ".", std::chrono::seconds(60));
  if (run.timedOut) run = RunProgram(argv, ".", std::chrono::seconds(60));
  return run.exitCode;
}

std::wstring NameOf(const PresetRecord& r) {
  std::wstring name;
  for (size_t i = 0; i < 128 && (r.bytes[2 * i] | r.bytes[2 * i + 1]); ++i)
    name += wchar_t(r.bytes[2 * i] | r.bytes[2 * i + 1] << 8);
  return name;
}

std::vector<PresetRecord> StoredOf(IPreset* presets) {
  std::vector<PresetRecord> out(size_t(presets->get_PresetCount()));
  for (size_t i = 0; i < out.size(); ++i) presets->get_Preset(unsigned(i), out[i].bytes);
  return out;
}

int RowCount(const OpenPage& p) { return int(::SendMessageW(p.Item(dshow::kPresetRows), LVM_GETITEMCOUNT, 0, 0)); }
std::wstring RowName(const OpenPage& p, int row) {
  wchar_t text[256] = {};
  LVITEMW item = {};
  item.iSubItem = 1;
  item.pszText = text;
  item.cchTextMax = 256;
  ::SendMessageW(p.Item(dshow::kPresetRows), LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}
int SelectedRow(const OpenPage& p) {
  return int(::SendMessageW(p.Item(dshow::kPresetRows), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}
void Select(const OpenPage& p, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(p.Item(dshow::kPresetRows), LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}
// A command as the button sends it (notification code 0).
void Command(const OpenPage& p, int id) {
  ::SendMessageW(p.dialog, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(p.Item(id)));
}

HWND AwaitShown(const wchar_t* title) {
  for (int i = 0; i < 2000; ++i) {
    HWND w = ::FindWindowW(L"#32770", title);
    if (w && ::IsWindowVisible(w)) return w;
    ::Sleep(10);
  }
  return nullptr;
}

// `id` pressed while `script` answers on a thread of its own what it opens.
void During(const OpenPage& p, int id, std::function<void()> script) {
  std::thread answer(std::move(script));
  Command(p, id);
  answer.join();
  Pump();
}

// The name dialog given `typed`; OK pressed.
void TypeName(const std::wstring& typed, bool* stayedOpenOnEmpty = nullptr) {
  HWND d = AwaitShown(L"Name");
  ASSERT_NE(d, nullptr);
  if (stayedOpenOnEmpty) {
    ::SendDlgItemMessageW(d, 1044, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    *stayedOpenOnEmpty = ::IsWindow(d) && ::IsWindowVisible(d);
  }
  ::SendDlgItemMessageW(d, 1044, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  ::PostMessageW(d, WM_COMMAND, IDOK, 0);
  WaitGone(d);
}

// The file dialog titled `title` given `path`; `replace`: answer the overwrite prompt.
void AnswerFile(const wchar_t* title, const std::wstring& path, bool replace = false) {
  HWND fd = AwaitShown(title);
  ASSERT_NE(fd, nullptr) << "no file dialog";
  HWND name = DescendantById(fd, kFileNameField);
  ASSERT_NE(name, nullptr);
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  ::PostMessageW(fd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(fd, IDOK)));
  if (replace) {
    for (int i = 0; i < 1000 && ::IsWindow(fd); ++i) {
      HWND prompt = nullptr;
      while ((prompt = ::FindWindowExW(nullptr, prompt, L"#32770", nullptr)) != nullptr)
        if (::GetWindow(prompt, GW_OWNER) == fd) ::PostMessageW(prompt, WM_COMMAND, IDYES, 0);
      ::Sleep(10);
    }
  }
  WaitGone(fd);
}

std::wstring TempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + name;
  ::DeleteFileW(path.c_str());
  return path;
}
void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &put, nullptr);
  ::CloseHandle(f);
}

std::u16string Header(IPreset* presets) {
  wchar_t name[65] = {};
  presets->get_PresetModelName(name);
  return std::u16string(name, name + wcslen(name));
}

bool Saw(UINT message) {
  for (UINT m : RecordedMessages())
    if (m == message) return true;
  return false;
}

TEST(Child, DISABLED_FilterPresetPage) {
  OleScope ole;
  Com<IBaseFilter> filter;
  ASSERT_EQ(BindCamera(filter.Out()), S_OK);
  void* found = nullptr;
  ASSERT_EQ(filter->QueryInterface(reinterpret_cast<const IID&>(IID_ICam), &found), S_OK);
  auto* cam = static_cast<ICam*>(found);
  found = nullptr;
  ASSERT_EQ(filter->QueryInterface(reinterpret_cast<const IID&>(IID_IPreset), &found), S_OK);
  auto* presets = static_cast<IPreset*>(found);
  ASSERT_EQ(presets->put_Presets(nullptr, 0), 0);

  TestFrame frame;
  TestSite site(kEnglish);
  OpenPage colour, exposure, page;
  ASSERT_EQ(colour.Open(PageRowOf(PageId::ColorTemptint).clsid, &site, filter.p, frame), S_OK);
  ASSERT_EQ(exposure.Open(PageRowOf(PageId::Exposure).clsid, &site, filter.p, frame), S_OK);
  ASSERT_EQ(page.Open(PageRowOf(PageId::Preset).clsid, &site, filter.p, frame), S_OK);
  Pump();

  // Only "Factory Settings"; the buttons follow the selection.
  ASSERT_EQ(RowCount(page), 1);
  EXPECT_EQ(RowName(page, 0), L"Factory Settings");
  EXPECT_FALSE(page.Enabled(dshow::kPresetExport));
  EXPECT_FALSE(page.Enabled(dshow::kPresetLoad));
  EXPECT_TRUE(page.Enabled(dshow::kPresetSave));
  EXPECT_TRUE(page.Enabled(dshow::kPresetImport));
  Select(page, 0);
  EXPECT_TRUE(page.Enabled(dshow::kPresetLoad));
  for (int id :
       {dshow::kPresetOverwrite, dshow::kPresetRename, dshow::kPresetRemove, dshow::kPresetUp, dshow::kPresetDown})
    EXPECT_FALSE(page.Enabled(id)) << id;

  // Loading the factory settings: 0xA758 to the frame; the other pages read again.
  ASSERT_EQ(cam->put_Contrast(40), S_OK);
  ASSERT_EQ(cam->put_AutoExpoTarget(60), S_OK);
  RecordedMessages().clear();
  Command(page, dshow::kPresetLoad);
  Pump(200);
  EXPECT_TRUE(Saw(dshow::kSettingsReloaded));
  int contrast = -1;
  unsigned short target = 0;
  cam->get_Contrast(&contrast);
  cam->get_AutoExpoTarget(&target);
  EXPECT_EQ(contrast, 0);
  EXPECT_NE(target, 60);
  EXPECT_EQ(colour.SliderPos(1075), 0);
  EXPECT_EQ(exposure.SliderPos(1049), int(target));

  // Save; an empty name keeps the dialog open; the same name is refused.
  ASSERT_EQ(cam->put_Contrast(33), S_OK);
  bool stayedOpen = false;
  During(page, dshow::kPresetSave, [&] { TypeName(L"first", &stayedOpen); });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(presets->get_PresetCount(), 1);
  SeenBox same;
  During(page, dshow::kPresetSave, [&] {
    TypeName(L"first");
    same = AnswerOwnedBox(::GetAncestor(page.dialog, GA_ROOT), L"Same name exist.");
  });
  EXPECT_EQ(same.caption, L"Same name exist.");
  EXPECT_EQ(same.text, L"Error");
  EXPECT_TRUE(same.warningIcon);
  During(page, dshow::kPresetSave, [&] { TypeName(L"second"); });
  During(page, dshow::kPresetSave, [&] { TypeName(L"third"); });
  ASSERT_EQ(RowCount(page), 4);

  // Load a stored preset.
  ASSERT_EQ(cam->put_Contrast(-5), S_OK);
  Select(page, 1);
  RecordedMessages().clear();
  Command(page, dshow::kPresetLoad);
  Pump(200);
  EXPECT_TRUE(Saw(dshow::kSettingsReloaded));
  cam->get_Contrast(&contrast);
  EXPECT_EQ(contrast, 33);
  EXPECT_EQ(colour.SliderPos(1075), 33);

  // Up on the first preset and down on the last change nothing; a move keeps the row selected.
  Select(page, 1);
  EXPECT_TRUE(page.Enabled(dshow::kPresetUp));
  Command(page, dshow::kPresetUp);
  Select(page, 3);
  Command(page, dshow::kPresetDown);
  std::vector<PresetRecord> kept = StoredOf(presets);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(NameOf(kept[0]), L"first");
  EXPECT_EQ(NameOf(kept[2]), L"third");
  Select(page, 1);
  Command(page, dshow::kPresetDown);
  EXPECT_EQ(SelectedRow(page), 2);
  EXPECT_EQ(RowName(page, 2), L"first");
  Command(page, dshow::kPresetUp);
  EXPECT_EQ(SelectedRow(page), 1);
  EXPECT_EQ(NameOf(StoredOf(presets)[0]), L"first");

  // A rename of 200 characters stores 127; remove takes one out.
  Select(page, 2);
  During(page, dshow::kPresetRename, [&] { TypeName(std::wstring(200, L'y')); });
  EXPECT_EQ(NameOf(StoredOf(presets)[1]), std::wstring(127, L'y'));
  EXPECT_EQ(RowName(page, 2), std::wstring(127, L'y'));
  Select(page, 3);
  Command(page, dshow::kPresetRemove);
  ASSERT_EQ(presets->get_PresetCount(), 2);
  EXPECT_EQ(RowCount(page), 3);

  // Import: another model's file is refused with -6, the list unchanged; a

  // file of this model keeps bytes 344 and 352..367 as the file has them.
  kept = StoredOf(presets);
  std::vector<PresetRecord> marked = kept;
  for (PresetRecord& r : marked) {
    r.bytes[344] = 0x5A;
    std::memset(r.bytes + 352, 0xA5, 16);
  }
  const std::wstring other = TempFile(L"bcam_filter_other.pgt");
  WriteBytes(other, PgtBuild(marked, u"Another camera"));
  SeenBox mismatch;
  During(page, dshow::kPresetImport, [&] {
    AnswerFile(L"Import", other);
    mismatch = AnswerOwnedBox(::GetAncestor(page.dialog, GA_ROOT), L"Camera model mismatch.");
  });
  EXPECT_EQ(mismatch.caption, L"Camera model mismatch.");
  EXPECT_EQ(RowCount(page), 3);
  ASSERT_EQ(presets->get_PresetCount(), 2);
  const std::wstring sameModel = TempFile(L"bcam_filter_marked.pgt");
  WriteBytes(sameModel, PgtBuild(marked, Header(presets).c_str()));
  During(page, dshow::kPresetImport, [&] { AnswerFile(L"Import", sameModel); });
  const std::vector<PresetRecord> imported = StoredOf(presets);
  ASSERT_EQ(imported.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(std::memcmp(imported[i].bytes, marked[i].bytes, 520), 0) << i;

  // Export writes the list; a file held open elsewhere gives "Failed to open file.".
  const std::wstring exported = TempFile(L"bcam_filter_export.pgt");
  During(page, dshow::kPresetExport, [&] { AnswerFile(L"Export", exported); });
  HANDLE held = ::CreateFileW(exported.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE) << "the export wrote no file";
  std::vector<uint8_t> bytes(::GetFileSize(held, nullptr));
  DWORD got = 0;
  ::ReadFile(held, bytes.data(), DWORD(bytes.size()), &got, nullptr);
  EXPECT_EQ(bytes, PgtBuild(imported, Header(presets).c_str()));
  SeenBox locked;
  During(page, dshow::kPresetExport, [&] {
    AnswerFile(L"Export", exported, true);
    locked = AnswerOwnedBox(::GetAncestor(page.dialog, GA_ROOT), L"Failed to open file.");
  });
  ::CloseHandle(held);
  EXPECT_EQ(locked.caption, L"Failed to open file.");
  EXPECT_EQ(presets->get_PresetCount(), 2);

  page.Close();
  exposure.Close();
  colour.Close();
  presets->Release();
  cam->Release();
}

class FilterPresets : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Regsvr(false), 0); }
  void TearDown() override { EXPECT_EQ(Regsvr(true), 0); }
};

TEST_F(FilterPresets, PresetPageManagesTheCameraPresets) {
  RunChild("FilterPresetPage", {},
           {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CKORVE06", "--"});
}

TEST(FilterPresetTexts, EveryCodeHasItsText) {
  const struct {
    int code;
    const wchar_t* text;
  } kTexts[] = {{-1, L"Generic error."},        {-2, L"Name cannot be empty."}, {-3, L"Same name exist."},
                {-4, L"Failed to open file."},  {-5, L"Bad file format."},      {-6, L"Camera model mismatch."},
                {-7, L"USB version mismatch."}, {-8, L"Mode mismatch."},        {-9, L"Generic error."},
                {-100, L"Generic error."}};
  for (const auto& t : kTexts) EXPECT_STREQ(winshared::PresetErrorText(t.code), t.text) << t.code;
}

}  // namespace
}  // namespace bcam::test::filter_presets
