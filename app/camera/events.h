// The camera layer's vocabulary towards the control dock: the event codes a
// camera sends with one value (sendEvent), the trigger kinds and the
// processing modes. The dock's handling of each event code is its own table
// (panels/dock/event_table.cpp).
#pragma once

#include <QMetaType>

// Of type int: a camera may send a code the dock does not know (it does nothing).
enum eEvent : int {
  EVENT_ERROR = 0,    // value: an eErrors; the dock closes the camera first
  EVENT_WARNING = 1,  // value: an eWarnings
  EVENT_DFC_UNAVAILABLE = 2,
  EVENT_FFC_UNAVAILABLE = 3,
  EVENT_FPNC_UNAVAILABLE = 4,
  EVENT_AUTO_EXPOSURE = 5,
  EVENT_AE_TARGET = 6,
  EVENT_LOW_LIGHT = 7,
  EVENT_EXPTIME_LABEL = 8,
  EVENT_GAIN_LABEL = 9,
  EVENT_RESERVED_10 = 10,  // no dock effect
  EVENT_GAIN = 11,
  EVENT_EXPTIME = 12,
  EVENT_RESERVED_13 = 13,  // no dock effect
  EVENT_AUTO_WB = 14,
  EVENT_AWB_STATE = 15,
  EVENT_WB_TINT = 16,
  EVENT_WB_TEMP = 17,
  EVENT_WB_RED = 18,
  EVENT_WB_GREEN = 19,
  EVENT_WB_BLUE = 20,
  EVENT_HUE = 21,
  EVENT_SATURATION = 22,
  EVENT_GAMMA = 23,
  EVENT_CONTRAST = 24,
  EVENT_BRIGHTNESS = 25,
  EVENT_HIST_MODE = 26,
  EVENT_HIST_CHANNEL = 27,
  EVENT_PREVIEW_RESOLUTION = 28,
  EVENT_POWER_FREQUENCY = 29,
  EVENT_SUBSAMPLE = 30,
  EVENT_SHARPNESS = 31,
  EVENT_DENOISE = 32,
  EVENT_DEBAYER = 33,
  EVENT_TONE_MAPPING = 34,
  EVENT_SHUTTER = 35,
  EVENT_TRIGGER_DONE = 36,
  EVENT_REPAINT = 37,
  EVENT_TIMER_DIALOG = 38,
  EVENT_VIEW_FORMAT = 39,
  EVENT_AF_MODE = 40,
  EVENT_AF_POSITION = 41,
  EVENT_ZOOM = 42,
  EVENT_BPS = 43,
  EVENT_LIGHT = 44,
};

enum eTriggerType { TRIGGER_STOP = 0, TRIGGER_SINGLE = 1, TRIGGER_MULTI = 2, TRIGGER_CONTINUOUS = 3 };

// The processing modes of doProcess.
enum eAdvMode { ADV_NONE = 0, ADV_EDF = 1 };

Q_DECLARE_METATYPE(eEvent)
Q_DECLARE_METATYPE(eTriggerType)
Q_DECLARE_METATYPE(eAdvMode)

// Registers the types above for queued signals (a camera may emit from its
// own threads); called by every camera's constructor.
void RegisterCameraTypes();
