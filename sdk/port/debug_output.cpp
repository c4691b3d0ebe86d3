#include "port/debug_output.h"

#include <atomic>

namespace bcam::port {

void SystemDebugOutput(const char* text);  // platform/<os>/port/debug_output.cpp

namespace {
std::atomic<DebugOutputSink> testSink{nullptr};
std::atomic<void*> testContext{nullptr};
}  // namespace

void DebugOutput(const char* text) {
  if (DebugOutputSink sink = testSink.load(std::memory_order_acquire)) {
    sink(text, testContext.load(std::memory_order_acquire));
    return;
  }
  SystemDebugOutput(text);
}

void SetDebugOutputSinkForTest(DebugOutputSink sink, void* context) {
  testContext.store(context, std::memory_order_release);
  testSink.store(sink, std::memory_order_release);
}

}  // namespace bcam::port
