// The table a stand-in library forwards to, installed by the test program.
#pragma once

#include <windows.h>

#include <atomic>

namespace simstandin {

template <class Table>
struct Installed {
  static inline std::atomic<const Table*> table{nullptr};
};

// The installed table's `member` called with `args`, or `failure` (with the
// last error set to `error`) when no table is installed.
template <class Table, class Fn, class Result, class... Args>
Result Forward(Fn Table::*member, Result failure, DWORD error, Args... args) {
  const Table* t = Installed<Table>::table.load();
  if (t == nullptr || t->*member == nullptr) {
    SetLastError(error);
    return failure;
  }
  return (t->*member)(args...);
}

}  // namespace simstandin

// The library's "SimStandInInstall" export for `Table`.
#define SIM_STANDIN_INSTALL(Table)                                                 \
  extern "C" __declspec(dllexport) void WINAPI SimStandInInstall(const Table* t) { \
    simstandin::Installed<Table>::table.store(t);                                  \
  }
