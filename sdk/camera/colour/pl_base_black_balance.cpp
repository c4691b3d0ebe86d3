// The black balance of each pixel format in the configuration store, and
// the row normalisation of the colour matrix the pipeline gets.
#include <cmath>
#include <cstdio>

#include "camera/object/pl_base.h"
#include "foundation/store/implcfg.h"
#include "foundation/models/flags.h"

namespace bcam {

namespace {

// Store keys of one channel ('R', 'G', 'B') of format n.
void BlackBalanceKey(char* key, size_t size, char channel, uint8_t format) {
  std::snprintf(key, size, "BB%c%u", channel, unsigned(format));
}

uint16_t BlackBalanceMax(uint8_t format) {
  const uint8_t depth = PixelFormatDepth(format);
  return depth <= 8 ? 255 : uint16_t((1u << depth) - 1);
}

}  // namespace

void PlBase::LoadBlackBalance(uint8_t format, uint16_t* offsets) const {
  const uint16_t m = BlackBalanceMax(format);
  char key[16];
  if (model->flag & MODEL_FLAG_MONO) {
    BlackBalanceKey(key, sizeof key, 'G', format);
    const uint16_t v = store != nullptr ? store->GetU16(key, 0, 0, m) : 0;
    offsets[0] = offsets[1] = offsets[2] = v;
    return;
  }
  const char channels[3] = {'R', 'G', 'B'};
  for (int i = 0; i < 3; ++i) {
    BlackBalanceKey(key, sizeof key, channels[i], format);
    offsets[i] = store != nullptr ? store->GetU16(key, 0, 0, m) : 0;
  }
}

void PlBase::SaveBlackBalance(const uint16_t* offsets, uint8_t format) {
  if (store == nullptr) return;
  char key[16];
  if (model->flag & MODEL_FLAG_MONO) {
    BlackBalanceKey(key, sizeof key, 'G', format);
    store->PutU16(key, offsets[1]);
    return;
  }
  const char channels[3] = {'R', 'G', 'B'};
  for (int i = 0; i < 3; ++i) {
    BlackBalanceKey(key, sizeof key, channels[i], format);
    store->PutU16(key, offsets[i]);
  }
}

void PlBase::NormalizeMatrixRows(double* m) {
  for (int r = 0; r < 3; ++r) {
    double* row = m + 3 * r;
    const double sum = row[0] + row[1] + row[2];
    // A row summing to 0 has no scale to take out.
    if (std::fabs(sum - 1.0) > 0.01 && sum != 0.0)
      for (int c = 0; c < 3; ++c) row[c] /= sum;
  }
}

}  // namespace bcam
