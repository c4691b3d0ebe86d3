// What the GenTL and PCIe camera objects do alike, written once: the model
// name as narrow text, the serial number the layer shows, the frame of the
// current resolution and binning, the trigger features, the region
// operations and the hold of the engine's gate.
#pragma once

#include <cstdint>
#include <string>

#include "brisomatcam.h"
#include "camera/object/pl_base.h"
#include "camera/sync/pause_gate.h"
#include "models/feature_cam/writers.h"
#include "tl/access/feature_access.h"
#include "usb/device/cam.h"

namespace bcam {

std::string ModelNameText(const BrisomatcamChar* name);
// The description's DeviceID as the layer's serial number (cut to its field).
void CopySerialNumber(PlBase& layer, const std::string& deviceid);
// The frame of the layer's resolution, binned.
FeatureFrame CurrentFeatureFrame(const Cam& cam, const PlBase* layer);
// "TriggerMode" and "SoftwareTriggerAlwaysEnable" from the object's mode.
void WriteTriggerFeatures(const FeatureAccess& access, const Cam& cam);
HRESULT CalcRoiOfList(const CamRect* list, uint32_t count, CamRect* combined);
CamRect* AdjustRoiOf(const TLCamXml* camera, CamRect* out, const CamRect* requested, FeatureFrame frame);
// interrupt_grab over the engine's gate: false without an engine or on the
// engine's own thread (logged), else hold and wait until parked (enter) or
// resume.
bool InterruptGate(PauseGate& gate, bool haveEngine, bool onEngineThread, bool enter);

}  // namespace bcam
