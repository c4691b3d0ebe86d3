// The controls of a camera model that a device class without them answers
// E_NOTIMPL to, as one block of overrides inside a class derived from Cam.
#pragma once

#include "usb/device/cam.h"

// clang-format off
#define BCAM_CAM_MODEL_CONTROLS_NOTIMPL                                                                          \
  HRESULT bDeviceReset(uint32_t, uint32_t, uint32_t) override { return BRISOMATCAM_E_NOTIMPL; }                    \
  HRESULT bIspEn(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }                                               \
  HRESULT bSetLed(uint16_t, uint16_t, uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }                         \
  HRESULT bIspSetWB(const int32_t*) override { return BRISOMATCAM_E_NOTIMPL; }                                     \
  HRESULT bIspSetBB(const uint16_t*) override { return BRISOMATCAM_E_NOTIMPL; }                                    \
  HRESULT bIspSetMatrix(const double*) override { return BRISOMATCAM_E_NOTIMPL; }                                  \
  HRESULT bIspSetAWBRect(uint16_t, uint16_t, uint16_t, uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }        \
  HRESULT bIspSetAERect(uint16_t, uint16_t, uint16_t, uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }         \
  HRESULT bIspSetABBRect(uint16_t, uint16_t, uint16_t, uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }        \
  HRESULT bIspSetGamma(const void*, uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }                            \
  HRESULT bPause(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }                                               \
  HRESULT bFlush() override { return BRISOMATCAM_E_NOTIMPL; }                                                      \
  HRESULT bSetRealtime(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }                                         \
  HRESULT bSetSequencerNumber(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }                                  \
  HRESULT bGetHwEvent(uint16_t) override { return BRISOMATCAM_E_NOTIMPL; }                                         \
  HRESULT bSetHwEvent(uint16_t, uint8_t, uint32_t) override { return BRISOMATCAM_E_NOTIMPL; }                      \
  HRESULT bSetTestPattern(uint8_t) override { return BRISOMATCAM_E_NOTIMPL; }
// clang-format on
