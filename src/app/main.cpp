// The game: the SDL window running the app shell.
#include <cstdio>

#include "runtime/runtime.h"

int main() {
  rt::Runtime runtime;
  std::puts("tollbarrow: no window backend yet");
  return 0;
}
