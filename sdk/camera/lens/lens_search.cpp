// iLensAutoFocus: the worker thread, the manual loop and the contrast
// autofocus search (coarse scan past the peak, fine hill climb, five-sample
// peak detector, flat-scene test, settling), and continuous autofocus.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "camera/lens/lens_auto_focus.h"
#include "foundation/log/log.h"
#include "port/clock.h"

namespace bcam {
namespace {

// Compared with a squared quantity: 300 is a standard deviation of about 17.3 in focus values.
// CoarseScan tests its whole scan against it, CheckPeak only the samples around the best one.
constexpr double kFlatVariance = 300;

// Population variance, dividing by n. An empty list and a single sample both give 0, which callers
// read as a flat scene. The values 100 and 140 give 400, just enough contrast to pass.
double Variance(const double* v, size_t n) {
  if (n == 0) return 0;
  double mean = 0;
  for (size_t i = 0; i < n; ++i) mean += v[i];
  mean /= double(n);
  double var = 0;
  for (size_t i = 0; i < n; ++i) var += (v[i] - mean) * (v[i] - mean);
  return var / double(n);
}

}  // namespace

// Identify, single and continuous set request_ back to idle before they start working, so a
// request that arrives during the work is found on the next pass. Manual leaves request_ as it is,
// and ManualLoop returns once mode_ changes or the thread stops.
void iLensAutoFocus::ThreadLoop() {
  while (running_.load()) {
    const uint32_t request = request_.load();
    switch (request) {
      case kAfIdentify:
        request_.store(kAfIdle);
        ack_.store(kAfIdentify);
        InitLens();
        break;
      case kAfManual:
        ack_.store(kAfManual);
        ManualLoop();
        break;
      case kAfSingle:
        request_.store(kAfIdle);
        ack_.store(kAfSingle);
        AfSearch(kAfSingle);
        // The region was changed during the search. Poll every 100 ms and search again once
        // roiState_ is 0; PrepareSearch sets it to 2, so a further change is noticed as well.
        while (running_.load() && result_.load() == kAfRoiChanged && mode_.load() != kAfStopped) {
          port::SleepMs(100);
          if (roiState_.load() == 0) AfSearch(kAfSingle);
        }
        targetPos_.store(focusPos_);
        Publish();
        break;
      case kAfContinuous:
        request_.store(kAfIdle);
        ack_.store(kAfContinuous);
        AfSearch(kAfContinuous);
        // Only an abort skips the continuous phase. After a failed search ContinuousAf still runs
        // and can search again when the scene changes.
        if (result_.load() != kAfAborted) ContinuousAf();
        break;
      case kAfIdle: {
        ack_.store(kAfIdle);
        // Under the mode lock, so that a host request that came in meanwhile
        // wins over the step to manual mode.
        std::lock_guard<std::mutex> lock(modeMutex_);
        if (request_.load() == kAfIdle) {
          request_.store(kAfManual);
          mode_.store(kAfManual);
        }
        break;
      }
      default:
        ack_.store(kAfStopped);
        break;
    }
    if (running_.load()) port::SleepMs(20);
  }
}

// Follows targetPos_ and apertureIndex_ until the mode leaves manual. The target is first set to
// the present position, so a value left from earlier does not move the lens on entry.
void iLensAutoFocus::ManualLoop() {
  CL_Get_Focus_Motor_Cur();
  ReadApertureRange();
  targetPos_.store(focusPos_);
  uint8_t lastMin = info_.apertureMin;
  auto manual = [this] { return running_.load() && mode_.load() == kAfManual; };
  while (manual()) {
    // Aperture.
    const uint32_t count = info_.apertureCount;
    uint8_t i = apertureIndex_.load();
    // Only the local copy is limited. With an empty list neither aperture branch below can run, so
    // apertureList_ is not indexed.
    if (count > 0 && i >= count) i = uint8_t(count - 1);
    if (i == 0 && count > 1 && info_.apertureCur >= apertureList_[1] && !Locked()) {
      SetReg(0x3010, 0x1380);
      WaitReady();
      info_.apertureCur = int8_t(info_.apertureMin);
      Sleep(50);
    } else if (i != 0 && i < count && apertureList_[i] != uint8_t(info_.apertureCur) && !Locked()) {
      // The lens gets a signed relative step: from code 40 to 32 the delta is -8, sent as 0xFFF8.
      // The new code is then calculated from the delta and clamped, not read back.
      const int8_t delta = int8_t(apertureList_[i] - uint8_t(info_.apertureCur));
      SetReg(0x3012, uint16_t(int16_t(delta)));
      WaitReady();
      info_.apertureCur = int8_t(std::clamp<int>(info_.apertureCur + delta, info_.apertureMin, info_.apertureMax));
      Sleep(50);
    }
    // Focus.
    bool moved = false;
    const int32_t target = targetPos_.load();
    const int32_t diff = target - focusPos_;
    if (!Locked()) {
      // The ends are tested before the tolerance, so a target on an end is driven to even when it
      // is a single step away. These moves pass true with a step of 0 instead of a distance.
      if (diff > 0 && target >= farEnd_) {
        dir_ = 1;
        Move(true, 1, 0);
        moved = true;
      } else if (diff < 0 && target <= nearEnd_ + 1) {
        dir_ = 0;
        Move(true, 0, 0);
        moved = true;
      } else if (std::abs(diff) >= tolerance_) {
        dir_ = diff > 0 ? 1 : 0;
        Move(false, dir_, uint32_t(std::abs(diff)));
        CL_Get_Focus_Motor_Cur();
        moved = true;
      }
    }
    // Status is read only in passes without a focus move. The mode is tested after each of the
    // first three reads so that a new request does not wait for the rest.
    if (!moved) {
      ReadLockBit();
      if (!manual()) break;
      ReadFocal();
      if (!manual()) break;
      ReadApertureRange();
      if (!manual()) break;
      CL_Get_Focus_Motor_Cur();
    }
    Sleep(5);
    if (info_.apertureMin != lastMin) {
      BuildApertureList();
      lastMin = info_.apertureMin;
    }
    Publish();
  }
}

// Polls each millisecond for a fresh focus value. False means that the mode is no longer a search
// mode (result_ becomes aborted) or that the thread is stopping (result_ stays). A switch from one
// search mode to another is not noticed here, so the searches compare mode_ with their own m.
bool iLensAutoFocus::WaitFocusValue() {
  while (running_.load() && !NewFocusEvent()) {
    if (!SearchMode(mode_.load())) {
      result_.store(kAfAborted);
      return false;
    }
    port::SleepMs(1);
  }
  if (!running_.load()) return false;
  ConsumeFocusEvent();
  // Phase 3 carries a region change to the search loops, which end with kAfRoiChanged when they
  // see it.
  if (roiState_.load() != 2) phase_ = 3;
  return true;
}

// Leaves bestValue_, bestPos_ and bestIndex_ alone. The fine climb also sets bestValue_ to 0 after
// this call, so that the next positive sample sets all three again to match the new list.
void iLensAutoFocus::EmptySamples() {
  samples_.clear();
  count_ = 0;
}

void iLensAutoFocus::PrepareSearch() {
  roiState_.store(2);
  const int32_t r = std::abs(farEnd_ - nearEnd_);
  // Grows with the travel but is limited by the range class below. With ends at 0 and 1500 the
  // formula gives 1170 and the cap makes it 400.
  coarseMax_ = int32_t(std::trunc(farEnd_ * 2.0 / 3.0 + 170));
  int32_t cap;
  if (r < 1000) {
    minStep_ = 6, maxFineStep_ = 20, coarseMin_ = 40, cap = 100;
  } else if (r < 2000) {
    minStep_ = 10, maxFineStep_ = 30, coarseMin_ = 100, cap = 400;
  } else {
    minStep_ = 20, maxFineStep_ = 60, coarseMin_ = 150, cap = 1500;
  }
  coarseMax_ = std::min(coarseMax_, cap);
  // Must follow the cap, otherwise a short range would cut 350 down. coarseMin_ keeps the value of
  // its range class.
  if (info_.lensId == 237) coarseMax_ = 350, minStep_ = 10, maxFineStep_ = 30;
  step_ = minStep_;
  phase_ = 0;
  cafPhase_ = 0;
  result_.store(kAfSearching);
  searches_.fetch_add(1);
  for (WindowSample& w : window_) w = WindowSample{};
  EmptySamples();
  bestIndex_ = 0, bestPos_ = 0, bestValue_ = 0, reversals_ = 0, stuck_ = 0;
}

// Takes one focus value into the five-sample window and the sample list, updates the best, and
// leaves in step_ the distance for the caller's next Move.
void iLensAutoFocus::RecordSample() {
  WaitFocusValue();
  for (int i = 0; i < 4; ++i) window_[i] = window_[i + 1];
  window_[4] = WindowSample{dir_, pos_, focusValue_};
  samples_.push_back(focusValue_);
  ++count_;
  // A full list ends the climb through phase 5. The return comes before the comparison, so this
  // last value cannot become the best.
  if (samples_.size() >= kSampleCapacity) {
    phase_ = 5;
    step_ = std::abs(pos_ - bestPos_);
    return;
  }
  if (focusValue_ > bestValue_) {
    bestPos_ = pos_;
    bestValue_ = focusValue_;
    // One-based, because count_ is already increased; 0 means no best yet, and CheckPeak subtracts
    // 1. The strict comparison keeps the first of equal values.
    bestIndex_ = count_;
  }
  int32_t step;
  if (info_.lensId == 241) {
    const double n = fNumber_, p = pos_;
    // At f/2 and position 1000 the formula gives 766, and an eighth of it is 95; a maxFineStep_ of
    // 60 then limits the step to 60.
    const int32_t h = int32_t(std::trunc(n * 335.7 + 282.2 - p * 0.06465 - n * 0.06192 * p + p * 1.49e-06 * p)) / 8;
    // std::clamp needs its lower bound not to exceed the upper one; the inner max guarantees that.
    step = std::clamp(h, minStep_, std::max(minStep_, maxFineStep_));
  } else {
    step = std::min(minStep_, maxFineStep_);
  }
  const int32_t toEnd = dir_ ? farEnd_ - pos_ : pos_ - nearEnd_;
  // Shortens the last step to land on the end: 7 positions left with a step of 20 gives 7.
  if (toEnd > 0 && toEnd < step) step = toEnd;
  step_ = step;
}

// Returns false when the search ends here (`result_` tells why).
bool iLensAutoFocus::CoarseScan(uint32_t m) {
  const bool fixwd = fixwd_.load();
  CL_Get_Focus_Motor_Cur();
  ReadApertureRange();
  pos_ = focusPos_;
  fNumber_ = FNumber();
  if (fixwd) {
    // With fixwd the scan climbs from where the lens stands, which AfSearch has set to the lower
    // limit if a curve was available. Otherwise the lens first runs to the end on its own side of
    // farEnd_ / 2 and scans away from it.
    dir_ = 1;
  } else if (focusPos_ < farEnd_ / 2) {
    Move(true, 0, 0);
    dir_ = 1;
  } else {
    Move(true, 1, 0);
    dir_ = 0;
  }
  if (!WaitFocusValue()) return false;
  Sleep(5);
  // The first value after the move is dropped; this second one seeds the best and the variance
  // list.
  if (!WaitFocusValue()) return false;
  double best = focusValue_;
  int32_t bestPos = pos_;
  std::vector<double> seen{focusValue_};
  uint32_t still = 0;
  int32_t last = pos_;
  while (running_.load()) {
    // Five passes in a row without movement end the scan, and what was seen so far is still
    // evaluated. The first pass counts as one, since last starts equal to pos_.
    if (pos_ == last && ++still >= 5) break;
    if (pos_ != last) still = 0;
    last = pos_;
    const uint32_t mode = mode_.load();
    if (!SearchMode(mode) || mode != m) {
      result_.store(kAfAborted);
      return false;
    }
    if (phase_ == 3) {
      result_.store(kAfRoiChanged);
      return false;
    }
    pos_ = focusPos_;
    // With farEnd_ 2000, f/16 gives 256, while f/4 gives 64 and is raised to coarseMin_. Halving
    // near the ends comes after the clamp, so a step there may be below coarseMin_.
    int32_t step = int32_t(std::trunc((farEnd_ / 10000.0 + 0.2) * 40 * std::min(16.0, fNumber_)));
    step = std::clamp(step, coarseMin_, std::max(coarseMin_, coarseMax_));
    if (focusPos_ < step || focusPos_ > farEnd_ - step) step /= 2;
    if (Move(false, dir_, uint32_t(step))) break;
    if (fixwd && pos_ >= highLimit_) break;
    if (!WaitFocusValue()) return false;
    seen.push_back(focusValue_);
    if (focusValue_ > best) {
      best = focusValue_;
      bestPos = pos_;
    } else {
      // A higher weight lowers the value a peak must exceed. The scan stops early only when the
      // best is also more than 10% above the current value and outside both end margins: a best of
      // 1000 stops at 900 (990) but not at 910 (1001).
      const double t = focusWeight_ >= 20000 ? 600 : focusWeight_ >= 10000 ? 700 : 800;
      if (best > focusValue_ * 1.1 && best > t && bestPos >= nearEnd_ + kLensLimitMargin &&
          bestPos <= farEnd_ - kLensLimitMargin)
        break;
    }
  }
  if (!running_.load()) return false;
  // A scene without contrast: the whole scan saw too little variation to
  // hold a peak anywhere.
  if (Variance(seen.data(), seen.size()) < kFlatVariance) {
    result_.store(kAfFailed);
    return false;
  }
  // A best inside an end margin is pulled to the margin's edge. Phase 4 selects the short climb
  // below and makes the loop in AfSearch finish at its phase check.
  if (!fixwd) {
    if (bestPos <= nearEnd_ + kLensLimitMargin) {
      bestPos = nearEnd_ + kLensLimitMargin;
      phase_ = 4, step_ = 0;
    } else if (bestPos >= farEnd_ - kLensLimitMargin) {
      bestPos = farEnd_ - kLensLimitMargin;
      phase_ = 4, step_ = 0;
    }
  }
  bestPos_ = bestPos;
  dir_ = pos_ < bestPos ? 1 : 0;
  if (phase_ == 4) {
    Move(false, dir_, uint32_t(std::abs(bestPos - pos_)));
    if (!WaitFocusValue()) return false;
    // Up to four minimum steps follow while the value does not fall; the first fall turns round
    // and takes one step back.
    double previous = focusValue_;
    for (int i = 0; i < 4; ++i) {
      if (!SearchMode(mode_.load()) || mode_.load() != m) {
        result_.store(kAfAborted);
        return false;
      }
      Move(false, dir_, uint32_t(minStep_));
      if (!WaitFocusValue()) return false;
      if (focusValue_ < previous) {
        Reverse();
        Move(false, dir_, uint32_t(minStep_));
        break;
      }
      previous = focusValue_;
    }
  } else {
    // Stops two minimum steps short so that the fine climb can cross the peak: 500 away with
    // minStep_ 20 moves 460. The outer abs keeps the unsigned distance valid when the peak is
    // closer than that.
    Move(false, dir_, uint32_t(std::abs(std::abs(bestPos - pos_) - 2 * minStep_)));
  }
  return WaitFocusValue();
}

// Judges a climb that reached a limit without a confirmed peak. Up to five samples on each side of
// the best must show contrast; then the lens returns to the best position. With 20 samples and
// bestIndex_ 3, samples 0 to 7 are tested.
void iLensAutoFocus::CheckPeak() {
  const size_t n = samples_.size();
  if (n == 0) {
    result_.store(kAfFailed);
    return;
  }
  const size_t best = bestIndex_ > 0 ? bestIndex_ - 1 : 0;
  const size_t from = best >= 5 ? best - 5 : 0;
  const size_t to = std::min(n - 1, best + 5);
  if (Variance(samples_.data() + from, to - from + 1) < kFlatVariance) {
    result_.store(kAfFailed);
    return;
  }
  Reverse();
  Move(false, dir_, uint32_t(std::abs(pos_ - bestPos_)));
  result_.store(pos_ <= lowLimit_ ? kAfAtLow : pos_ < highLimit_ ? kAfInFocus : kAfAtHigh);
}

// Prepares the state, narrows the limits from the lens curve when fixwd allows it, then runs
// CoarseScan and, if that succeeds, the fine climb. When CoarseScan returns false the climb is
// skipped and its result_ stands.
void iLensAutoFocus::AfSearch(uint32_t m) {
  if (!SearchMode(m)) {
    result_.store(kAfAborted);
    return;
  }
  PrepareSearch();
  const bool fixwd = fixwd_.load();
  if (fixwd && curve_.focal != 0) {
    if (curve_.focal != info_.focalCur) InitLens();
    // InitLens may have changed the curve for the new focal length, so the curve and the entry are
    // tested again before use.
    if (curve_.focal != 0 && entry_ != nullptr) {
      const uint32_t nd = near_.load(), fd = far_.load();
      int32_t lower, upper;
      // For a curve range of 45 to 255, near 100 and far 200 use the curve at both distances. Near
      // 300 uses the curve at 255 with farEnd_ as upper limit, and near 30 starts at nearEnd_.
      if (nd >= entry_->minDist && nd < entry_->maxDist) {
        lower = EvalFocusPoly(curve_, nd);
      } else if (nd >= entry_->maxDist) {
        lower = EvalFocusPoly(curve_, entry_->maxDist);
      } else {
        lower = nearEnd_;
      }
      upper = (nd < fd && fd < entry_->maxDist) ? EvalFocusPoly(curve_, fd) : farEnd_;
      dir_ = lower > focusPos_ ? 1 : 0;
      Move(false, dir_, uint32_t(std::abs(lower - focusPos_)));
      WaitFocusValue();
      lowLimit_ = lower;
      highLimit_ = upper;
      Sleep(5);
    }
  }
  if (CoarseScan(m)) {
    // Initial direction of the fine climb.
    if (pos_ <= lowLimit_ || pos_ >= highLimit_) {
      dir_ = pos_ <= lowLimit_ ? 1 : 0;
      peakArmed_ = false;
      // Two reversals is the maximum, so the slope test below cannot turn the climb again, and
      // with peakArmed_ false the next limit goes straight to CheckPeak.
      reversals_ = 2;
      RecordSample();
    } else {
      // Try one step towards the nearer end and turn round if the value falls.
      dir_ = (farEnd_ - pos_) <= (pos_ - nearEnd_) ? 1 : 0;
      RecordSample();
      const double v = focusValue_;
      if (Move(false, dir_, uint32_t(minStep_))) {
        Reverse();
        peakArmed_ = false;
        reversals_ = 2;
        RecordSample();
        endStop_ = false;
      } else {
        RecordSample();
        if (v > focusValue_) Reverse();
        peakArmed_ = true;
      }
    }
    double c = 0;
    uint32_t k = 0;
    // Differs from pos_ on purpose, so the first pass is not counted as stuck.
    lastPos_ = pos_ - 1;
    while (running_.load()) {
      if (pos_ == lastPos_) {
        if (++stuck_ >= 5) {
          result_.store(kAfFailed);
          break;
        }
      } else {
        lastPos_ = pos_;
        stuck_ = 0;
      }
      if (mode_.load() != m) {
        result_.store(kAfAborted);
        break;
      }
      if (phase_ == 1) {
        result_.store(kAfInFocus);
        break;
      }
      if (phase_ == 3) {
        result_.store(kAfRoiChanged);
        break;
      }
      if (phase_ == 4 || phase_ == 5) {
        result_.store(pos_ <= lowLimit_ ? kAfAtLow : pos_ >= highLimit_ ? kAfAtHigh : kAfInFocus);
        break;
      }
      // With fixwd the limits are positions and count only in the direction of travel; otherwise
      // the end stop of the latest move decides.
      const bool limit = fixwd ? ((dir_ == 1 && pos_ >= highLimit_) || (dir_ == 0 && pos_ <= lowLimit_)) : endStop_;
      if (limit) {
        if (!peakArmed_) {
          CheckPeak();
          if (mode_.load() != m) result_.store(kAfAborted);
          break;
        }
        // The first limit reached while armed starts a fresh climb the other way; the next one is
        // left to CheckPeak.
        Reverse();
        EmptySamples();
        peakArmed_ = false;
        bestValue_ = 0;
        reversals_ = 2;
      } else if (count_ % 2 == 0) {
        // Compares the mean of the newest two samples with that of the pair before. Against 1000,
        // a mean of 880 reverses at once, being more than 10% lower, while 950 only counts and
        // needs a second fall in a row.
        const double h = (window_[3].value + window_[4].value) / 2;
        bool reversed = false;
        if (count_ < 3 || h >= c + 0.1) {
          k = 0;
        } else if (reversals_ < 2) {
          if (std::fabs(c - h) > 0.1 * c || k + 1 >= 2) {
            Reverse();
            EmptySamples();
            c = 0;
            ++reversals_;
            bestValue_ = 0;
            peakArmed_ = true;
            reversed = true;
            k = 0;
          } else {
            ++k;
          }
        } else {
          k = 0;
        }
        if (!reversed) c = h;
      }
      endStop_ = false;
      Move(false, dir_, uint32_t(step_));
      RecordSample();
      // Peak test over the five-sample window.
      bool sameDir = true;
      for (const WindowSample& w : window_) sameDir = sameDir && w.dir == window_[0].dir;
      const double mid = window_[2].value;
      // The same direction throughout keeps samples from both sides of a reversal out of one peak.
      // The middle value may equal its neighbours but not be below any of them.
      bool peak = sameDir && window_[0].value > 0;
      for (int i = 0; i < 5 && peak; ++i) peak = mid >= window_[i].value;
      if (peak && phase_ == 0) {
        int32_t back;
        // If the middle is also the best of this climb, go back to it: positions 100 to 180 in
        // steps of 20 give 40. Otherwise return to bestPos_, and phase 4 has the result judged
        // against the limits.
        if (mid == bestValue_) {
          phase_ = 1;
          back = window_[4].pos - window_[2].pos;
        } else {
          phase_ = 4;
          back = window_[4].pos - bestPos_;
        }
        step_ = std::abs(back);
        Reverse();
        Move(false, dir_, uint32_t(step_));
      }
    }
  }
  const uint32_t result = result_.load();
  // These outcomes leave a lens at rest, so the reference for continuous autofocus is taken now.
  // After a region change phase 5 waits instead.
  if (result == kAfInFocus || result == kAfFailed || result == kAfAtLow || result == kAfAtHigh) {
    SettleAfterSearch();
    cafPhase_ = 1;
  } else if (result == kAfRoiChanged) {
    cafPhase_ = 5;
  }
  BCAM_LOG_DEBUG("AfSearch", "result = %u, pos = %d", result_.load(), pos_);
  Publish();
}

// Up to five rounds 50 ms apart; two rounds in a row with the weight moving
// by less than 200 end it.
void iLensAutoFocus::SettleAfterSearch() {
  uint32_t steady = 0;
  double weight = focusWeight_;
  for (int i = 0; i < 5 && running_.load(); ++i) {
    port::SleepMs(50);
    if (!WaitFocusValue()) {
      result_.store(kAfAborted);
      return;
    }
    steady = std::fabs(focusWeight_ - weight) < 200 ? steady + 1 : 0;
    weight = focusWeight_;
    if (steady >= 2) break;
  }
  // Reference that FocusChanged and phase 1 of ContinuousAf compare with; an aborted settling
  // keeps the previous one.
  valueAtEnd_ = focusValue_;
  weightAtEnd_ = focusWeight_;
}

// The tolerated change grows with the reference: at 2500 it is 400, so 2900 is still unchanged and
// 2901 is not.
bool iLensAutoFocus::FocusChanged() const {
  const double x = valueAtEnd_, d = std::fabs(focusValue_ - x);
  const double limit = x >= 5000 ? 1000 : x >= 4000 ? 800 : x >= 3000 ? 600 : x >= 2000 ? 400 : x >= 800 ? 200 : 100;
  return d > limit;
}

// Watches the scene after a search, with cafPhase_ as its state: 1 watches, 2 waits for calm after
// a weight jump or zoom, 4 confirms a value change, 5 waits for the region and 6 for the zoom to
// stop. AfSearch sets the phase anew.
void iLensAutoFocus::ContinuousAf() {
  uint32_t a = 1, b = 1, s = 0, f = 0, z = 0;
  uint16_t focal = info_.focalCur;
  auto continuous = [this] { return running_.load() && mode_.load() == kAfContinuous; };
  auto zoomCheck = [&] {
    const uint16_t before = info_.focalCur;
    port::SleepMs(80);
    ReadFocal();
    // z counts reads in a row, 80 ms apart, that found the focal length unchanged.
    z = info_.focalCur == before ? z + 1 : 0;
    focal = info_.focalCur;
  };
  while (continuous() && result_.load() != kAfSearching) {
    const double vPrev = focusValue_, wPrev = focusWeight_;
    port::SleepMs(100);
    if (!WaitFocusValue()) break;
    ReadFocal();
    if (!continuous()) break;
    ReadLockBit();
    if (!continuous()) break;
    if (roiState_.load() != 2) cafPhase_ = 5;
    if (info_.focalCur != focal) {
      focal = info_.focalCur;
      z = 0;
      cafPhase_ = 6;
      s = 2;
      zoomCheck();
      continue;
    }
    const bool steadyValue = std::fabs(vPrev - focusValue_) < 50;
    switch (cafPhase_) {
      case 1:
        // Two passes in a row with a weight jump lead to phase 2; two with only a value change
        // lead to phase 4. Each kind resets the other's counter.
        if (std::fabs(weightAtEnd_ - focusWeight_) > 800) {
          a = 1;
          if (b == 2) {
            cafPhase_ = 2, b = 1;
          } else {
            ++b;
          }
        } else {
          b = 1;
          if (FocusChanged()) {
            if (a == 2) {
              cafPhase_ = 4;
            } else {
              ++a;
            }
          } else {
            a = 1;
          }
        }
        break;
      case 2:
        if (std::fabs(wPrev - focusWeight_) < 200 && steadyValue) {
          // Four steady passes in a row start the search. A zoom presets s to 2, which leaves two.
          if (s == 3) {
            s = 0;
            AfSearch(kAfContinuous);
          } else {
            ++s;
          }
        } else {
          s = 0;
        }
        break;
      case 4:
        if (steadyValue) {
          // f is not reset by an unsteady pass, so the four steady passes need not be consecutive.
          // If the value has come back by then, watching resumes without a search.
          if (f == 3) {
            f = 0;
            if (FocusChanged()) {
              AfSearch(kAfContinuous);
            } else {
              cafPhase_ = 1;
            }
          } else {
            ++f;
          }
        }
        break;
      case 5:
        if (roiState_.load() == 0) AfSearch(kAfContinuous);
        break;
      case 6:
        s = 2;
        if (z >= 3) {
          cafPhase_ = 2, z = 0;
        } else {
          zoomCheck();
        }
        break;
      default:
        break;
    }
    Publish();
  }
}

}  // namespace bcam
