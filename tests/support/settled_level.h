// The level a setting brings, read off the frames that follow it.
//
// Frames already queued when a test changes the exposure still carry the old
// one, and how many are queued depends on how loaded the machine is (a
// sanitizer build or an emulated run queues more). SettledLevel pulls frames
// until the level has left the one before the change and two frames in a row
// agree, so the test reads the new level whatever the backlog.
#pragma once

#include <cmath>
#include <optional>

namespace bcam::test {

// pull() answers the level of the next frame (nullopt when it fails).
// Answers the settled level, or nullopt when none settled within maxFrames.
template <class Pull>
std::optional<double> SettledLevel(Pull&& pull, double before, int maxFrames = 40, double agree = 0.02,
                                   double leave = 0.25) {
  std::optional<double> last;
  for (int i = 0; i < maxFrames; ++i) {
    const std::optional<double> level = pull();
    if (!level) return std::nullopt;
    const bool left = std::fabs(*level - before) > leave * std::fabs(before);
    if (left && last && std::fabs(*level - *last) <= agree * std::fabs(*last)) return level;
    last = left ? level : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace bcam::test
