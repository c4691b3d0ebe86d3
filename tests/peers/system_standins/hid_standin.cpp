// "hid.dll" of the tests' Wine prefix (system_standins.h).
#include "peers/system_standins/standin_table.h"
#include "peers/system_standins/system_standins.h"

SIM_STANDIN_INSTALL(SimHidTable)

extern "C" {

__declspec(dllexport) BOOLEAN WINAPI HidD_SetOutputReport(HANDLE device, PVOID report, ULONG length) {
  // The cast fixes the template's result type, since a bare FALSE would deduce int. Failure shows
  // as FALSE plus a last error of ERROR_INVALID_FUNCTION, also when a table is installed but this
  // entry is null.
  return simstandin::Forward(&SimHidTable::setOutputReport, BOOLEAN(FALSE), ERROR_INVALID_FUNCTION, device, report,
                             length);
}

__declspec(dllexport) BOOLEAN WINAPI HidD_GetInputReport(HANDLE device, PVOID report, ULONG length) {
  return simstandin::Forward(&SimHidTable::getInputReport, BOOLEAN(FALSE), ERROR_INVALID_FUNCTION, device, report,
                             length);
}
}
