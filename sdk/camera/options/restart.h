// The restart around a change of the frame geometry or format: refused from
// one of the camera's own threads while it runs (RPC_E_WRONG_THREAD); a
// started camera is stopped, changed and started again, and the stream keeps
// running. Restarts of one camera are serialised by one lock. The answer is
// S_OK whatever the new start gives; a failed start is logged under the
// caller's name and raised as event 0x80 (an error of the stream), so it is
// never silent.
#pragma once

#include <functional>

#include "brisomatcam.h"

namespace bcam {

class BaseImpl;

// `apply` makes the change while the camera is stopped; `name` and `word`
// name the caller in the log ("putOption" and the option's log word, or the
// slot's own name with a null word). `start` starts the stream again (empty:
// the camera's startStep without a device start).
HRESULT RestartAround(BaseImpl& cam, const char* name, const char* word, const std::function<void()>& apply,
                      const std::function<HRESULT()>& start = {});

// Runs `change` with the pipeline loop parked between two frames, so a
// change of the pipeline's settings cannot meet a frame run (directly when
// no pipeline thread runs, or when called on it).
void WithPipelineParked(BaseImpl& cam, const std::function<void()>& change);

}  // namespace bcam
