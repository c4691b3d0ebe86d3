#include <windows.h>

#include "port/local_time.h"

namespace bcam::port {

LocalTime SystemLocalTime() {
  SYSTEMTIME st{};
  ::GetLocalTime(&st);
  return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

}  // namespace bcam::port
