// State of the three frame corrections of a pipeline (flat field, dark
// field, fixed-pattern noise) and of its static defect repair.
//
// Each correction kind has its capture state (frames to capture, frames
// captured, the per-sample sums), guarded by the kind's mutex of the
// pipeline, and a table published whole through a SharedSlot: a capture end
// or an import builds a complete new table and swaps it in, and a frame
// being corrected works on the table it loaded, which stays alive until it
// lets go. The switches (enabled, capturing, ready) are bytes of the
// pipeline read without a lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kernels/defects/repair.h"

namespace bcam {

// A shared, immutable object behind a spin guard that protects only the
// exchange or copy of the reference.
template <class P>
class SharedSlot {
 public:
  std::shared_ptr<const P> Load() const {
    Guard guard(flag_);
    return ptr_;
  }
  // The old object is dropped outside the guard.
  void Store(std::shared_ptr<const P> next) {
    {
      Guard guard(flag_);
      ptr_.swap(next);
    }
  }

 private:
  struct Guard {
    explicit Guard(std::atomic<uint32_t>& f) : flag(f) {
      while (flag.exchange(1, std::memory_order_acquire) != 0) std::this_thread::yield();
    }
    ~Guard() { flag.store(0, std::memory_order_release); }
    std::atomic<uint32_t>& flag;
  };
  mutable std::atomic<uint32_t> flag_{0};
  std::shared_ptr<const P> ptr_;
};

// A correction table: one plane (raw and mono frames) or three planes in the
// order R, G, B (RGB and YUV frames), each of the pipeline's width x height
// elements; a frame's element i is its row-major sample index.
template <class E>
struct CorrectionTable {
  uint8_t planes = 1;
  size_t planeSize = 0;
  std::vector<E> data;
  CorrectionTable(uint8_t n, size_t size) : planes(n), planeSize(size), data(size_t(n) * size) {}
  E* Plane(unsigned k) { return data.data() + planeSize * k; }
  const E* Plane(unsigned k) const { return data.data() + planeSize * k; }
};

using GainTable = CorrectionTable<uint32_t>;   // 4096 = 1.0
using OffsetTable = CorrectionTable<int32_t>;  // subtracted, in sample units
template <class T>
using DarkTable = CorrectionTable<T>;

// Hot pixels of a dark frame: (x, y) pairs in frame coordinates.
struct HotPixelList {
  std::vector<uint16_t> xy;
};

// Capture state of one kind, under the kind's mutex; the two counts are
// also read without it for the status word.
struct CorrectionCapture {
  std::atomic<uint8_t> toCapture{0};  // N, 1..255; 0 only after a reset
  std::atomic<uint8_t> captured{0};
  std::vector<uint32_t> sums;  // made on the first captured frame
};

// The working defect lists: two sets of 32 (the second for lists with the
// raw flag), each made from a camera list for the frame's region, and the
// lock that keeps their clearing away from a repair in progress (a leaf
// lock).
struct DefectWorkList {
  bool made = false;
  int32_t region[4] = {};
  const DefectEntry* source = nullptr;  // the camera list it was made from
  int32_t sourceCount = 0;
  std::vector<DefectEntry> entries;
  int32_t count = 0;
};
inline constexpr unsigned kDefectListsPerSet = 32;
struct DefectWorkLists {
  std::mutex mutex;
  DefectWorkList lists[2][kDefectListsPerSet];
};

}  // namespace bcam
