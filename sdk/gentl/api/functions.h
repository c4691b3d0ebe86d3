// The GenTL functions the back-end binds from a producer, in binding order.
// Three are optional (GCCloseLib, TLClose, IFClose): a producer without them
// loads, and they are then not called. The first required function that is
// missing ends a binding with failure.
#pragma once

#include <cstddef>

#include "gentl/api/gentl.h"

namespace bcam {

// X(name, required) for the 31 bound functions, in table order.
// clang-format off
#define BCAM_GENTL_FUNCTIONS(X) \
  X(GCInitLib, true) \
  X(GCCloseLib, false) \
  X(GCGetInfo, true) \
  X(GCReadPort, true) \
  X(GCWritePort, true) \
  X(GCRegisterEvent, true) \
  X(GCUnregisterEvent, true) \
  X(EventGetData, true) \
  X(TLOpen, true) \
  X(TLClose, false) \
  X(TLGetNumInterfaces, true) \
  X(TLGetInterfaceID, true) \
  X(TLGetInterfaceInfo, true) \
  X(TLOpenInterface, true) \
  X(TLUpdateInterfaceList, true) \
  X(IFClose, false) \
  X(IFGetNumDevices, true) \
  X(IFGetDeviceID, true) \
  X(IFUpdateDeviceList, true) \
  X(IFOpenDevice, true) \
  X(DevGetPort, true) \
  X(DevGetDataStreamID, true) \
  X(DevOpenDataStream, true) \
  X(DevClose, true) \
  X(DSGetInfo, true) \
  X(DSAnnounceBuffer, true) \
  X(DSStartAcquisition, true) \
  X(DSStopAcquisition, true) \
  X(DSClose, true) \
  X(DSQueueBuffer, true) \
  X(GCGetPortURLInfo, true)
// clang-format on

struct CtiFunctions {
#define BCAM_GENTL_MEMBER(name, required) P##name name = nullptr;
  BCAM_GENTL_FUNCTIONS(BCAM_GENTL_MEMBER)
#undef BCAM_GENTL_MEMBER
  // Not part of the table: bound when present, for the stream's fill
  // information.
  PDSGetBufferInfo DSGetBufferInfo = nullptr;
};

inline constexpr size_t kCtiFunctionCount = 31;

// Looks a function up by its exported name; null when absent.
using CtiSymbolLookup = void* (*)(void* context, const char* name);

// Fills `table` (cleared first) through `lookup`. False at the first missing
// required function, with the table holding what was bound before it.
bool BindCtiFunctions(CtiSymbolLookup lookup, void* context, CtiFunctions& table);

}  // namespace bcam
