// The control dock's handling of the camera's events (handleEvent): a table
// of event codes and what each does to the panels. Codes without a row do
// nothing; the panels add their rows as they join the dock.
#include <array>

#include "camera/camera.h"
#include "panels/dock/ctrl_panel.h"

struct DockEvents {
  using Handler = void (KjCtrlPanel::*)(int value);
  struct Row {
    eEvent event;
    Handler handler;  // null: the code has no effect
  };
  static constexpr std::array<Row, 45> kRows = {{
      {EVENT_ERROR, &KjCtrlPanel::onEventError},
      {EVENT_WARNING, &KjCtrlPanel::onEventWarning},
      {EVENT_DFC_UNAVAILABLE, &KjCtrlPanel::onEventDfcGone},
      {EVENT_FFC_UNAVAILABLE, &KjCtrlPanel::onEventFfcGone},
      {EVENT_FPNC_UNAVAILABLE, &KjCtrlPanel::onEventFpncGone},
      {EVENT_AUTO_EXPOSURE, &KjCtrlPanel::onEventAutoExp},
      {EVENT_AE_TARGET, &KjCtrlPanel::onEventAeTarget},
      {EVENT_LOW_LIGHT, &KjCtrlPanel::onEventLowLight},
      {EVENT_EXPTIME_LABEL, &KjCtrlPanel::onEventExpTimeLabel},
      {EVENT_GAIN_LABEL, &KjCtrlPanel::onEventGainLabel},
      {EVENT_GAIN, &KjCtrlPanel::onEventGain},
      {EVENT_EXPTIME, &KjCtrlPanel::onEventExpTime},
      {EVENT_POWER_FREQUENCY, &KjCtrlPanel::onEventPowerFrequency},
      {EVENT_RESERVED_10, nullptr},
      {EVENT_RESERVED_13, nullptr},
      {EVENT_AUTO_WB, &KjCtrlPanel::onEventAutoWB},
      {EVENT_AWB_STATE, &KjCtrlPanel::onEventAwbState},
      {EVENT_WB_TINT, &KjCtrlPanel::onEventWBTint},
      {EVENT_WB_TEMP, &KjCtrlPanel::onEventWBTemp},
      {EVENT_WB_RED, &KjCtrlPanel::onEventWBRed},
      {EVENT_WB_GREEN, &KjCtrlPanel::onEventWBGreen},
      {EVENT_WB_BLUE, &KjCtrlPanel::onEventWBBlue},
      {EVENT_HUE, &KjCtrlPanel::onEventHue},
      {EVENT_SATURATION, &KjCtrlPanel::onEventSaturation},
      {EVENT_GAMMA, &KjCtrlPanel::onEventGamma},
      {EVENT_CONTRAST, &KjCtrlPanel::onEventContrast},
      {EVENT_BRIGHTNESS, &KjCtrlPanel::onEventBrightness},
      {EVENT_SHARPNESS, &KjCtrlPanel::onEventSharpness},
      {EVENT_DENOISE, &KjCtrlPanel::onEventDenoise},
      {EVENT_DEBAYER, &KjCtrlPanel::onEventDebayer},
      {EVENT_TONE_MAPPING, &KjCtrlPanel::onEventToneMapping},
      {EVENT_SHUTTER, &KjCtrlPanel::onEventShutter},
      {EVENT_REPAINT, &KjCtrlPanel::onEventRepaint},
      {EVENT_HIST_MODE, &KjCtrlPanel::onEventHistMode},
      {EVENT_HIST_CHANNEL, &KjCtrlPanel::onEventHistChannel},
      {EVENT_SUBSAMPLE, &KjCtrlPanel::onEventSubsample},
      {EVENT_BPS, &KjCtrlPanel::onEventBps},
      {EVENT_PREVIEW_RESOLUTION, &KjCtrlPanel::curPreviewResChanged},
      {EVENT_VIEW_FORMAT, &KjCtrlPanel::curViewFormatChanged},
      {EVENT_TRIGGER_DONE, &KjCtrlPanel::onEventTriggerDone},
      {EVENT_TIMER_DIALOG, &KjCtrlPanel::onEventTimerDialog},
      {EVENT_AF_MODE, &KjCtrlPanel::onEventAfMode},
      {EVENT_AF_POSITION, &KjCtrlPanel::onEventAfPosition},
      {EVENT_ZOOM, &KjCtrlPanel::onEventZoom},
      {EVENT_LIGHT, &KjCtrlPanel::onEventLight},
  }};
};

void KjCtrlPanel::handleEvent(eEvent event, int value) {
  // Only the open camera's events count: one queued from a camera's thread
  // before that camera was closed arrives without a sender (its links are
  // gone) and is dropped.
  if (!camera_ || sender() != camera_) return;
  for (const DockEvents::Row& row : DockEvents::kRows) {
    if (row.event != event) continue;
    if (row.handler) (this->*row.handler)(value);
    return;
  }
}

void KjCtrlPanel::onEventError(int value) {
  // Closed first: the message is shown with the dock already without camera.
  closeDevice();
  emit errorOccured(eErrors(value));
}

void KjCtrlPanel::onEventWarning(int value) { emit warnOccured(eWarnings(value)); }
