// iLensAutoFocus: the controller of a camera's motorised lens.
//
// One per camera with a motorised lens, made by the camera object's first
// successful open and destroyed at its close. It reaches the device only
// through the camera object's IAF port (lens register writes and reads, the
// autofocus data area) and takes its focus measurements from the AF events
// that the camera object hands to OnAfEvent.
//
// Threads: the controller's own worker runs every lens algorithm; the
// camera object's event path calls OnAfEvent; the host's threads call the
// setters and readers. Host requests are single atomic fields the worker
// polls; the event slots sit behind a leaf mutex; the lens-information block
// is published whole by the worker under its own leaf mutex. Every wait runs
// on the injectable clock and ends when `running` drops, so destruction
// (clear `running`, join) never waits longer than one poll and the command in
// flight.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "brisomatcam.h"
#include "camera/device/lens_settle.h"
#include "camera/lens/lens_table.h"
#include "camera/object/icam.h"

namespace bcam {

// The searches keep this far (in lens steps) inside the lens's two ends.
inline constexpr int32_t kLensLimitMargin = 40;

// The lens-information block as the controller keeps it (48 bytes on 64-bit
// builds; the camera object copies it out as VaskcamLensInfo).
struct LensInfoBlock {
  uint16_t lensId = 0;
  uint8_t reserved = 0;
  uint8_t lockFlag = 0;  // 0x80 while the lens is locked
  uint16_t focalMax = 0;
  uint16_t focalCur = 0;
  uint16_t focalMin = 0;
  int16_t farEnd = 0;
  int16_t focusPos = 0;
  int16_t nearEnd = 0;
  uint16_t lensValueA = 0;
  uint16_t lensValueB = 0;
  int8_t apertureCur = 0;
  uint8_t apertureMin = 0;
  uint8_t apertureMax = 0;
  uint8_t apertureIndex = 0;
  int32_t targetPos = 0;
  uint32_t apertureCount = 0;
  const char* const* apertureLabels = nullptr;
  const char* lensName = nullptr;
};

// AF modes and results.
enum : uint32_t { kAfIdentify = 0, kAfManual = 1, kAfSingle = 2, kAfContinuous = 3, kAfIdle = 4, kAfStopped = 5 };
enum : uint32_t {
  kAfNoSearch = 0,
  kAfInFocus = 1,
  kAfFailed = 2,
  kAfAtLow = 3,
  kAfAtHigh = 4,
  kAfRoiChanged = 5,
  kAfAborted = 7,
  kAfSearching = 8
};

class iLensAutoFocus final : public LensSettle {
 public:
  static constexpr uint32_t kSampleCapacity = 500;

  // Starts the worker; throws std::system_error when it cannot start.
  iLensAutoFocus(bool isNetwork, IAF* port);
  // Clears `running` and joins the worker.
  ~iLensAutoFocus() override;
  iLensAutoFocus(const iLensAutoFocus&) = delete;
  iLensAutoFocus& operator=(const iLensAutoFocus&) = delete;

  // ---- Host side ----
  void AF_Set_Mode(uint32_t mode, bool fixwd, uint32_t nearDist, uint32_t farDist);
  // One AF event record from the camera (code 3 lens event, code 4 focus
  // event); other codes and short records are ignored.
  void OnAfEvent(const uint8_t* record, size_t length);
  // op 1 saves the lens state to the AF data area; any other op loads it.
  HRESULT LensState(int op);
  LensInfoBlock Info() const;
  uint32_t Mode() const { return mode_.load(); }
  uint32_t Result() const { return result_.load(); }
  bool ApertureReady() const { return apertureReady_.load(); }
  // The continuous-autofocus phase (1 watching after a search); the
  // identifications finished and the searches begun so far.
  uint32_t CafPhase() const { return cafPhase_.load(); }
  uint32_t Identifications() const { return identifications_.load(); }
  uint32_t Searches() const { return searches_.load(); }
  uint32_t Ack() const { return ack_.load(); }
  // Focus target in motor counts (absolute); the aperture list index.
  void SetTarget(int32_t position) { targetPos_.store(position); }
  void SetApertureIndex(uint8_t index) { apertureIndex_.store(index); }
  // A new AF region (region word packed by the camera object), or the whole frame.
  void SetRegion(uint64_t packed) {
    region_.store(packed);
    roiState_.store(0);
  }
  void ClearRegion() { roiState_.store(1); }
  uint64_t Region() const { return region_.load(); }
  bool Running() const { return running_.load(); }

  // ---- LensSettle ----
  HRESULT LensCommand(uint32_t command) override;
  uint32_t LensState() override { return ack_.load(); }

 private:
  struct WindowSample {
    uint32_t dir = 0;
    int32_t pos = 0;
    double value = 0;
  };

  // ---- Protocol and primitives (lens_auto_focus.cpp) ----
  void SetReg(uint16_t reg, uint16_t value);
  uint16_t GetReg(uint16_t reg, uint16_t preset);
  void WaitReady();
  void PowerUp();
  bool WaitMotion();
  bool Move(bool toEnd, uint32_t dir, uint32_t steps);
  void HandleEndStop();
  void FindRange();
  void InitLens();
  void CL_Get_Focus_Motor_Cur();
  void ReadApertureRange();
  void ReadLockBit();
  void ReadFocal();
  void BuildApertureList();
  void SelectCurve();
  double FNumber() const;
  void Publish();
  bool Locked() const { return (info_.lockFlag & 0x80) != 0; }
  // Event slots.
  bool TakeLensEvent(uint8_t (&event)[6]);
  void ClearLensEvent();
  void DiscardFocusEvents();
  bool NewFocusEvent();
  void ConsumeFocusEvent();
  void Sleep(int64_t ms);

  // ---- Thread and search (lens_search.cpp) ----
  void ThreadLoop();
  void ManualLoop();
  void AfSearch(uint32_t m);
  bool CoarseScan(uint32_t m);
  void PrepareSearch();
  bool WaitFocusValue();
  void RecordSample();
  void CheckPeak();
  bool FocusChanged() const;
  void ContinuousAf();
  void SettleAfterSearch();
  void EmptySamples();
  void Reverse() { dir_ = dir_ ? 0 : 1; }
  bool SearchMode(uint32_t m) const { return m == kAfSingle || m == kAfContinuous; }

  const bool isNetwork_;
  IAF* const port_;
  std::atomic<bool> running_{true};
  std::atomic<bool> statusReliable_;

  // Host requests and states the host reads; a mode change and the
  // worker's step from idle to manual take the mode lock (a leaf).
  std::mutex modeMutex_;
  std::atomic<uint32_t> mode_{kAfStopped};
  std::atomic<uint32_t> request_{kAfStopped};
  std::atomic<uint32_t> ack_{kAfStopped};
  std::atomic<uint32_t> result_{kAfNoSearch};
  std::atomic<bool> fixwd_{false};
  std::atomic<uint32_t> near_{0};
  std::atomic<uint32_t> far_{0};
  std::atomic<int32_t> targetPos_{0};
  std::atomic<uint8_t> apertureIndex_{0};
  std::atomic<uint64_t> region_{0};
  std::atomic<uint32_t> roiState_{2};  // 2 unchanged since the search began, 0 new region, 1 cleared
  std::atomic<bool> apertureReady_{false};
  std::atomic<uint32_t> identifications_{0};
  std::atomic<uint32_t> searches_{0};

  // Event slots (leaf lock).
  mutable std::mutex eventMutex_;
  uint8_t lensEvent_[6] = {};
  double focusValueIn_ = 0;
  double focusWeightIn_ = 0;
  uint32_t focusSeqIn_ = 0;

  // Published lens information (leaf lock).
  mutable std::mutex infoMutex_;
  LensInfoBlock published_;

  // ---- Worker state (worker thread only) ----
  LensInfoBlock info_;
  int32_t farEnd_ = 0, focusPos_ = 0, nearEnd_ = 0;
  int32_t nearEndPos_ = 0, farEndPos_ = 0, lowLimit_ = 0, highLimit_ = 0;
  int32_t tolerance_ = 1;
  double fNumber_ = 0;
  uint8_t apertureList_[kApertureCodeCount] = {};
  bool endStop_ = false;
  const LensEntry* entry_ = nullptr;
  FocusPoly curve_;  // focal 0 = none
  // Consumed focus event.
  double focusValue_ = 0, focusWeight_ = 0;
  uint32_t focusSeqUsed_ = 0;
  // Search.
  int32_t pos_ = 0, lastPos_ = 0, step_ = 0;
  uint32_t dir_ = 0, stuck_ = 0, reversals_ = 0;
  bool peakArmed_ = false;
  int32_t minStep_ = 20, maxFineStep_ = 60, coarseMin_ = 150, coarseMax_ = 1500;
  WindowSample window_[5];
  std::vector<double> samples_;
  uint32_t count_ = 0, bestIndex_ = 0;
  int32_t bestPos_ = 0;
  double bestValue_ = 0;
  uint32_t phase_ = 0;
  std::atomic<uint32_t> cafPhase_{0};  // read by tests
  double valueAtEnd_ = 0, weightAtEnd_ = 0;

  std::thread thread_;
};

}  // namespace bcam
