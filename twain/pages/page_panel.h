// The page panel: a scrolling child window with one collapsible section per
// property page, a header bar for each, the expanded pages below their
// headers, the expanded states kept in the user settings ("%sSHOW").
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "pages/base_page.h"
#include "ui/window.h"
#include "window/rect_show.h"

namespace bcam::twain {

struct PageSection {
  const wchar_t* title = nullptr;
  const wchar_t* idd = nullptr;  // identity (by address) and stem of the settings
  std::unique_ptr<PageBase> page;
  int height = 0;
  bool present = true;
  bool expanded = false;
};

class CTskctrl : public winshared::WindowImpl<CTskctrl> {
 public:
  static constexpr wchar_t kClassName[] = L"{00D1BF07-58B0-4742-B040-084A543A6A9F}";
  static constexpr UINT kScrollBarChanged = WM_APP + 200;

  // Sizes from the screen's menu font (the acquisition window's construction).
  void SetMetrics(HFONT font, int margin, int lineHeight, int headerHeight);
  bool CreatePanel(HWND parent, const RECT& rect);
  // Creates the page's dialog as the panel's child and appends its section
  // (`first`: the camera page, present and expanded without reading).
  void AddSection(std::unique_ptr<PageBase> page, const wchar_t* title, const wchar_t* idd, bool first);
  // Finds the section by its IDD name; a name no section has does nothing.
  void SetSectionPresent(const wchar_t* idd, bool present);
  SectionState State(const wchar_t* idd) const;
  // The present flags before a page choice, and the re-layout after it when
  // any of them changed.
  void TakeSnapshot();
  void CommitSections();
  void LayoutPages();
  void UpdateScrollRange();
  void ScrollPanel(int code, int lines);
  static bool ReadSectionExpanded(const wchar_t* idd);
  int width() const { return width_; }
  int headerHeight() const { return headerHeight_; }
  std::vector<PageSection>& sections() { return sections_; }
  // Posts WM_APP+100 with `reason` to every present page.
  void Broadcast(WPARAM reason);

  static std::span<const winshared::MessageEntry<CTskctrl>> Messages();

 private:
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnSize(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, bool&) { return 1; }
  LRESULT OnGetDlgCode(UINT, WPARAM, LPARAM, bool&) { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }
  LRESULT OnKeyDown(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnVScroll(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnPaint(UINT, WPARAM, LPARAM, bool&);
  int Position() const;

  HFONT font_ = nullptr;
  int margin_ = 2;
  int lineHeight_ = 16;
  int headerHeight_ = 18;
  int width_ = 0;
  std::vector<PageSection> sections_;
  std::vector<bool> snapshot_;
};

}  // namespace bcam::twain
