// The settings and control helpers the deliverables share: the registry
// values of the prefix's current user, the Enter-key subclass in a real
// dialog, the exposure slider and the pixel-format flag queries.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "settings/control_helpers.h"
#include "settings/user_settings.h"

namespace bcam::test {
namespace {

using namespace bcam::winshared;

// The settings helpers keep the current subkey as shared state, so SetUp points them at a scratch
// key and deletes it, and a test begins with no key at all. Store and Raw go straight to the
// registry under the value name V, which lets the helpers' reads and writes be checked
// independently of each other.
class Settings : public testing::Test {
 protected:
  void SetUp() override {
    // Must come before the delete: SettingsKey() follows the current subkey, and in the other
    // order the tree of whatever subkey was set before would go.
    SetSettingsSubkey(L"twain-settings-test");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey());
  }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey());
    SetSettingsSubkey(L"twain");
  }
  // Writes bytes as they are under any type and size, so a test can store values that the helpers'
  // own writers would not produce. A failed ASSERT leaves only this function; the calling test
  // carries on.
  void Store(DWORD type, const void* bytes, DWORD size) {
    HKEY key;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key, L"V", 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
    ::RegCloseKey(key);
  }
  DWORD Raw() {
    // The preset value and type 0 survive a failed read, so a missing value fails the type check
    // instead of passing for a stored number.
    DWORD v = 0xDEADBEEF, size = sizeof(v), type = 0;
    ::RegGetValueW(HKEY_CURRENT_USER, SettingsKey(), L"V", RRF_RT_ANY, &type, &v, &size);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    return v;
  }
};

TEST_F(Settings, KeyIsBuiltFromTheFirmAndTheSubkey) {
  SetSettingsSubkey(L"dshow");
  EXPECT_STREQ(SettingsKey(), L"Software\\Brisomat\\dshow");
  SetSettingsSubkey(L"twain");
  EXPECT_STREQ(SettingsKey(), L"Software\\Brisomat\\twain");
}

struct StoredRow {
  const char* what;
  DWORD type;  // REG_NONE: no value stored (the key exists)
  // Store takes the first `size` bytes from here, the low ones on little-endian Windows: 0x0037
  // with size 4 is the text "7" and its terminator.
  uint64_t bytes;
  DWORD size;
  DWORD dword;  // RegReadDword("FfcNum"-like: default 5, 1..99)
  DWORD flag;   // RegReadBool with default 5
};

// An unusable value falls back to the default, which RegReadBool first turns into 0 or 1: hence 1,
// not 5, in those rows. Taken as signed, 0x80000000 would be negative and clamp to 1; unsigned it
// clamps to 99.
const StoredRow kStored[] = {
    {"0 below the minimum", REG_DWORD, 0, 4, 1, 0},
    {"250 above the maximum", REG_DWORD, 250, 4, 99, 1},
    {"inside", REG_DWORD, 42, 4, 42, 1},
    {"7 as a flag", REG_DWORD, 7, 4, 7, 1},
    {"top bit set, compared unsigned", REG_DWORD, 0x80000000u, 4, 99, 1},
    {"missing value", REG_NONE, 0, 0, 5, 1},
    {"a text", REG_SZ, 0x0037, 4, 5, 1},
    {"four binary bytes", REG_BINARY, 7, 4, 5, 1},
    {"a 64-bit number", REG_QWORD, 7, 8, 5, 1},
    {"a short number", REG_DWORD, 7, 2, 5, 1},
};

TEST_F(Settings, ReadsClampOrFallBackByTypeAndSize) {
  for (const StoredRow& row : kStored) {
    SCOPED_TRACE(row.what);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey());
    if (row.type == REG_NONE) {
      WriteSettingDword(L"Other", 1);  // the key exists, the value does not
    } else {
      Store(row.type, &row.bytes, row.size);
    }
    EXPECT_EQ(RegReadDword(L"V", 5, 1, 99), row.dword);
    EXPECT_EQ(RegReadBool(L"V", 5), row.flag);
    // With a default of 0 a fallback gives 0, so a 1 can only come from the stored value. The text
    // row gives 1 with default 5 and 0 here.
    EXPECT_EQ(RegReadBool(L"V", 0), row.type == REG_DWORD && row.size == 4 ? DWORD(row.bytes != 0) : 0u);
  }
  // Without the key: both defaults as given.
  ::RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey());
  // Only a missing key hands the flag's default back unchanged; with the key there and the value
  // missing, the same call gives 1.
  EXPECT_EQ(RegReadBool(L"V", 5), 5u);
  EXPECT_EQ(RegReadDword(L"V", 500, 1, 99), 500u) << "the default is not clamped";
}

TEST_F(Settings, WritesCreateTheKey) {
  WriteSettingDword(L"V", 123456);
  EXPECT_EQ(Raw(), 123456u);
  WriteSettingBool(L"V", 0x101);
  EXPECT_EQ(Raw(), 1u) << "the flag's low byte";
  // Nonzero as a whole, but its low byte is 0, so the flag is stored as 0.
  WriteSettingBool(L"V", 0x100);
  EXPECT_EQ(Raw(), 0u);
}

struct EnterDialog {
  int enters = 0;
  int defaultPresses = 0;
};

// The state pointer arrives with WM_INITDIALOG; messages sent before that find null and are
// ignored, as are all later ones when the dialog is created with 0.
INT_PTR CALLBACK EnterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<EnterDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (!state) return FALSE;
  if (message == WM_APP + 3) ++state->enters;
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) ++state->defaultPresses;
  return FALSE;
}

// Empties the queue without waiting. IsDialogMessageW is what turns Enter into the default
// button's IDOK command; plain dispatch would hand the key to the edit and the first half of the
// Enter test would count nothing.
void PumpDialog(HWND dialog) {
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (!::IsDialogMessageW(dialog, &m)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
  }
}

TEST(EditSubclass, EnterNotifiesOnceAndPressesNoDefaultButton) {
  EnterDialog state;
  HWND dialog = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr, EnterDialogProc,
                                     reinterpret_cast<LPARAM>(&state));
  ASSERT_NE(dialog, nullptr);
  HWND edit = ::GetDlgItem(dialog, 1001);
  ::ShowWindow(dialog, SW_SHOW);
  ::SetFocus(edit);
  // Without the subclass, Enter presses the default button.
  ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  PumpDialog(dialog);
  EXPECT_EQ(state.defaultPresses, 1);

  EditSubclassRecord record;
  InstallEditSubclass(edit, record, dialog, WM_APP + 3);
  EXPECT_NE(record.previous, nullptr);
  // Clears the counts in place, so the address kept by the dialog stays valid.
  state = {};
  ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  PumpDialog(dialog);
  EXPECT_EQ(state.enters, 1);
  EXPECT_EQ(state.defaultPresses, 0);
  // This answer makes IsDialogMessageW leave Enter to the edit instead of pressing the default
  // button.
  EXPECT_TRUE(::SendMessageW(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  // Other keys still reach the edit.
  ::SendMessageW(edit, WM_CHAR, L'7', 0);
  wchar_t text[8] = {};
  ::GetWindowTextW(edit, text, 8);
  EXPECT_STREQ(text, L"7");

  // Without its property the procedure answers 0 and forwards nothing.
  ::RemovePropW(edit, kEditSubclassProperty);
  EXPECT_EQ(EditSubclassProc(edit, WM_GETDLGCODE, 0, 0), 0);
  EXPECT_EQ(EditSubclassProc(edit, WM_KEYDOWN, VK_RETURN, 0), 0);
  EXPECT_EQ(state.enters, 1);
  ::SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record.previous));
  ::DestroyWindow(dialog);
}

TEST(PageControls, EnabledByTheListOnly) {
  HWND dialog = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(200), nullptr, EnterDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The 0 ends the list. The unknown id must be passed over without harm to the others.
  static const int kList[] = {1001, 4242, 0};  // 4242: no such control
  EnablePageControls(dialog, kList, false);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, 1001)));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
  // Asks for enabling while 1001 is still disabled, so a call that wrongly touched the control
  // would show.
  EnablePageControls(dialog, nullptr, true);  // a page without a list
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, 1001)));
  EnablePageControls(dialog, kList, true);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, 1001)));
  ::DestroyWindow(dialog);
}

// The position is 1000 times the cube root of the time in seconds: 1000 microseconds give 1000 *
// 0.1 = 100. For 100 microseconds the root gives 46.4, and the low end is the next whole position,
// 47.
TEST(ExpoSlider, CubicPositionsBetweenTheEnds) {
  struct Row {
    uint32_t t, tmin, tmax, position;
  };
  const Row rows[] = {
      {1000000, 100, 1000000, 1000},  // the high end
      {1000, 100, 1000000, 100},      // 1 ms sits at a tenth
      {100, 100, 1000000, 47},        // clamped to the low end
      {2000000, 100, 1000000, 1000},  // past the high end
      {125000, 100, 1000000, 500},    // (500 / 1000)^3 of a second
      {100, 10, 500, 1},              // a maximum below 1 ms: one step
      {0, 0, 0, 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ExpoTimeToSlider(r.t, r.tmin, r.tmax), r.position) << r.t << " in " << r.tmin << ".." << r.tmax;
  }
}

TEST(PixelFormatFlags, CountAndRawTest) {
  constexpr uint64_t RAW8 = 1ull << 31, RAW12 = 1ull << 13, RGB888 = 1ull << 30, RAW10PACK = 1ull << 57,
                     GMCY12 = 1ull << 33, NOT_A_FORMAT = 1ull << 35;
  struct Row {
    uint64_t flags;
    int count;
    bool raw;
  };
  // Bits that stand for no format count for nothing and do not spoil the raw test, so RAW10PACK
  // with bit 35 is one format and raw. An empty set passes as raw because it holds no format that
  // is not.
  const Row rows[] = {
      {0, 0, true},
      {RAW8 | RAW12, 2, true},
      {RAW8 | RAW12 | RGB888, 3, false},
      {RAW10PACK | NOT_A_FORMAT, 1, true},
      {GMCY12, 1, false},
      {~0ull, 15, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CountPixelFormats(r.flags), r.count) << std::hex << r.flags;
    EXPECT_EQ(AllPixelFormatsRaw(r.flags), r.raw) << std::hex << r.flags;
  }
  // Takes a format's index, not its flag bit: RAW8 is bit 31, beyond the indexes tried here.
  // Indexes 5 to 11, 20 and 21 must come out as not raw.
  for (unsigned f = 0; f < 22; ++f) EXPECT_EQ(IsRawPixelFormat(f), f <= 4 || (f >= 12 && f <= 19)) << f;
}

}  // namespace
}  // namespace bcam::test
