// The debugger output of the process: OutputDebugStringA on Windows; nothing
// on Linux (the Linux build logs to its file only).
#pragma once

namespace bcam::port {

void DebugOutput(const char* text);

// Test seam: while set, DebugOutput hands every text to `sink` instead of the
// system (on every build). nullptr restores the system's output.
using DebugOutputSink = void (*)(const char* text, void* context);
void SetDebugOutputSinkForTest(DebugOutputSink sink, void* context);

}  // namespace bcam::port
