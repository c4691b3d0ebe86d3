// SimLens: a simulated interchangeable lens behind a camera's lens register
// protocol, and the camera's focus measurement of the scene seen through it.
//
// The lens answers the register writes and reads of the lens port: power-up,
// identification, end-stop drives, relative focus moves, the focus counter,
// aperture, zoom read-out and lock status. Each motion ends with a lens
// event (code 3: position big-endian, end-stop bit 4). A frame ticker on the
// injectable clock sends one focus event per frame (code 4: sum, weight,
// sequence), whose value follows the scene's sharpness curve at the current
// focus position: a peak of `peakHeight` above `floor` at `peak` (counts
// above the near end), `peakWidth` wide; a flat scene has no peak.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace bcam::usbsim {

struct SimLensConfig {
  uint16_t id = 241;
  uint16_t focalMin = 50, focalMax = 50, focalCur = 50;
  uint8_t apertureMin = 13, apertureMax = 72;
  int32_t range = 4000;  // motor counts between the end stops
  int32_t start = 1700;  // physical position at power-up
  bool reliableStatus = true;
  bool neverReady = false;   // the status register never reads 0x91
  bool motionEvents = true;  // false: motions end without a lens event
  uint16_t lensValueA = 0x1234, lensValueB = 0x5678;
};

struct SimLensScene {
  int32_t peak = 2000;
  double peakHeight = 4000;
  double peakWidth = 400;
  double floor = 500;
  uint32_t weight = 15000;
};

class SimLens {
 public:
  using EventSink = std::function<void(const uint8_t* record, size_t length)>;

  explicit SimLens(const SimLensConfig& config = {});
  ~SimLens();
  SimLens(const SimLens&) = delete;
  SimLens& operator=(const SimLens&) = delete;

  // Where the lens and frame events go; set before the ticker starts.
  void SetSink(EventSink sink);
  // Starts the frame ticker: one focus event every `periodMs` of the clock.
  void StartFrames(int64_t periodMs);
  void StopFrames();

  // The lens port.
  bool Write(uint16_t reg, uint16_t value);
  bool Read(uint16_t reg, uint16_t* value);

  // Scene and lens changes during a test.
  void SetScene(const SimLensScene& scene);
  void SetFlatScene(double value);
  // Any sharpness curve over the focus position (counts above the near end).
  void SetCurve(std::function<double(int32_t)> curve);
  void SetFocal(uint16_t focal);
  void SetLocked(bool locked);
  void SetLens(const SimLensConfig& config);  // another lens fitted
  void SetUnplugged(bool unplugged);          // every request fails

  // Focus position in counts above the near end (after calibration), and
  // the aperture code the lens stands at.
  int32_t Position() const;
  uint8_t Aperture() const;
  double FocusValueAt(int32_t position) const;
  uint32_t Writes(uint16_t reg) const;
  std::vector<uint16_t> RegionWrites() const;  // values of 0x3030..0x3034, last written

 private:
  void MotionEvent(bool endStop);
  void Tick();
  void Post(const std::vector<uint8_t>& record);

  mutable std::mutex mutex_;
  SimLensConfig cfg_;
  SimLensScene scene_;
  bool flat_ = false;
  double flatValue_ = 0;
  std::function<double(int32_t)> curve_;
  bool locked_ = false;
  bool unplugged_ = false;
  int32_t phys_ = 0;  // 0 = near end stop, cfg_.range = far end stop
  int32_t zero_ = 0;  // physical position of counter 0
  int32_t aperture_ = 0;
  uint32_t sequence_ = 0;
  uint16_t region_[5] = {};
  std::vector<uint32_t> writes_ = std::vector<uint32_t>(0x100, 0);
  std::vector<std::vector<uint8_t>> pending_;
  EventSink sink_;
  std::atomic<bool> ticking_{false};
  int64_t periodMs_ = 10;
  std::thread ticker_;
};

}  // namespace bcam::usbsim
