#pragma once
// What the room machinery may call on the app that hosts its levels; the app shell implements
// it, and the room knows nothing else of the shell. The host is the root of the display tree:
// a level reaches it from any of its objects with LevelHost::of(object).
#include "runtime/runtime.h"

namespace room {

class LevelHost {
 public:
  virtual ~LevelHost() = default;

  // The shell's cover over the play screen (`ophide`) and its options button.
  virtual void setOphideVisible(bool shown) = 0;
  virtual void setOptionsVisible(bool shown) = 0;
  // Asks for an interstitial ad: shows one if loaded, else starts loading one.
  virtual void interAdFun() = 0;
  // Saves the record.
  virtual void incFunc() = 0;
  // scoreFunc<N>: stops level N's timer and computes its score.
  virtual void scoreFunc(int level) = 0;
  // tId<N>: the handle of level N's repeating one-second timer; timerFunc<N> adds a second.
  virtual int& tId(int level) = 0;
  virtual void timerFunc(int level) = 0;
  virtual int timeCount(int level) const = 0;
  // Starts level N's one-second counter (tId<N> = a repeating 1000 ms interval calling
  // timerFunc<N>), stopping one that already runs, so a level never has two.
  virtual void startTimer(int level) {
    rt::clearTimer(tId(level));
    tId(level) = rt::setInterval(1000, [this, level] { timerFunc(level); });
  }
  // Sends the shell to its level-complete screen "escapepage".
  virtual void gotoEscapePage() = 0;
  // The running built-in level (`bgClip`), if any.
  virtual rt::Clip* bgClip() = 0;

  // The host holding this object, or nullptr when it is not in the host's tree.
  static LevelHost* of(rt::DisplayObject& o) { return dynamic_cast<LevelHost*>(o.root()); }
};

}  // namespace room
