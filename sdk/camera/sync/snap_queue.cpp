#include "camera/sync/snap_queue.h"

namespace bcam {

void SnapQueue::Push(const SnapRequest& r) {
  std::lock_guard<std::mutex> hold(mutex_);
  queue_.push_back(r);
  pending_ = 1;
}

bool SnapQueue::TakeNext(SnapRequest& out) {
  if (!pending_.load()) return false;
  std::lock_guard<std::mutex> hold(mutex_);
  if (queue_.empty()) {
    pending_ = 0;
    return false;
  }
  out = queue_.front();
  queue_.pop_front();
  pending_ = queue_.empty() ? 0 : 1;
  return true;
}

void SnapQueue::PutBack(const SnapRequest& r) {
  std::lock_guard<std::mutex> hold(mutex_);
  queue_.push_front(r);
  pending_ = 1;
}

void SnapQueue::Clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  queue_.clear();
  pending_ = 0;
}

size_t SnapQueue::Size() {
  std::lock_guard<std::mutex> hold(mutex_);
  return queue_.size();
}

}  // namespace bcam
