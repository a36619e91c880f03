// Stands in for a running launcher: a real executable that waits until it is killed.
#include <unistd.h>

int main() {
  for (;;) ::pause();
}
