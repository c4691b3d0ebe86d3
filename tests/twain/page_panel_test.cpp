// The page panel with test pages of fixed heights: sections under their
// headers (only the first expanded without stored states), a header click
// that toggles its section and tells the page and the parent, the scroll
// bar that appears and goes (the parent told once each time), the wheel
// with the page-scroll setting, and the expanded states read back by the
// next panel.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pages/page_panel.h"

namespace bcam::twain {
namespace {

class TestPage : public CBasePage<TestPage> {
 public:
  explicit TestPage(int dialog) : CBasePage(dialog, nullptr, nullptr) {}
  void RefreshPage(WPARAM reason) override { reasons.push_back(reason); }
  static std::span<const winshared::MessageEntry<TestPage>> Messages() {
    static const winshared::MessageEntry<TestPage> kMap[] = {
        {WM_INITDIALOG, WM_INITDIALOG, &TestPage::OnInitBase},
        {kPageMessage, kPageMessage, &TestPage::OnRefresh},
        {kToggleMessage, kToggleMessage, &TestPage::OnRefresh},
    };
    return kMap;
  }
  std::vector<WPARAM> reasons;
};

// The parent: counts the scroll-bar notices and the toggles it is told.
struct Parent {
  static inline int scrollNotices = 0;
  static inline std::vector<WPARAM> toggles;
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == CTskctrl::kScrollBarChanged) ++scrollNotices;
    if (m == kToggleMessage) toggles.push_back(wp);
    return ::DefWindowProcW(w, m, wp, lp);
  }
  HWND window = nullptr;
  Parent() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"bcam.panel.parent";
    ::RegisterClassW(&wc);
    window = ::CreateWindowW(L"bcam.panel.parent", L"panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400, nullptr,
                             nullptr, wc.hInstance, nullptr);
    scrollNotices = 0;
    toggles.clear();
  }
  ~Parent() { ::DestroyWindow(window); }
};

void Pump() {
  MSG m;
  while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
}

void ForgetStates() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Brisomat\\twain", 0, KEY_ALL_ACCESS, &key) != 0) return;
  for (const wchar_t* name : {L"IDD_TESTASHOW", L"IDD_TESTBSHOW", L"IDD_FIRSTSHOW"}) ::RegDeleteValueW(key, name);
  ::RegCloseKey(key);
}

constexpr wchar_t kFirst[] = L"IDD_FIRST", kA[] = L"IDD_TESTA", kB[] = L"IDD_TESTB";

struct Panel {
  CTskctrl panel;
  TestPage* pages[3] = {};
  explicit Panel(HWND parent, int height) {
    panel.SetMetrics(nullptr, 2, 18, 20);
    const RECT r = {0, 0, 300, height};
    EXPECT_TRUE(panel.CreatePanel(parent, r));
    const struct {
      int dialog;
      const wchar_t* idd;
    } rows[] = {{300, kFirst}, {301, kA}, {301, kB}};
    for (int i = 0; i < 3; ++i) {
      auto page = std::make_unique<TestPage>(rows[i].dialog);
      pages[i] = page.get();
      panel.AddSection(std::move(page), L"Title", rows[i].idd, i == 0);
    }
    panel.UpdateScrollRange();
    Pump();
  }
  LONG Top(int i) {
    RECT r;
    ::GetWindowRect(pages[i]->Window(), &r);
    POINT p = {r.left, r.top};
    ::ScreenToClient(panel.hwnd(), &p);
    return p.y;
  }
  int Height(int i) { return panel.sections()[i].height; }
  bool HasBar() { return (::GetWindowLongW(panel.hwnd(), GWL_STYLE) & WS_VSCROLL) != 0; }
  void Click(int y) {
    ::SendMessageW(panel.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(10, y));
    Pump();
  }
};

TEST(PagePanel, SectionsToggleAndTheScrollBarComesAndGoes) {
  ForgetStates();
  Parent parent;
  {
    Panel p(parent.window, 300);
    const int header = p.panel.headerHeight();
    // Only the first section is open; the pages are created and reset.
    EXPECT_TRUE(p.panel.sections()[0].expanded);
    EXPECT_FALSE(p.panel.sections()[1].expanded);
    EXPECT_FALSE(p.panel.sections()[2].expanded);
    EXPECT_TRUE(::IsWindowVisible(p.pages[0]->Window()));
    EXPECT_FALSE(::IsWindowVisible(p.pages[1]->Window()));
    EXPECT_EQ(p.Top(0), header);
    EXPECT_EQ(p.pages[0]->reasons, std::vector<WPARAM>{kPageReset});
    EXPECT_FALSE(p.HasBar());
    EXPECT_EQ(Parent::scrollNotices, 0);

    // Below the last header nothing happens.
    p.Click(header + p.Height(0) + 3 * header + 5);
    EXPECT_TRUE(Parent::toggles.empty());

    // The second header: its page opens below it; page and parent are told.
    p.Click(header + p.Height(0) + header / 2);
    EXPECT_TRUE(p.panel.sections()[1].expanded);
    EXPECT_TRUE(::IsWindowVisible(p.pages[1]->Window()));
    EXPECT_EQ(p.Top(1), 2 * header + p.Height(0));
    ASSERT_EQ(Parent::toggles.size(), 1u);
    EXPECT_EQ(Parent::toggles[0], reinterpret_cast<WPARAM>(kA));
    EXPECT_EQ(p.pages[1]->reasons.back(), kSectionToggled);
    const bool tallerThanPanel = 3 * header + p.Height(0) + p.Height(1) > 300;
    EXPECT_EQ(p.HasBar(), tallerThanPanel);

    // The third as well: now the pages are taller than the panel.
    p.Click(2 * header + p.Height(0) + p.Height(1) + header / 2);
    ASSERT_TRUE(p.HasBar());
    EXPECT_EQ(Parent::scrollNotices, 1) << "told once when the bar appears";

    // The wheel with the page-scroll setting: a page per notch.
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(p.panel.hwnd(), SB_VERT, &si);
    ::SendMessageW(p.panel.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    ::SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0);
    SCROLLINFO after = si;
    ::GetScrollInfo(p.panel.hwnd(), SB_VERT, &after);
    const int wanted = std::min<int>(static_cast<int>(si.nPage) * header, si.nMax - static_cast<int>(si.nPage) + 1);
    EXPECT_EQ(after.nPos, wanted);
    EXPECT_EQ(p.Top(0), header - wanted) << "the pages move with the position";

    // Back to the top, collapsing both again: the bar goes, the parent is
    // told once more.
    ::SendMessageW(p.panel.hwnd(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(p.Top(0), header);
    p.Click(header + p.Height(0) + header / 2);
    p.Click(2 * header + p.Height(0) + header / 2);
    EXPECT_FALSE(p.HasBar());
    EXPECT_EQ(Parent::scrollNotices, 2);
    // Open the second again and close the panel: its state is kept.
    p.Click(header + p.Height(0) + header / 2);
    p.panel.Destroy();
  }
  {
    Panel again(parent.window, 300);
    EXPECT_TRUE(again.panel.sections()[1].expanded) << "read back from \"IDD_TESTASHOW\"";
    EXPECT_FALSE(again.panel.sections()[2].expanded);
    again.panel.Destroy();
  }
  ForgetStates();
}

}  // namespace
}  // namespace bcam::twain
