// "cfgmgr32.dll" of the tests' Wine prefix (system_standins.h).
#include "peers/system_standins/standin_table.h"
#include "peers/system_standins/system_standins.h"

namespace {
constexpr DWORD kNoSuchDevNode = 13;  // what the system answers for an unknown node
}

// Stores only the pointer to the table; each export below loads it afresh on every call, so a test
// can swap or remove the table while the library stays loaded.
SIM_STANDIN_INSTALL(SimCfgMgrTable)

extern "C" {

__declspec(dllexport) DWORD WINAPI CM_Get_Device_ID_List_SizeW(PULONG length, PCWSTR filter, ULONG flags) {
  // Configuration-manager functions report through their return value, so the failure is
  // kNoSuchDevNode and the last error is set to 0. A table whose listSize is null fails the same
  // way as no table.
  return simstandin::Forward(&SimCfgMgrTable::listSize, kNoSuchDevNode, 0, length, filter, flags);
}

__declspec(dllexport) DWORD WINAPI CM_Get_Device_ID_ListW(PCWSTR filter, PWSTR buffer, ULONG length, ULONG flags) {
  return simstandin::Forward(&SimCfgMgrTable::list, kNoSuchDevNode, 0, filter, buffer, length, flags);
}

__declspec(dllexport) DWORD WINAPI CM_Locate_DevNodeW(PDWORD node, PCWSTR id, ULONG flags) {
  return simstandin::Forward(&SimCfgMgrTable::locate, kNoSuchDevNode, 0, node, id, flags);
}

// SimDevPropKey has the layout of the system's DEVPROPKEY, a GUID followed by a ULONG, so a
// caller's key pointer reads correctly here; keep its field order.
__declspec(dllexport) DWORD WINAPI CM_Get_DevNode_PropertyW(DWORD node, const SimDevPropKey* key, PULONG type,
                                                            PBYTE buffer, PULONG size, ULONG flags) {
  return simstandin::Forward(&SimCfgMgrTable::property, kNoSuchDevNode, 0, node, key, type, buffer, size, flags);
}

__declspec(dllexport) DWORD WINAPI CM_Disable_DevNode(DWORD node, ULONG flags) {
  return simstandin::Forward(&SimCfgMgrTable::disable, kNoSuchDevNode, 0, node, flags);
}

__declspec(dllexport) DWORD WINAPI CM_Enable_DevNode(DWORD node, ULONG flags) {
  return simstandin::Forward(&SimCfgMgrTable::enable, kNoSuchDevNode, 0, node, flags);
}

__declspec(dllexport) DWORD WINAPI CM_Get_Parent(PDWORD parent, DWORD node, ULONG flags) {
  return simstandin::Forward(&SimCfgMgrTable::parent, kNoSuchDevNode, 0, parent, node, flags);
}
}
