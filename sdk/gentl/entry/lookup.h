// What the rest of the SDK asks of the GenTL back-end's cameras, always
// through the process's manager (nothing while there is none or it has not
// finished loading):
//   CtiEnumList  appends the enumeration records of the listed cameras,
//                module by module, in identifier order;
//   CtiFind      a listed camera by "^<index>^<device id>", "sn:<DeviceID>"
//                or "name:<DeviceUserID>" (first match in module order);
//                null for anything else;
//   CtiIsBusy    E_NOTIMPL for a camera the back-end knows, E_INVALIDARG
//                otherwise;
//   CtiReplug    the power cycle of a '^' id: E_NOTIMPL without a manager,
//                E_INVALIDARG for an index that names no module.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brisomatcam.h"
#include "gentl/discovery/records.h"
#include "gentl/loading/manager.h"

namespace bcam {

// The module index of a '^' id: the decimal number between the first two
// '^' (at most 7 digits); nothing when malformed.
std::optional<uint32_t> cti_index(const std::string& id);

void CtiEnumList(std::vector<VaskcamDeviceV2>& list);
std::shared_ptr<CtiCam> CtiFind(const std::string& text);
// The same over a given manager (nothing until it has loaded).
void CtiEnumList(const CtiMngr& manager, std::vector<VaskcamDeviceV2>& list);
std::shared_ptr<CtiCam> CtiFind(CtiMngr& manager, const std::string& text);
HRESULT CtiIsBusy(const BrisomatcamChar* id);
HRESULT CtiReplug(const BrisomatcamChar* id);

// Narrow text of a wide id (a character above 0xff gives text that names no camera).
std::string CtiNarrow(const BrisomatcamChar* id);

}  // namespace bcam
