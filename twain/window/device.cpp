/*
 * Builds the acquisition dialog, opens and closes the camera, restarts its preview and copies one
 * image out for a transfer. Camera events are posted to the dialog and end in OnCameraEvent, which
 * passes a reason on to the pages, paints the new frame or closes the camera after an error.
 * GetImage runs a message loop of its own while it waits, so other handlers can run, and even
 * close the camera, in the middle of a transfer. The held frame goes back to the camera's buffers
 * before the camera is stopped or closed.
 */
#include "window/device.h"

#include "window/preview_math.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

#include "camera/buffers/frame_records.h"
#include "camera/object/base_impl.h"
#include "capi/open/export_frame.h"
#include "capi/open/open_camera.h"
#include "foundation/log/log.h"
#include "gige/control/backend.h"
#include "pages/camera_page.h"
#include "pages/page_factories.h"
#include "pages/section_names.h"
#include "pages/scroll_step.h"
#include "settings/user_settings.h"
#include "source/twain_source.h"
#include "text/translation.h"
#include "transfer/image_copy.h"

namespace bcam::twain {

namespace {

constexpr UINT kEventMessage = WM_APP + 100;
constexpr unsigned kEventImage = 4;
constexpr unsigned kEventStill = 5;
constexpr unsigned kOptionFrameRate = 0x11;
constexpr unsigned kOptionDenoise = 0x35, kOptionCds = 0x6e, kOptionHdr = 0x58;

IStillImage* StillOf(HVaskcam h) { return h ? static_cast<BaseImpl*>(CamOf(h)) : nullptr; }

int StillCount(HVaskcam h) {
  IStillImage* still = StillOf(h);
  // The count travels in an HRESULT: a negative value is a failure and becomes 0, like a missing
  // camera.
  const HRESULT n = still ? still->get_StillResolutionNumber() : 0;
  return n > 0 ? static_cast<int>(n) : 0;
}

// How long a transfer waits for the camera's image: the exposure time four
// times over, and ten seconds for the delivery.
DWORD ImageWaitMs(HVaskcam h) {
  // Microseconds to milliseconds: an exposure of 500000 us gives 2000 + 10000 = 12000 ms. An
  // unreadable exposure leaves the ten seconds alone.
  unsigned us = 0;
  if (Brisomatcam_get_ExpoTime(h, &us) < 0) us = 0;
  return 10000 + static_cast<DWORD>(4ull * us / 1000);
}

}  // namespace

std::atomic<HWND> CDevice::listDialog_{nullptr};

CDevice::CDevice(bool& ok) {
  ok = true;
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  menuFont_ = ::CreateFontIndirectW(&metrics.lfMenuFont);
  HDC screen = ::GetDC(nullptr);
  // Two pixels at 96 dpi, scaled with the screen: 3 at 144 dpi.
  const int m = 2 * ::GetDeviceCaps(screen, LOGPIXELSX) / 96;
  // GetTextMetrics measures the font selected in the DC, so the menu font goes in first and the
  // old one returns before the DC is released.
  HGDIOBJ old = ::SelectObject(screen, menuFont_);
  TEXTMETRICW tm = {};
  ::GetTextMetricsW(screen, &tm);
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  panel_.SetMetrics(menuFont_, m, tm.tmHeight + m, tm.tmHeight + 2 * m);
  HMODULE module = Globals().module;
  arrow_ = ::LoadCursorW(nullptr, IDC_ARROW);
  dragging_ = ::LoadCursorW(module, MAKEINTRESOURCEW(132));
  panReady_ = ::LoadCursorW(module, MAKEINTRESOURCEW(133));
}

CDevice::~CDevice() {
  // The camera goes first, while the held frame can still be returned; the panel goes before the
  // menu font it was given in the constructor.
  CloseCamera();
  panel_.Destroy();
  if (menuFont_) ::DeleteObject(menuFont_);
  if (redPen_) ::DeleteObject(redPen_);
  if (greenPen_) ::DeleteObject(greenPen_);
}

BackBuffers* CDevice::Back() const { return camera_ ? &static_cast<BaseImpl*>(CamOf(camera_))->Back() : nullptr; }

void CDevice::ReturnHeld() {
  // Clearing `held_` in either case makes a second call harmless: with both pointers null, nothing
  // is returned twice.
  if (BackBuffers* back = Back(); back && (held_.data || held_.front)) return_frame(*back, held_);
  held_ = {};
}

void CDevice::CloseCamera() {
  if (!camera_) return;
  // Back() reaches the buffers through `camera_`, so the frame must be returned before the camera
  // is closed and the handle cleared.
  ReturnHeld();
  Brisomatcam_Close(camera_);
  camera_ = nullptr;
  zoomNum_ = zoomDen_ = 100;
  fullNum_ = fullDen_ = 100;
  panning_ = false;
}

void CDevice::DestroyUI(bool closeCamera) {
  // Full screen makes the preview a child of the desktop; leaving it first brings the window back
  // under the dialog before the dialog goes.
  LeaveFullScreen();
  // The old window procedure is put back and the property removed so that late messages do not
  // reach this object. Clearing the pointer keeps a second call from doing it again.
  if (preview_ && previewPrevious_) {
    ::SetWindowLongPtrW(preview_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previewPrevious_));
    ::RemovePropW(preview_, kPreviewProperty);
    previewPrevious_ = nullptr;
  }
  if (closeCamera) CloseCamera();
}

void CDevice::GetImageSize(uint32_t& width, uint32_t& height) {
  width = height = 0;
  if (!camera_) return;
  int w = 0, h = 0;
  // A camera with still resolutions reports the still size, the size GetImage delivers. On failure
  // both results stay 0.
  if (StillCount(camera_) > 0) {
    if (StillOf(camera_)->get_StillSize(&w, &h) < 0) return;
  } else if (Brisomatcam_get_Size(camera_, &w, &h) < 0) {
    return;
  }
  width = w > 0 ? static_cast<uint32_t>(w) : 0;
  height = h > 0 ? static_cast<uint32_t>(h) : 0;
}

bool CDevice::GetImage(uint8_t* buffer, size_t capacity, uint32_t& width, uint32_t& height) {
  width = height = 0;
  if (!buffer || !camera_) return false;
  unsigned live = 0, still = 0;
  if (Brisomatcam_get_eSize(camera_, &live) < 0) live = 0;
  if (StillCount(camera_) > 0) {
    if (StillOf(camera_)->get_eStillSize(&still) < 0) still = 0;
  } else {
    still = live;
  }
  // Equal indices mean that the preview already has the wanted size, so its held frame serves.
  // With live index 1 and still index 0 a still is snapped instead.
  const bool snap = live != still;
  if (snap) {
    if (Brisomatcam_SnapN(camera_, still, 1) < 0) {
      BCAM_LOG_ERROR("GetImage", "snap %u refused", still);
      return false;
    }
    // The next preview frame is announced as a first frame again.
    restartPending_ = true;
    NotifyPages(kStillStarted);
  }
  // The image event awaited (a still, or the first preview frame when none
  // is held yet) arrives through the dialog's queue: every other message is
  // handled as usual meanwhile. A closed camera or the time limit ends it.
  bool copied = false;
  const bool wait = snap || !(held_.data && held_.header.width && held_.header.height);
  if (wait) awaitingStill_ = true;
  const DWORD deadline = ::GetTickCount() + ImageWaitMs(camera_);
  bool arrived = !wait;
  bool quit = false;
  while (!arrived && !quit && camera_) {
    const DWORD now = ::GetTickCount();
    // The signed difference survives the tick counter's wrap: deadline 5 and now 0xFFFFFFFB still
    // leave 10 ms.
    if (static_cast<int32_t>(deadline - now) <= 0) {
      BCAM_LOG_ERROR("GetImage", "no image within %lu ms", ImageWaitMs(camera_));
      break;
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, deadline - now, QS_ALLINPUT);
    MSG m;
    // The queue is drained before the next wait, because MsgWaitForMultipleObjects does not wake
    // for messages that were already seen and left there.
    while (!arrived && ::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        // The host's thread is ending: left for its own loop, the wait ends.
        BCAM_LOG_ERROR("GetImage", "the thread quits while the image is awaited");
        ::PostQuitMessage(static_cast<int>(m.wParam));
        quit = true;
        break;
      }
      // The awaited event is consumed here instead of being dispatched. During a snap, preview
      // frames do not match and take the usual way through OnMessage.
      if (m.message == kEventMessage && m.hwnd == dialog_ && dialog_ &&
          m.wParam == (snap ? kEventStill : kEventImage)) {
        arrived = true;
        if (snap) {
          BackBuffer record;
          if (BackBuffers* back = Back()) take_stillframe(*back, record);
          const uint32_t w = record.header.width, h = record.header.height;
          const uint64_t bytes = uint64_t(DibStride(w)) * h;
          // The size is computed in 64 bits and compared with the caller's capacity. A still that
          // does not fit is not cut: nothing is copied, and the record is freed all the same.
          if (record.data && w && h && bytes <= capacity) {
            std::memcpy(buffer, record.data, bytes);
            width = w;
            height = h;
            copied = true;
          }
          free_frame(record);
        } else {
          // With a preview window this paints, and painting is what moves the new frame into
          // `held_` for the copy below.
          OnCameraEvent(kEventImage);
        }
        break;
      }
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
  }
  // Cleared before kStillFinished goes out, so pages that ask awaitingStill() in response find the
  // wait over.
  awaitingStill_ = false;
  if (snap) {
    if (dialog_ && ::IsWindow(dialog_)) NotifyPages(kStillFinished);
    return copied;
  }
  const uint32_t w = held_.header.width, h = held_.header.height;
  const uint64_t bytes = uint64_t(DibStride(w)) * h;
  // Checked again because a message handled during the wait may have closed the camera, which also
  // empties `held_`.
  if (!camera_ || !held_.data || !w || !h || bytes > capacity) return false;
  std::memcpy(buffer, held_.data, bytes);
  width = w;
  height = h;
  return true;
}

void BRISOMATCAM_CALL CDevice::EventCallback(unsigned event, void* ctx) {
  ::PostMessageW(static_cast<HWND>(ctx), kEventMessage, event, 0);
}

void BRISOMATCAM_CALL CDevice::NetworkListCallback() {
  // Loaded once, so the test and the post use the same window even if WM_DESTROY clears the
  // variable in between.
  HWND dialog = listDialog_.load();
  if (dialog && ::IsWindow(dialog)) ::PostMessageW(dialog, kNetworkListMessage, 0, 0);
}

bool CDevice::StartPreview() {
  return Brisomatcam_StartPullModeWithCallback(camera_, &CDevice::EventCallback, dialog_) >= 0;
}

bool CDevice::OpenCamera(const wchar_t* id) {
  CloseCamera();
  NotifyPages(kPageReset);
  // Read anew at each opening. When set, id "abc" is opened as "@abc", and the same flag later
  // selects the white balance page and its rectangle.
  rgbWhiteBalance_ = winshared::RegReadBool(L"AwbRGB", 0) != 0;
  std::wstring open = rgbWhiteBalance_ ? std::wstring(L"@") + id : std::wstring(id);
  BCAM_LOG_DEBUG("Api_Open", BCAM_FMT_WS, open.c_str());
  camera_ = bcam::OpenCamera(open.c_str());
  if (!camera_) {
    BCAM_LOG_ERROR("OpenCamera", "cannot open " BCAM_FMT_WS, open.c_str());
    return false;
  }
  // The source's list replacement clears byte 344 and bytes 352 to 367 of
  // the records it stores.
  static_cast<BaseImpl*>(CamOf(camera_))->ClearPresetMarksOnReplace(true);
  // The sections are settled before kCameraOpened is broadcast, so that the pages hear of the
  // camera in their new arrangement.
  ChooseCameraPages();
  NotifyPages(kCameraOpened);
  Brisomatcam_put_RealTime(camera_, 1);
  restartPending_ = true;
  if (!StartPreview()) {
    // Reported as the preview failure of the camera's own error events.
    BCAM_LOG_ERROR("OpenCamera", "pull mode does not start");
    // The pages hear of the error while camera() still answers and of the reset once it is null.
    // The message box comes last because it pumps messages, which then find the closed state.
    NotifyPages(kCameraError);
    CloseCamera();
    NotifyPages(kPageReset);
    winshared::MuiMessageBox(winshared::UiLanguageId(), dialog_, L"Failed to preview.", nullptr,
                             MB_ICONWARNING | MB_OK);
    return false;
  }
  OnPreviewStarted();
  return true;
}

void CDevice::OpenWithoutUI() {
  if (camera_ || panel_.sections().empty()) return;
  if (auto* page = dynamic_cast<CCameraPage*>(panel_.sections().front().page.get()))
    page->RefreshPage(kCameraListChanged);
}

void CDevice::OnPreviewStarted() {
  panning_ = false;
  int w = 0, h = 0;
  // StartView must run before UpdateAuxRects: the flips mirror the rectangles within imageW_ and
  // imageH_, which it sets.
  if (Brisomatcam_get_Size(camera_, &w, &h) >= 0) StartView(w, h);
  // A rectangle drag in progress does not carry over into the new preview.
  for (int& handle : handles_) handle = kNoHandle;
  UpdateAeRectShown();
  shown_[kWbRect] = WbRectShown(rgbWhiteBalance_, panel_.State(kIddWbRgb), panel_.State(kIddTempTint));
  shown_[kBbRect] =
      BbRectShownFor(Brisomatcam_get_MonoMode(camera_) == 0, panel_.State(kIddBbRgb), panel_.State(kIddBbMono));
  UpdateAuxRects();
}

void CDevice::StartView(int w, int h) {
  imageW_ = w;
  imageH_ = h;
  Brisomatcam_put_Option(camera_, kOptionFrameRate,
                         PreviewFrameRateOption(uint64_t(w) * uint64_t(h), ::GetSystemMetrics(SM_CYSCREEN)));
  if (preview_) {
    // Measured as if no bars were shown, so the fit does not depend on bars left from the previous
    // image.
    const SIZE client = ClientWithoutBars(preview_);
    SetZoom(FitZoom(client.cx, client.cy, w, h), 100);
  }
}

bool CDevice::SetResolution(unsigned index, bool still) {
  if (!camera_) return false;
  // A still index is just stored in the camera; the preview runs on, which the result false tells
  // the caller.
  if (still) {
    StillOf(camera_)->put_eStillSize(index);
    return false;
  }
  unsigned current = 0;
  if (Brisomatcam_get_eSize(camera_, &current) >= 0 && current == index) return false;
  restartPending_ = true;
  // The held frame belongs to the running preview's buffers and goes back before the stop. Until a
  // new frame arrives, the preview shows the empty workspace.
  ReturnHeld();
  Brisomatcam_Stop(camera_);
  if (Brisomatcam_put_eSize(camera_, index) >= 0 && StartPreview()) {
    NotifyPages(kResolutionChanged);
    OnPreviewStarted();
    UpdateScrollBars();
  }
  if (preview_) ::InvalidateRect(preview_, nullptr, FALSE);
  return true;
}

void CDevice::OnCameraEvent(unsigned event) {
  // Events that do no more than refresh the pages; 2 and 6 share reason 13. Event 5 has no row and
  // no branch below, since a still is picked up by GetImage's own loop.
  static const struct {
    unsigned event;
    WPARAM reason;
  } kForwarded[] = {{1, 12}, {2, 13}, {6, 13}, {8, 23}, {9, 10}, {10, 11}, {12, 14}, {15, 19}};
  for (const auto& row : kForwarded) {
    if (row.event == event) return NotifyPages(row.reason);
  }
  if (event == kEventImage) {
    // Sent once per start, ahead of the painting of that first frame.
    if (restartPending_) {
      NotifyPages(kFirstFrame);
      restartPending_ = false;
    }
    if (preview_) {
      HDC dc = ::GetDC(preview_);
      Paint(dc);
      ::ReleaseDC(preview_, dc);
    }
    return;
  }
  if (event >= 128 && event <= 130) {
    // Same order as a failed start in OpenCamera: error, close, reset, and the message box at the
    // end.
    NotifyPages(kCameraError);
    restartPending_ = true;
    CloseCamera();
    NotifyPages(kPageReset);
    if (preview_) ::InvalidateRect(preview_, nullptr, TRUE);
    winshared::MuiMessageBox(winshared::UiLanguageId(), dialog_,
                             event == 129 ? L"The camera was pulled out." : L"Failed to preview.", nullptr,
                             MB_ICONWARNING | MB_OK);
  }
}

void CDevice::OnInitDialog(HWND dialog) {
  dialog_ = dialog;
  redPen_ = ::CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  greenPen_ = ::CreatePen(PS_SOLID, 0, RGB(0, 255, 0));
  SourceGlobals& g = Globals();
  HWND placeholder = ::GetDlgItem(dialog, kPanelPlaceholder);
  preview_ = ::GetDlgItem(dialog, kPreviewControl);
  RECT place = {}, view = {}, box = {};
  if (placeholder) ::GetWindowRect(placeholder, &place);
  if (preview_) ::GetWindowRect(preview_, &view);
  ::GetWindowRect(dialog, &box);
  // Both distances come from screen coordinates, so they are taken before `place` is converted to
  // the dialog's. OnSize keeps them for the window's whole life.
  gap_ = view.left - place.right;
  margin_ = place.left - box.left;
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  panel_.CreatePanel(dialog, place);
  for (const PageFactory& row : PageFactories())
    panel_.AddSection(row.make(this), winshared::Translate(row.title, winshared::UiLanguageId()), row.idd, row.first);
  RestoreStoredPages();
  const int panelWidth = ::GetSystemMetrics(SM_CXVSCROLL) + panel_.width();
  const int height = g.previewHeight > 0 ? g.previewHeight : 480;
  const int width = g.previewWidth > 0 ? g.previewWidth : 640;
  ::SetWindowPos(panel_.hwnd(), nullptr, place.left, place.top, panelWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
  const int left = place.left + panelWidth + gap_;
  if (preview_) ::SetWindowPos(preview_, nullptr, left, place.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // The preview's lower right corner, of which the conversion changes left and top alone. With the
  // corner at x 900 on the screen, a margin of 10 and the dialog at 100, the dialog becomes 810
  // wide.
  RECT inDialog = {left + width, place.top + height, 0, 0};
  ::MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&inDialog), 1);
  ::SetWindowPos(dialog, nullptr, 0, 0, inDialog.left + margin_ - box.left, inDialog.top + margin_ - box.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The property is set before the procedure is exchanged, because PreviewProc finds its CDevice
  // through it.
  if (preview_) {
    ::SetPropW(preview_, kPreviewProperty, this);
    previewPrevious_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(preview_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDevice::PreviewProc)));
  }
  panel_.UpdateScrollRange();
  // Stored before the list's callback is registered, so that its first call already finds a window
  // to post to.
  listDialog_.store(dialog);
  gige_init(nullptr, [] { NetworkListCallback(); });
}

void CDevice::OnSize() {
  RECT panel = {}, box = {};
  ::GetWindowRect(panel_.hwnd(), &panel);
  ::GetWindowRect(dialog_, &box);
  ::MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&panel), 2);
  int panelWidth = panel_.width();
  if (::GetWindowLongW(panel_.hwnd(), GWL_STYLE) & WS_VSCROLL) panelWidth += ::GetSystemMetrics(SM_CXVSCROLL);
  RECT top = {0, panel.top, 0, 0};
  ::MapWindowPoints(dialog_, nullptr, reinterpret_cast<POINT*>(&top), 1);
  const int height = box.bottom - top.top - margin_;
  ::SetWindowPos(panel_.hwnd(), nullptr, 0, 0, panelWidth, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The preview takes what is left: a dialog 1000 wide with margins of 10, a gap of 8 and a panel
  // of 300 leaves 672.
  const int width = (box.right - box.left) - 2 * margin_ - gap_ - panelWidth;
  if (preview_)
    ::SetWindowPos(preview_, nullptr, panel.left + panelWidth + gap_, panel.top, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  // Runs after the preview has its new size, from which the bars' ranges are worked out.
  UpdateScrollBars();
  panel_.LayoutPages();
}

INT_PTR CDevice::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog);
      return TRUE;
    case WM_DESTROY:
      listDialog_.store(nullptr);
      return FALSE;
    case WM_SIZE:
    case CTskctrl::kScrollBarChanged:
      // WM_SIZE can arrive before OnInitDialog has created the panel; there is nothing to lay out
      // then.
      if (dialog_ && panel_.hwnd()) OnSize();
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {3 * panel_.width(), 2 * panel_.width()};
      info->ptMaxSize = info->ptMaxTrackSize = {::GetSystemMetrics(SM_CXMAXIMIZED), ::GetSystemMetrics(SM_CYMAXIMIZED)};
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == kPreviewControl) Paint(item->hDC);
      return TRUE;
    }
    case kNetworkListMessage:
      NotifyPages(kCameraListChanged);
      return TRUE;
    case kEventMessage:
      OnCameraEvent(static_cast<unsigned>(wParam));
      return TRUE;
    case kToggleMessage:
      OnSectionToggled(reinterpret_cast<const wchar_t*>(wParam));
      return TRUE;
  }
  return FALSE;
}

static bool StoredSection(const wchar_t* idd) { return winshared::RegReadBool(idd, 1) != 0; }

void CDevice::ApplySections(const std::vector<SectionChoice>& rows) {
  for (const SectionChoice& row : rows) {
    panel_.SetSectionPresent(row.idd, row.present);
    // Rows not marked as stored change the panel alone, and the user's saved setting keeps its
    // value.
    if (row.stored) winshared::WriteSettingBool(row.idd, row.present ? 1 : 0);
  }
}

void CDevice::RestoreStoredPages() { ApplySections(StoredPages(&StoredSection, rgbWhiteBalance_)); }

void CDevice::ChooseCameraPages() {
  CameraAnswers c;
  if (const VaskcamModelV2* model = Brisomatcam_query_Model(camera_)) c.flags = model->flag;
  auto* impl = static_cast<BaseImpl*>(CamOf(camera_));
  c.supportsGain = impl->get_ModelValue("issupportgain") > 0;  // a failed query: no gain
  c.extendedFormats = impl->get_ModelValue("isepf") == 1;
  unsigned n = 0;
  c.deviceFormats = impl->get_DevicePixelFormat(-1, &n) >= 0 ? static_cast<int>(n) : 0;
  // The first format matters when it is the sole one, so it is not asked for otherwise; a failed
  // query gives 0.
  if (c.deviceFormats == 1 && impl->get_DevicePixelFormat(0, &c.firstDeviceFormat) < 0) c.firstDeviceFormat = 0;
  int v = 0;
  // 0x80004001 is E_NOTIMPL. Any other answer, another error included, counts as the option being
  // present; the value read is not used.
  c.denoise = Brisomatcam_get_Option(camera_, kOptionDenoise, &v) != static_cast<HRESULT>(0x80004001);
  c.cds = Brisomatcam_get_Option(camera_, kOptionCds, &v) != static_cast<HRESULT>(0x80004001);
  c.hdr = Brisomatcam_get_Option(camera_, kOptionHdr, &v) != static_cast<HRESULT>(0x80004001);
  c.rgbWhiteBalance = rgbWhiteBalance_;
  formatPageKind_ = FormatPageKind(c);
  panel_.TakeSnapshot();
  ApplySections(ChoosePages(c));
  panel_.CommitSections();
}

}  // namespace bcam::twain
