// What the layers below the shell reach of the main window: its views and
// tabs, its status bar. The main window implements it and registers itself
// for its lifetime; the camera layer and the panels call it on the GUI
// thread. The view classes are only named here (they live in views/).
#pragma once

#include <QImage>
#include <QString>

class KjView;
class KjVideoView;
class KjImageView;

class ShellHost {
 public:
  virtual ~ShellHost() = default;

  // The first tab whose view shows live video, or null.
  virtual KjView* videoView() const = 0;
  // The view of the current tab, or null.
  virtual KjView* currentView() const = 0;
  // The view of the tab titled `title`, or null.
  virtual KjView* viewTab(const QString& title) const = 0;
  // A new live view / still-image view, parented to the tab area and not yet
  // shown (addViewTab shows it).
  virtual KjVideoView* createVideoView() = 0;
  virtual KjImageView* createImageView(bool unsaved) = 0;
  // Adds `view` as a tab titled `title` with that initial image size,
  // resolution (pixels per metre) and format. Nothing happens, and false is
  // returned, for a null view or when a tab of that title exists: the view
  // then stays the caller's.
  virtual bool addViewTab(KjView* view, const QString& title, int width, int height, bool makeCurrent,
                          double resolution, QImage::Format format) = 0;
  // Refreshes the status bar's view item from the current view.
  virtual void updateStatusBar() = 0;
  // A transient status-bar text, cleared after `timeoutMs` (0: kept until
  // the next one).
  virtual void showMessage(const QString& text, int timeoutMs) = 0;
  // Enables (true) or disables the processing actions (stitching, extended
  // depth of field), and the timed-capture action.
  virtual void resetAdvStatus(bool enable) = 0;
  virtual void enableAutoCap(bool enable) = 0;
  // The resolution (pixels per metre) of the selected calibration; 0 for none.
  virtual double calibrationResolution() const = 0;
  // The next image file name by the image save rules (empty when they make
  // none), and the rules' file type (for a name without extension).
  virtual QString getCaptureName() = 0;
  virtual QString imageFileType() const = 0;
  // The timed capture's choices: the interval in seconds (0: every frame),
  // the number of shots (0: no limit), the total time in seconds (0: no
  // limit) and the light's lead before each shot in seconds (0: none).
  virtual int getCaptureTime() const = 0;
  virtual int getCaptureNum() const = 0;
  virtual int getCaptureTotalTime() const = 0;
  virtual int getCaptureCompTime() const = 0;
  // Custom-capture mode (the capture panel's own timed capture) on or off:
  // the choices above then come from the capture panel.
  virtual void setCapOem(const bool&) {}
  // Whether saved images keep their measurement shapes as data (true) or
  // have them painted into their pixels.
  virtual bool saveWithLayer() const = 0;
};

// The registered main window, or null.
ShellHost* CurrentShellHost();
void SetShellHost(ShellHost* host);
