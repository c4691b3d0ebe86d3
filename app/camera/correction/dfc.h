// KjDfc: the application's own dark-field correction of a camera's frames.
// A reference is the per-sample mean of a number of frames taken at one
// frame size and format (RGB888, or RGBX64 with 16-bit samples); a
// corrected frame is the frame minus the reference, clamped at 0. A frame
// of another size or format drops the reference (and ends a capture that
// runs: it is of no use for the frames that come).
//
// GUI thread only (the camera hands it each frame before the frame is shown).
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

class KjDfc {
 public:
  // What one frame did to the correction.
  enum class Step {
    None,      // nothing (no capture, or the frame was corrected)
    Captured,  // one more frame of the reference is taken
    Finished,  // the reference is complete
    Dropped,   // the frame's size or format differ: the reference (or the capture) is gone
  };

  // Starts a reference of `frames` frames at `size` in `format`; an older
  // reference is dropped. False (nothing changes) for fewer than one frame,
  // an empty size or a format other than the two above.
  bool start(int frames, QSize size, QImage::Format format);
  // Ends a running capture without a reference.
  void cancel();
  // Drops the reference and a running capture.
  void drop();

  bool isCapturing() const { return total_ > 0; }
  // A reference exists.
  bool isDfcReady() const { return ready_; }
  void enableDfc(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  int framesTaken() const { return taken_; }
  int framesAsked() const { return total_; }

  // One frame: taken into the capture, or corrected in place when the
  // correction is on and ready.
  Step frame(QImage& image);

  static bool Supported(QImage::Format format) {
    return format == QImage::Format_RGB888 || format == QImage::Format_RGBX64;
  }

 private:
  bool matches(const QImage& image) const;
  template <class T, int Step>
  void add(const QImage& image);
  template <class T, int Step>
  void subtract(QImage& image) const;

  QSize size_;
  QImage::Format format_ = QImage::Format_Invalid;
  std::vector<uint32_t> sums_;
  std::vector<uint16_t> reference_;
  int total_ = 0;
  int taken_ = 0;
  bool ready_ = false;
  bool enabled_ = false;
};
