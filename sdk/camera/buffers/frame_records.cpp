#include "camera/buffers/frame_records.h"

namespace bcam {

namespace {

void ClearTaken(BackBuffer& out) {
  out.data = nullptr;
  out.header = {};
}

}  // namespace

void pop_pullqueue(BackBuffers& back, BackBuffers::Queue q, BackBuffer& out) {
  std::lock_guard<std::mutex> hold(back.mutex);
  std::deque<BackBuffer>& queue = back.queue(q);
  if (queue.empty()) return;
  out = queue.front();
  queue.pop_front();
}

void take_frame(BackBuffers& back, BackBuffer& out) {
  ClearTaken(out);
  pop_pullqueue(back, BackBuffers::Video, out);
}

void take_stillframe(BackBuffers& back, BackBuffer& out) {
  ClearTaken(out);
  pop_pullqueue(back, BackBuffers::Still, out);
}

int return_frame(BackBuffers& back, BackBuffer& record) {
  if (record.data != nullptr || record.front != nullptr) {
    // The pool takes 'B' records; the still-data queue 'S' ones: the same
    // rule as a pulled record's.
    back.recycle(record);
  }
  record = BackBuffer{};
  return 0;
}

int free_frame(BackBuffer& record) {
  if (record.data != nullptr) FreeFrame(record.data);
  record = BackBuffer{};
  return 0;
}

}  // namespace bcam
