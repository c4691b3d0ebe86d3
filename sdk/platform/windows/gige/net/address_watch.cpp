// The address watch of the Windows GigE layer: address-list change
// notifications of the socket layer, and the system-wide stop event that
// any process may signal.
#include <atomic>
#include <thread>

#include "foundation/log/log.h"
#include "gige/net/net.h"
#include "platform/windows/gige/net/winsock.h"

namespace bcam::gigeos {

namespace {

constexpr const wchar_t* kGlobalEvent = L"Global\\{8232453D-D49D-4B87-92E3-68FF4A8487E9}";

class NotifyWatch final : public AddressWatch {
 public:
  NotifyWatch(std::function<void()> changed, std::function<void()> global)
      : changed_(std::move(changed)), global_(std::move(global)) {
    stop_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    globalEvent_ = CreateEventW(nullptr, FALSE, FALSE, kGlobalEvent);
    thread_ = std::thread([this] { Run(); });
  }
  ~NotifyWatch() override {
    Stop();
    if (stop_ != nullptr) CloseHandle(stop_);
    if (globalEvent_ != nullptr) CloseHandle(globalEvent_);
  }
  void Stop() override {
    if (!thread_.joinable()) return;
    running_ = false;
    if (stop_ != nullptr) SetEvent(stop_);
    thread_.join();
  }

 private:
  void Run() {
    BCAM_LOG_DEBUG("notifyloop", "<--");
    const Winsock& w = Ws();
    SOCKET s = w.socket != nullptr ? w.socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP) : INVALID_SOCKET;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    while (running_ && s != INVALID_SOCKET && event != nullptr) {
      OVERLAPPED ov{};
      ov.hEvent = event;
      DWORD bytes = 0;
      if (w.WSAIoctl(s, SIO_ADDRESS_LIST_CHANGE, nullptr, 0, nullptr, 0, &bytes, &ov, nullptr) == 0) {
        changed_();
        continue;
      }
      if (w.WSAGetLastError() != WSA_IO_PENDING) {
        Sleep(15);
        continue;
      }
      HANDLE waits[3] = {event, stop_, globalEvent_};
      const DWORD n = globalEvent_ != nullptr ? 3 : 2;
      const DWORD r = WaitForMultipleObjects(n, waits, FALSE, INFINITE);
      if (r == WAIT_OBJECT_0) {
        changed_();
      } else if (r == WAIT_OBJECT_0 + 1) {
        break;
      } else if (r == WAIT_OBJECT_0 + 2) {
        global_();
      } else {
        Sleep(15);
      }
    }
    // Closing the socket ends a request still pending; its record stays valid until then.
    if (s != INVALID_SOCKET) w.closesocket(s);
    if (event != nullptr) CloseHandle(event);
    BCAM_LOG_DEBUG("notifyloop", "-->");
  }

  std::function<void()> changed_;
  std::function<void()> global_;
  HANDLE stop_ = nullptr;
  HANDLE globalEvent_ = nullptr;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<AddressWatch> StartAddressWatch(std::function<void()> changed, std::function<void()> global) {
  return std::make_unique<NotifyWatch>(std::move(changed), std::move(global));
}

}  // namespace bcam::gigeos
