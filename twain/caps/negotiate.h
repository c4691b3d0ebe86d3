// DG_CONTROL / DAT_CAPABILITY over the capability table: the containers
// built in movable global memory for the application, and MSG_SET matched
// against the allowed values.
#pragma once

#include "caps/cap_table.h"

namespace bcam::twain {

// Answers `msg` on the application's TW_CAPABILITY `cap` (may be null).
// `appProtocol` is the application's (major, minor) protocol. Returns the
// TWRC_* code and leaves the TWCC_* code in `cc`.
TW_UINT16 NegotiateCapability(CapTable& table, TW_CAPABILITY* cap, TW_UINT16 msg, TW_UINT16 appMajor,
                              TW_UINT16 appMinor, TW_UINT16& cc);

// The container builders: each allocates the container, sets ConType and
// hContainer in `cap` and fills it; 0, or TWCC_LOWMEMORY.
TW_UINT16 BuildArray(TW_CAPABILITY& cap, const CapRecord& record, const CapValues& values);
TW_UINT16 BuildEnumeration(TW_CAPABILITY& cap, const CapRecord& record);
TW_UINT16 BuildOneValue(TW_CAPABILITY& cap, TW_UINT16 itemType, const uint8_t* item);
TW_UINT16 BuildRange(TW_CAPABILITY& cap, const CapRecord& record);

}  // namespace bcam::twain
