/* A minimal host program: loads the library named by its first argument
   (which starts it under this program's file name) and prints the library's
   private flag word. Exit code 0 when the library loaded. */
#include <stdio.h>
#include <windows.h>

typedef unsigned(__stdcall* GetFlag)(void);

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HMODULE library = LoadLibraryW(argv[1]);
  if (!library) {
    printf("load failed: %lu\n", (unsigned long)GetLastError());
    return 1;
  }
  GetFlag flag = (GetFlag)(void*)GetProcAddress(library, "DllgetPrivateFlag");
  printf("flags: 0x%x\n", flag ? flag() : 0u);
  return 0;
}
