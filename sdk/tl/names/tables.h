// The four feature-name tables: which features of a device description the
// SDK keeps, and the kind each must have. Names match exactly and
// case-sensitively, spelled as the devices spell them ("AEDamoGain").
//
// The tables are built during start-up, before any camera is enumerated,
// live until the program ends and never change: any thread reads them
// without a lock. A model keeps a reference to its table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tl/names/node_kind.h"

namespace bcam {

// Feature name -> kind, in byte-wise name order.
using FeatureTable = std::map<std::string, NodeKind, std::less<>>;

// A camera's own description (160 names).
extern const FeatureTable CameraFeatureList;
// The device module of most GenTL producers (4 names).
extern const FeatureTable DeviceFeatureList;
// The device module of the grabber producers that describe their own link (7 names).
extern const FeatureTable GrabberFeatureList;
// A GenTL interface module (4 names).
extern const FeatureTable InterfaceFeatureList;

// The kind `table` gives `name`, or none when it does not list it.
std::optional<NodeKind> FeatureKind(const FeatureTable& table, std::string_view name);

}  // namespace bcam
