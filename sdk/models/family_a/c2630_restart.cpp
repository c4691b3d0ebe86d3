/*
 * Runs the two fixed step orders, window restart and still switch, that stop the bridge, set the
 * sensor up again through the unit's callbacks and let the frames flow.
 */
#include "models/family_a/c2630_restart.h"

#include "camera/object/pl_base.h"
#include "models/chip_id_poll.h"
#include "usb/sensors/c2630.h"

namespace bcam {

HRESULT RunC2630Restart(C2630& device, PlBase* layer, const C2630RestartSteps& steps, const C2630Window& window) {
  (void)device.bLegacyInit(4);
  (void)device.Set2630Format(window.width, window.height);
  (void)device.bLegacyInit(2);
  (void)steps.loadBridge();
  if (!steps.awaitSensor()) return kChipIdFailed;
  steps.loadSensor();
  steps.setWindow(window);
  const bool before = steps.streamOnAt == C2630StreamOn::BeforeGain;
  if (before) (void)steps.streamOn();
  if (layer != nullptr) (void)layer->CallExpoGain();
  if (!before) (void)steps.streamOn();
  return device.bLegacyInit(3);
}

void RunC2630StillSwitch(C2630& device, PlBase* layer, const std::function<void()>& initSensor,
                         const std::function<void()>& afterGain) {
  (void)device.bLegacyInit(4);
  initSensor();
  if (layer != nullptr) (void)layer->CallExpoGain();
  // Empty for units whose initSensor already sends the stream-on write; calling an empty
  // std::function would throw.
  if (afterGain) afterGain();
  (void)device.bLegacyInit(3);
}

}  // namespace bcam
