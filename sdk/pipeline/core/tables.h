// The per-value tables of a pipeline that setters rebuild while frames run:
// the tone table, the curve in effect, the colour coefficients, the
// level-range tables, the vignetting maps and the pseudo-colour palettes.
//
// Publication: a setter builds a complete new table object on its own
// thread and publishes it by swapping a shared pointer under the
// publisher's mutex. A frame run takes a snapshot of all four pointers once,
// at its start, on the pipeline thread (PlTables::Snapshot), and every step
// and band of that frame reads only the snapshot; the band workers receive it
// through the split, whose start event orders it before their reads. A
// published object is never written again, so a frame never sees a
// half-built table and a frame in flight keeps the tables it started with.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kernels/colour/pseudo_colour.h"
#include "kernels/colour/vignetting.h"

namespace bcam {

// Tables of sample type T always have 256 (bytes) or 65,536 (16-bit) entries.
template <class T>
inline constexpr size_t kPlTableEntries = sizeof(T) == 1 ? 256 : 65536;

template <class T>
struct ToneTable {
  uint32_t revision = 0;
  bool active = false;  // contrast, brightness or gamma differ from neutral
  std::vector<T> lut = std::vector<T>(kPlTableEntries<T>);
};

template <class T>
struct CurveTable {
  uint32_t revision = 0;
  bool present = false;  // a curve is in effect
  std::vector<T> lut = std::vector<T>(kPlTableEntries<T>);
};

struct ColourTables {
  uint32_t revision = 0;
  bool hueSatNeutral = true;  // hue 0 and saturation 128
  bool matrixActive = false;  // the colour matrix or the hue and saturation act
  double h[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int32_t k[9] = {16384, 0, 0, 0, 16384, 0, 0, 0, 16384};
};

template <class T>
struct LevelTables {
  uint32_t revision = 0;
  bool greyActive = false;    // channel 3 differs from 0..255
  bool colourActive = false;  // some channel differs from 0..255
  std::vector<T> grey = std::vector<T>(kPlTableEntries<T>);
  std::vector<T> colour[3] = {std::vector<T>(kPlTableEntries<T>), std::vector<T>(kPlTableEntries<T>),
                              std::vector<T>(kPlTableEntries<T>)};
};

template <class T>
struct PlTableSet {
  std::shared_ptr<const ToneTable<T>> tone;
  std::shared_ptr<const CurveTable<T>> curve;
  std::shared_ptr<const ColourTables> colour;
  std::shared_ptr<const LevelTables<T>> level;
  std::shared_ptr<const VignetMap> vignet;       // null until vignetting is first enabled
  std::shared_ptr<const PseudoPalettes> pseudo;  // null or inactive: no pseudo colour
};

template <class T>
class PlTables {
 public:
  PlTableSet<T> Snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
  }
  void Publish(std::shared_ptr<const ToneTable<T>> t) { Swap(set_.tone, std::move(t)); }
  void Publish(std::shared_ptr<const CurveTable<T>> t) { Swap(set_.curve, std::move(t)); }
  void Publish(std::shared_ptr<const ColourTables> t) { Swap(set_.colour, std::move(t)); }
  void Publish(std::shared_ptr<const LevelTables<T>> t) { Swap(set_.level, std::move(t)); }
  void Publish(std::shared_ptr<const VignetMap> t) { Swap(set_.vignet, std::move(t)); }
  void Publish(std::shared_ptr<const PseudoPalettes> t) { Swap(set_.pseudo, std::move(t)); }

 private:
  template <class P>
  void Swap(P& slot, P next) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slot.swap(next);
    }
    // `next` now holds the old table, released here outside the lock.
  }

  mutable std::mutex mutex_;
  PlTableSet<T> set_;
};

}  // namespace bcam
