/*
 * Serves the small pages that each mirror one or two camera values in buttons. CTwoWayPage does
 * the work for both radio pages from a TwoWayKind record, which names the buttons, the camera
 * calls and the reason to broadcast. The flip page has two independent check boxes and so reads
 * and writes on its own.
 */
#include "pages/format/mode_pages.h"

#include "pages/common_refresh.h"
#include "window/device.h"

namespace bcam::twain {

const int CModePage::kControls[] = {kModeGrey, kModeColour, 0};
const int CSamplePage::kControls[] = {kSampleBin, kSampleSkip, 0};
const int CFlipPage::kControls[] = {kFlipVertical, kFlipHorizontal, 0};

// Colour (0) or grey (1) output; bin (0) or skip (1).
const TwoWayKind CModePage::kKind = {
    kModePageDialog,         CModePage::kControls, kModeColour, kModeGrey, &Brisomatcam_put_Chrome,
    &Brisomatcam_get_Chrome, kColourModeChanged,   true,        true};
// A page keeps a reference to its record, so the record must outlive it, as this static one does.
const TwoWayKind CSamplePage::kKind = {
    kSamplePageDialog,     CSamplePage::kControls, kSampleBin, kSampleSkip, &Brisomatcam_put_Mode,
    &Brisomatcam_get_Mode, kSamplingChanged,       false,      false};

void CTwoWayPage::RefreshPage(WPARAM reason) {
  // A false answer ends the refresh before a value is read.
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  // A monochrome camera leaves the colour buttons as they are.
  if (kind_.colourOnly && Brisomatcam_get_MonoMode(camera()) == 0) return;
  int v = 0;
  if (kind_.get(camera(), &v) < 0) {
    // The failure rule differs by kind: the mode page shows colour, the sampling page keeps its
    // buttons.
    if (!kind_.failReadsZero) return;
    v = 0;
  }
  CheckOnly(v != 0 ? kind_.oneButton : kind_.zeroButton);
}

bool CTwoWayPage::Command(int id, int code) {
  if (code != BN_CLICKED || (id != kind_.zeroButton && id != kind_.oneButton)) return false;
  kind_.put(camera(), id == kind_.oneButton ? 1 : 0);
  Broadcast(kind_.broadcast);
  return true;
}

void CFlipPage::RefreshPage(WPARAM reason) {
  if (!CommonRefresh(hwnd_, controls_, camera(), reason)) return;
  int v = 0, h = 0;
  if (Brisomatcam_get_VFlip(camera(), &v) < 0) v = 0;
  if (Brisomatcam_get_HFlip(camera(), &h) < 0) h = 0;
  ::CheckDlgButton(hwnd_, kFlipVertical, v ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(hwnd_, kFlipHorizontal, h ? BST_CHECKED : BST_UNCHECKED);
}

bool CFlipPage::Command(int id, int code) {
  if (code != BN_CLICKED || (id != kFlipVertical && id != kFlipHorizontal)) return false;
  const int on = Checked(id) ? 1 : 0;
  if (id == kFlipVertical)
    Brisomatcam_put_VFlip(camera(), on);
  else
    Brisomatcam_put_HFlip(camera(), on);
  // Comes after the write, so that the rectangles are placed with the new flip.
  device_->UpdateAuxRects();
  return true;
}

}  // namespace bcam::twain
