// Trigger rules of the camera object and the trigger-synchronous wait
// (ImplTriggerSync: state 0 idle, 1 armed, -1 cancelled; its mutex is a
// leaf lock). The waits run on the injectable clock.
#pragma once

#include <cstdint>

#include "brisomatcam.h"
#include "camera/sync/base_impl_sync.h"

namespace bcam {

class Cam;

// Pending-trigger value meaning "continuous".
inline constexpr int32_t kTriggerContinuous = 0x7FFFFFFF;
// Trigger count meaning "continuous" as the caller gives it.
inline constexpr uint16_t kTriggerCountContinuous = 0xFFFF;
// trigger_sync wait without limit.
inline constexpr uint32_t kTriggerSyncForever = 0xFFFFFFFF;
// A trigger-synchronous wait cancelled by a stop (ERROR_CANCELLED as HRESULT).
inline constexpr HRESULT kTriggerSyncCancelled = static_cast<HRESULT>(0x800704C7);

// Software triggering is in force: trigger mode 1, or mode 2 with the
// trigger-mix flag set or the software trigger source (5).
bool IsSoftwareTriggering(const Cam& device);

// Pending-trigger count for a trigger count (0xFFFF: continuous).
int32_t EmulatedTriggerCount(uint16_t count);

// Wait of a trigger_sync: t as given, or for t = 0 the automatic wait
// (exposure x percent + 50) / 100 plus the fixed addition, in ms, from the
// exposure in microseconds; a quotient of 2^32 ms or more counts as 0.
uint32_t TriggerSyncWaitMs(uint32_t t, uint32_t exposureUs, uint16_t percent, uint16_t additionMs);

enum class TriggerSyncEnd { Served, Cancelled, TimedOut };

// Arms the wait (state 1).
void TriggerSyncArm(ImplTriggerSync& s);
// Back to idle without waking anyone (a failed trigger).
void TriggerSyncDisarm(ImplTriggerSync& s);
// Sets the state for a new start (0).
void TriggerSyncReset(ImplTriggerSync& s);
// Cancels a waiter (state -1, wake all): the thread stop and a zero-count
// hardware trigger.
void TriggerSyncCancel(ImplTriggerSync& s);
// The pipeline queued a video frame: when a waiter is armed, disarm it and
// wake it and answer true (the frame event is then not raised).
bool TriggerSyncTakeFrame(ImplTriggerSync& s);
// Waits while armed, at most waitMs (kTriggerSyncForever: no limit).
TriggerSyncEnd TriggerSyncWait(ImplTriggerSync& s, uint32_t waitMs);

}  // namespace bcam
