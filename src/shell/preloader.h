#pragma once
// The loading clip on the shell's first frame: waits until the app's own file has loaded and a
// stepped percentage has climbed to 100, then, a second later, plays the shell on from frame 2.
#include "runtime/runtime.h"

namespace shell {

class PreloaderClass : public rt::Clip {
 public:
  PreloaderClass();
  double txtPerct = 0;     // loaded share of the app's file, in whole percent
  double loadedval = 0;    // follows txtPerct upward by at most 1 a frame
  bool loadingVar = false; // the hand-over has been scheduled

  void loadSwf();
  void loadCompleteFun();

 private:
  int frameStep_ = 0;
};

}  // namespace shell
