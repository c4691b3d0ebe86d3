// Whether a debugger is attached to the process (asked once, then cached).
// Network cameras stretch their heartbeat time-out while one is.
#pragma once

namespace bcam {

bool DebuggerPresent();
// Tests: -1 asks the system again, 0 or 1 is the answer from now on.
void SetDebuggerPresentForTest(int answer);

}  // namespace bcam
