// The cached debugger-present answer; the system query is per platform.
#include <atomic>

#include "camera/open/first_open_debugger.h"

namespace bcam {

bool SystemDebuggerPresent();  // first_open_debugger_<system>.cpp

namespace {
std::atomic<int> g_answer{-1};
}  // namespace

bool DebuggerPresent() {
  int a = g_answer.load();
  if (a < 0) {
    a = SystemDebuggerPresent() ? 1 : 0;
    g_answer.store(a);
  }
  return a != 0;
}

void SetDebuggerPresentForTest(int answer) { g_answer.store(answer < 0 ? -1 : (answer != 0 ? 1 : 0)); }

}  // namespace bcam
