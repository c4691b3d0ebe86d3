// The configuration manager's device tree (CfgMgr32, loaded by name on first
// use) as a table of its functions, and what maintenance by id reads from
// it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brisomatcam.h"

namespace bcam {

struct DevPropKey {
  GUID fmtid;
  ULONG pid;
};

struct DeviceTreeApi {
  DWORD(WINAPI* listSize)(PULONG length, PCWSTR filter, ULONG flags);
  DWORD(WINAPI* list)(PCWSTR filter, PWSTR buffer, ULONG length, ULONG flags);
  DWORD(WINAPI* locate)(PDWORD node, PCWSTR id, ULONG flags);
  DWORD(WINAPI* property)(DWORD node, const DevPropKey* key, PULONG type, PBYTE buffer, PULONG size, ULONG flags);
  DWORD(WINAPI* disable)(DWORD node, ULONG flags);
  DWORD(WINAPI* enable)(DWORD node, ULONG flags);
  DWORD(WINAPI* parent)(PDWORD parent, DWORD node, ULONG flags);
};

// The system's table; null when CfgMgr32 or one of its functions is missing.
const DeviceTreeApi* SystemDeviceTree();

// A configuration-manager value as a result code.
HRESULT CrToHresult(DWORD cr);

// The device nodes of a device path (one at most) or of a vendor-driver id
// (every node of its product id). E_NOTIMPL without the tree, E_INVALIDARG
// for a malformed id or when no node is found.
HRESULT GetDevInst(const std::wstring& id, std::vector<DWORD>& nodes);

// One text per ancestor of `node`, nearest first, up to the first whose
// hardware id begins with "ACPI" (at most `maxTexts`).
std::vector<std::wstring> DumpDeviceStack(DWORD node, size_t maxTexts);

}  // namespace bcam
