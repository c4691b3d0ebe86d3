#include <windows.h>

#include "camera/sync/event_message.h"

namespace bcam {

namespace {

using PostMessageFn = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

// Looked up once, by name, the first time a window message is needed.
PostMessageFn PostMessageFunction() {
  static const PostMessageFn fn = [] {
    HMODULE user32 = ::LoadLibraryW(L"User32.dll");
    return user32 ? reinterpret_cast<PostMessageFn>(reinterpret_cast<void*>(::GetProcAddress(user32, "PostMessageW")))
                  : nullptr;
  }();
  return fn;
}

}  // namespace

bool PostEventMessage(void* window, uint32_t message, uint32_t code) {
  PostMessageFn post = PostMessageFunction();
  if (!post) return false;
  return post(static_cast<HWND>(window), message, static_cast<WPARAM>(code), 0) != 0;
}

}  // namespace bcam
