// The "Advanced" page: conversion gain, demosaic method, sharpening, noise
// reduction and the dead and hot thresholds of defect-pixel correction, each
// written to the camera at once.
#pragma once

#include <cstdint>

#include "pages/mui_page.h"

namespace bcam::dshow {

class CAdvancedPropertyPage : public CMuiPropertyPage {
 public:
  explicit CAdvancedPropertyPage(IUnknown* outer);
  INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void InitPage() override;

 private:
  void Refresh();
  void Reload() override { Refresh(); }
  void FollowFormat();
  void ShowDefect(int dead, int hot);
  void Command(int id, int code);
  void OnSlider(int id, int position) override;

  uint64_t flags_ = 0;
};

}  // namespace bcam::dshow
