// What the stream stop needs of a camera's lens controller: the settle
// command and the lens state. The lens controller gives the camera object
// this access when it is made (first open of a lens model).
#pragma once

#include <cstdint>

#include "brisomatcam.h"

namespace bcam {

class LensSettle {
 public:
  static constexpr uint32_t kSettleCommand = 5;
  static constexpr uint32_t kSettledState = 5;

  virtual ~LensSettle() = default;
  virtual HRESULT LensCommand(uint32_t command) = 0;
  virtual uint32_t LensState() = 0;
};

}  // namespace bcam
