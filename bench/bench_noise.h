// Reproducible frames of random samples for the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace bcam::bench {

// n samples in 0..max from a fixed seed.
template <typename T>
std::vector<T> Noise(size_t n, uint32_t max) {
  std::mt19937 rng(42);
  std::vector<T> v(n);
  for (auto& x : v) x = T(rng() % (max + 1));
  return v;
}

}  // namespace bcam::bench
