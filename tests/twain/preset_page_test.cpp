// The data source's preset section under Wine against the simulated camera
// (CKORVE06 under the runner): the list, save with the name dialog, load
// (the factory settings and a stored preset, every page showing them),
// overwrite, and the management dialog driven from a thread of its own
// (rows selected through the list view's item state, rename, remove,
// reorder, Cancel and OK, export and import through the system's file
// dialogs), each result read back through the camera's IPreset.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "camera/object/interface_ids.h"
#include "camera/profiles/profile.h"
#include "capi/open/export_frame.h"
#include "child_process.h"
#include "manager_host.h"
#include "pages_host.h"
#include "pages/preset/preset_management.h"
#include "pages/preset/preset_page.h"
#include "support/sim_models.h"
#include "window/device.h"
#include "window_driver.h"

namespace bcam::test::twain_presets {
namespace {

constexpr int kFileNameField = 1148;  // the name field of the system's file dialogs

struct PresetHost : PagesHost {
  IPreset* presets = nullptr;
  HWND page = nullptr;

  void Open() {
    PagesHost::Open();
    if (::testing::Test::HasFatalFailure()) return;
    void* found = nullptr;
    ASSERT_GE(cam->QueryInterface(IID_IPreset, &found), 0);
    presets = static_cast<IPreset*>(found);
    page = Page(twain::kIddPreset);
    ASSERT_NE(page, nullptr) << "the preset section is always present";
  }
  void Pump(DWORD ms = 150) { PagesHost::Pump(ms); }
  HWND Root() const { return ::GetAncestor(page, GA_ROOT); }
  // A button of the page clicked, as a posted click would arrive.
  void Click(int id) {
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page, id)));
    Pump();
  }
  void Choose(int entry) {
    ::SendDlgItemMessageW(page, twain::kPresetChoice, CB_SETCURSEL, WPARAM(entry), 0);
    ::SendMessageW(page, WM_COMMAND, MAKEWPARAM(twain::kPresetChoice, CBN_SELCHANGE), 0);
  }
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> out;
    const int n = int(::SendDlgItemMessageW(page, twain::kPresetChoice, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t text[256] = {};
      ::SendDlgItemMessageW(page, twain::kPresetChoice, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(page, id)) != 0; }
  std::vector<PresetRecord> Stored() const {
    std::vector<PresetRecord> out(size_t(presets->get_PresetCount()));
    for (size_t i = 0; i < out.size(); ++i) presets->get_Preset(unsigned(i), out[i].bytes);
    return out;
  }
};

std::wstring NameOf(const PresetRecord& r) {
  std::wstring name;
  for (size_t i = 0; i < 128 && (r.bytes[2 * i] | r.bytes[2 * i + 1]); ++i)
    name += wchar_t(r.bytes[2 * i] | r.bytes[2 * i + 1] << 8);
  return name;
}

bool DialogEnabled(HWND d, int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)) != 0; }

// The name dialog answered with `typed`: the box that follows (if any) read.
SeenBox SaveNamed(PresetHost& s, const wchar_t* typed, bool* okEnabled = nullptr) {
  SeenBox box;
  DialogScript script(L"Name", [&](HWND d) {
    ::SendDlgItemMessageW(d, 1041, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed));
    ::Sleep(50);
    const bool ok = DialogEnabled(d, IDOK);
    if (okEnabled) *okEnabled = ok;
    ::PostMessageW(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    WaitGone(d);
    if (ok) box = AnswerOwnedBox(s.Root(), L"Same name exist.", 1500);
  });
  s.Click(twain::kPresetSave);
  EXPECT_TRUE(script.found());
  return box;
}

// The list view's row `row` selected as a click would (through its item state).
void SelectRow(HWND d, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendDlgItemMessageW(d, twain::kManagedList, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}
int Rows(HWND d) { return int(::SendDlgItemMessageW(d, twain::kManagedList, LVM_GETITEMCOUNT, 0, 0)); }
void Press(HWND d, int id) { ::SendMessageW(::GetDlgItem(d, id), BM_CLICK, 0, 0); }
// A button whose handler opens a modal dialog: posted, so this thread can answer it.
void PressLater(HWND d, int id) {
  ::PostMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(d, id)));
}
HWND AwaitTop(const wchar_t* title, HWND other = nullptr) {
  for (int i = 0; i < 2000; ++i) {
    HWND w = ::FindWindowW(L"#32770", title);
    if (w && w != other && ::IsWindowVisible(w)) return w;
    ::Sleep(10);
  }
  return nullptr;
}
// The system's file dialog titled `title` given `path`.
bool AnswerFileDialog(const wchar_t* title, const std::wstring& path) {
  HWND fd = AwaitTop(title);
  if (!fd) return false;
  HWND name = DescendantById(fd, kFileNameField);
  if (!name) return false;
  ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  ::PostMessageW(fd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(fd, IDOK)));
  return WaitGone(fd);
}

// The management dialog run with `script` (on its own thread).
bool Manage(PresetHost& s, std::function<void(HWND)> script) {
  DialogScript run(L"Management", std::move(script));
  s.Click(twain::kPresetManagement);
  return run.found();
}

std::wstring TempPgt(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + name;
  ::DeleteFileW(path.c_str());
  return path;
}

std::vector<uint8_t> FileBytes(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(::GetFileSize(f, nullptr));
  DWORD got = 0;
  if (!bytes.empty()) ::ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr);
  ::CloseHandle(f);
  bytes.resize(got);
  return bytes;
}
void PutFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD put = 0;
  ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &put, nullptr);
  ::CloseHandle(f);
}

std::u16string HeaderOf(IPreset* presets) {
  wchar_t name[65] = {};
  presets->get_PresetModelName(name);
  return std::u16string(name, name + wcslen(name));
}

TEST(Child, DISABLED_PresetPage) {
  PresetHost s;
  s.Open();
  if (HasFatalFailure()) return;
  ASSERT_EQ(s.presets->put_Presets(nullptr, 0), 0);
  ::SendMessageW(s.page, WM_APP + 100, 5, 0);
  EXPECT_EQ(s.Entries(), std::vector<std::wstring>{L"Factory Settings"});
  EXPECT_FALSE(s.Enabled(twain::kPresetOverwrite)) << "entry 0 cannot be overwritten";
  EXPECT_TRUE(s.Enabled(twain::kPresetLoad));

  // Save: a name, a name of blanks (OK stays disabled), the same name again.
  ASSERT_GE(s.cam->put_Contrast(40), 0);
  EXPECT_TRUE(SaveNamed(s, L"bright").caption.empty());
  bool okEnabled = true;
  SaveNamed(s, L"   \t ", &okEnabled);
  EXPECT_FALSE(okEnabled);
  const SeenBox same = SaveNamed(s, L"  bright ");
  EXPECT_EQ(same.caption, L"Same name exist.");
  EXPECT_EQ(same.text, L"Error");
  EXPECT_TRUE(same.warningIcon);
  EXPECT_EQ(s.Entries(), (std::vector<std::wstring>{L"Factory Settings", L"bright"}));

  // Load: the factory settings, then the stored preset; the colour page follows.
  HWND colourPage = PageHolding(s.dialog, 1075);
  ASSERT_NE(colourPage, nullptr);
  s.Choose(0);
  s.Click(twain::kPresetLoad);
  int contrast = -1;
  s.cam->get_Contrast(&contrast);
  EXPECT_EQ(contrast, 0);
  EXPECT_TRUE(
      s.host.PumpUntilTrue([&] { return ::SendDlgItemMessageW(colourPage, 1075, TBM_GETPOS, 0, 0) == 0; }, 5000));
  s.Choose(1);
  EXPECT_TRUE(s.Enabled(twain::kPresetOverwrite));
  s.Click(twain::kPresetLoad);
  s.cam->get_Contrast(&contrast);
  EXPECT_EQ(contrast, 40);
  EXPECT_TRUE(
      s.host.PumpUntilTrue([&] { return ::SendDlgItemMessageW(colourPage, 1075, TBM_GETPOS, 0, 0) == 40; }, 5000));
  // Overwrite keeps the name and takes the present settings.
  ASSERT_GE(s.cam->put_Contrast(-25), 0);
  s.Click(twain::kPresetOverwrite);
  ASSERT_GE(s.cam->put_Contrast(0), 0);
  s.Choose(1);
  s.Click(twain::kPresetLoad);
  s.cam->get_Contrast(&contrast);
  EXPECT_EQ(contrast, -25);

  // One record: up and down disabled on its row.
  EXPECT_TRUE(Manage(s, [&](HWND d) {
    SelectRow(d, 0);
    EXPECT_FALSE(DialogEnabled(d, twain::kManagedUp));
    EXPECT_FALSE(DialogEnabled(d, twain::kManagedDown));
    EXPECT_TRUE(DialogEnabled(d, twain::kManagedRename));
    Press(d, IDCANCEL);
  }));
  EXPECT_TRUE(SaveNamed(s, L"second").caption.empty());
  EXPECT_TRUE(SaveNamed(s, L"third").caption.empty());
  const std::vector<PresetRecord> three = s.Stored();
  ASSERT_EQ(three.size(), 3u);

  // Up disabled on the first row, down on the last; a move selects the moved row;
  // removing everything and cancelling changes nothing.
  EXPECT_TRUE(Manage(s, [&](HWND d) {
    EXPECT_EQ(Rows(d), 3);
    EXPECT_FALSE(DialogEnabled(d, twain::kManagedRename)) << "nothing selected";
    SelectRow(d, 0);
    EXPECT_FALSE(DialogEnabled(d, twain::kManagedUp));
    EXPECT_TRUE(DialogEnabled(d, twain::kManagedDown));
    SelectRow(d, 2);
    EXPECT_TRUE(DialogEnabled(d, twain::kManagedUp));
    EXPECT_FALSE(DialogEnabled(d, twain::kManagedDown));
    for (int i = 0; i < 3; ++i) {
      SelectRow(d, 0);
      Press(d, twain::kManagedRemove);
    }
    EXPECT_EQ(Rows(d), 0);
    EXPECT_FALSE(DialogEnabled(d, twain::kManagedExport));
    Press(d, IDCANCEL);
  }));
  EXPECT_EQ(s.presets->get_PresetCount(), 3);

  // Down on the first row, a rename of 200 characters, OK writes the list once.
  EXPECT_TRUE(Manage(s, [&](HWND d) {
    SelectRow(d, 0);
    Press(d, twain::kManagedDown);
    EXPECT_EQ(::SendDlgItemMessageW(d, twain::kManagedList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);
    PressLater(d, twain::kManagedRename);
    HWND name = AwaitTop(L"Name");
    ASSERT_NE(name, nullptr);
    wchar_t shown[256] = {};
    ::GetDlgItemTextW(name, 1041, shown, 256);
    EXPECT_STREQ(shown, L"bright");
    const std::wstring longName(200, L'x');
    ::SendDlgItemMessageW(name, 1041, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longName.c_str()));
    ::PostMessageW(name, WM_COMMAND, IDOK, 0);
    WaitGone(name);
    Press(d, IDOK);
  }));
  std::vector<PresetRecord> now = s.Stored();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(NameOf(now[0]), L"second");
  EXPECT_EQ(NameOf(now[1]), std::wstring(127, L'x'));
  // The rename kept the settings (the list replacement clears 344 and 352..367).
  EXPECT_EQ(std::memcmp(now[1].bytes + 256, three[0].bytes + 256, 88), 0);
  EXPECT_EQ(std::memcmp(now[1].bytes + 345, three[0].bytes + 345, 7), 0);
  EXPECT_EQ(std::memcmp(now[1].bytes + 368, three[0].bytes + 368, 152), 0);
  EXPECT_EQ(s.Entries()[2], std::wstring(127, L'x'));

  // Export, then import the file through the dialogs: the list comes back.
  const std::wstring exported = TempPgt(L"bcam_twain_export.pgt");
  EXPECT_TRUE(Manage(s, [&](HWND d) {
    PressLater(d, twain::kManagedExport);
    EXPECT_TRUE(AnswerFileDialog(L"Export", exported));
    ::Sleep(100);
    for (int i = 0; i < 3; ++i) {
      SelectRow(d, 0);
      Press(d, twain::kManagedRemove);
    }
    PressLater(d, twain::kManagedImport);
    EXPECT_TRUE(AnswerFileDialog(L"Import", exported));
    ::Sleep(100);
    EXPECT_EQ(Rows(d), 3);
    Press(d, IDOK);
  }));
  EXPECT_EQ(FileBytes(exported), PgtBuild(now, HeaderOf(s.presets).c_str()));
  const std::vector<PresetRecord> back = s.Stored();
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(NameOf(back[i]), NameOf(now[i])) << i;

  // A file whose records carry bytes at 344 and 352..367: stored with them cleared.
  std::vector<PresetRecord> marked = now;
  for (PresetRecord& r : marked) {
    r.bytes[344] = 0x5A;
    std::memset(r.bytes + 352, 0xA5, 16);
    r.bytes[345] = 0x11;  // beside them: kept
  }
  const std::wstring markedFile = TempPgt(L"bcam_twain_marked.pgt");
  PutFile(markedFile, PgtBuild(marked, HeaderOf(s.presets).c_str()));
  const std::wstring otherFile = TempPgt(L"bcam_twain_other.pgt");
  PutFile(otherFile, PgtBuild(marked, u"Another camera"));
  SeenBox mismatch;
  EXPECT_TRUE(Manage(s, [&](HWND d) {
    PressLater(d, twain::kManagedImport);
    EXPECT_TRUE(AnswerFileDialog(L"Import", otherFile));
    mismatch = AnswerOwnedBox(d, L"Camera model mismatch.");
    EXPECT_EQ(Rows(d), 3) << "a refused file leaves the list";
    PressLater(d, twain::kManagedImport);
    EXPECT_TRUE(AnswerFileDialog(L"Import", markedFile));
    ::Sleep(100);
    Press(d, IDOK);
  }));
  EXPECT_EQ(mismatch.caption, L"Camera model mismatch.");
  EXPECT_EQ(mismatch.text, L"Error");
  const std::vector<PresetRecord> cleared = s.Stored();
  ASSERT_EQ(cleared.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(cleared[i].bytes[344], 0) << i;
    for (size_t at = 352; at < 368; ++at) EXPECT_EQ(cleared[i].bytes[at], 0) << i << " at " << at;
    EXPECT_EQ(cleared[i].bytes[345], 0x11) << i;
  }

  // OK with an empty list removes every preset.
  EXPECT_TRUE(Manage(s, [&](HWND d) {
    while (Rows(d) > 0) {
      SelectRow(d, 0);
      Press(d, twain::kManagedRemove);
    }
    Press(d, IDOK);
  }));
  EXPECT_EQ(s.presets->get_PresetCount(), 0);
  EXPECT_EQ(s.Entries(), std::vector<std::wstring>{L"Factory Settings"});
}

TEST(Twain, PresetSectionSavesLoadsAndManagesTheCameraPresets) {
  RunChild("PresetPage", {}, {HostPath(BCAM_SIMCAM).make_preferred().string(), "--raw", "--model", "CKORVE06", "--"});
}

}  // namespace
}  // namespace bcam::test::twain_presets
