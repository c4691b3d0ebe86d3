// The failures and warnings that the camera side reports to the main window,
// which shows each as a message box with its text.
#pragma once

#include <QMetaType>

enum eErrors {
  ERR_OPEN = 0,          // the camera could not be opened
  ERR_PREVIEW = 1,       // the preview could not be started
  ERR_REMOVED = 2,       // the camera was unplugged while open
  ERR_STREAM = 3,        // the stream stopped with an error
  ERR_CAPTURE = 4,       // a capture failed
  ERR_RECORD_START = 5,  // a recording could not be started
  ERR_RECORD_WRITE = 6,  // a recording failed while writing
};

enum eWarnings {
  WARN_EXPTIME_RANGE = 0,  // a trigger exposure time outside the camera's range
  WARN_MAKE_PATH = 1,      // no file name could be made for a capture
};

Q_DECLARE_METATYPE(eErrors)
Q_DECLARE_METATYPE(eWarnings)
