// The factories of the three USB accessories: camera objects joining
// BaseImpl, the accessory's device class and its PlUsb layer.
#include "models/impl_usb.h"
#include "usb/accessories/af_adapter.h"
#include "usb/accessories/filter_wheel.h"
#include "usb/accessories/led_source.h"

namespace bcam {

BCAM_UNIT_FACTORY(LEDLIGHTSOURCE)
BCAM_UNIT_FACTORY(TESKAR)
BCAM_UNIT_FACTORY(FILTERWHEEL)

}  // namespace bcam
