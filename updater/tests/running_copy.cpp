// Stands in for a running launcher: a real executable that waits until it is killed.
#ifdef _WIN32
#include <windows.h>

int main() {
  for (;;) ::Sleep(INFINITE);
}
#else
#include <unistd.h>

int main() {
  for (;;) ::pause();
}
#endif
